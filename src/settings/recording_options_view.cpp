/*
 * Keeps the format controls and the camera controller's recording settings in step. Input from the
 * user changes a copy of the current settings, which is handed back to the controller. The
 * controller's signals then run showSettings, which refills the controls from what is stored.
 * Refilling makes the switch and the slider emit their own signals, so m_showing marks that time
 * and changeSettings ignores them.
 */
#include "settings/recording_options_view.h"

#include "app/mirovane_theme.h"
#include "capture/camera_controller.h"
#include "model/recording_settings.h"
#include "settings/panel_parts.h"
#include "shell/glass/help_hint.h"
#include "shell/glass/wheel_passing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace mirovane {

namespace {

using Codec = RecordingSettings::Codec;

} // namespace

RecordingOptionsView::RecordingOptionsView(CameraController* camera, QWidget* parent)
    : QWidget(parent)
    , m_camera(camera)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_disclosure = new QToolButton(this);
    // A single "&" would mark a mnemonic.
    m_disclosure->setText(tr("Aufnahmeformat & Bitrate").replace(QLatin1Char('&'), QStringLiteral("&&")));
    m_disclosure->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_disclosure->setAutoRaise(true);
    m_disclosure->setCheckable(true);
    m_disclosure->setChecked(true);
    m_disclosure->setArrowType(Qt::DownArrow);
    // Connected only after setChecked above, because the slot uses m_content, which is still null
    // here.
    connect(m_disclosure, &QToolButton::toggled, this, &RecordingOptionsView::setExpanded);
    layout->addWidget(m_disclosure, 0, Qt::AlignLeft);

    m_content = new QWidget(this);
    auto* body = new QVBoxLayout(m_content);
    body->setContentsMargins(0, 10, 0, 0);
    body->setSpacing(10);
    layout->addWidget(m_content);

    m_codec = PanelParts::picker();
    for (Codec codec : RecordingSettings::kAllCodecs)
        m_codec->addItem(RecordingSettings::title(codec), int(codec));
    // activated comes from the user's choice only, so showSettings can select a row without
    // setting off a store. The row's data carries the codec as an int and is cast back here.
    connect(m_codec, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            changeSettings([&](RecordingSettings& s) { s.codec = Codec(m_codec->itemData(index).toInt()); });
    });
    body->addWidget(PanelParts::labelledRow(tr("Codec"), m_codec, m_content));

    m_automatic = new QCheckBox(tr("Bitrate automatisch"), m_content);
    // Unlike activated, toggled also fires when showSettings sets the switch, and m_showing
    // filters that out.
    connect(m_automatic, &QCheckBox::toggled, this,
        [this](bool on) { changeSettings([on](RecordingSettings& s) { s.automaticBitrate = on; }); });
    body->addWidget(m_automatic);

    m_bitrateRow = new QWidget(m_content);
    auto* row = new QHBoxLayout(m_bitrateRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(tr("Zielbitrate"), m_bitrateRow));
    m_bitrateField = new QLineEdit(m_bitrateRow);
    m_bitrateField->setFixedWidth(65);
    m_bitrateField->setAccessibleName(tr("Mbit/s"));
    // Only Return submits the text. Anything typed and left is replaced the next time showSettings
    // runs.
    connect(m_bitrateField, &QLineEdit::returnPressed, this, &RecordingOptionsView::submitBitrate);
    row->addWidget(m_bitrateField);
    auto* unit = new QLabel(tr("Mbit/s"), m_bitrateRow);
    PanelParts::setColour(unit, MirovaneTheme::muted());
    row->addWidget(unit);
    row->addStretch(1);
    body->addWidget(m_bitrateRow);

    m_bitrateSlider = new QSlider(Qt::Horizontal, m_content);
    passWheelUnlessFocused(m_bitrateSlider);
    m_bitrateSlider->setRange(1, 500);
    m_bitrateSlider->setSingleStep(1);
    m_bitrateSlider->setAccessibleName(tr("Video-Zielbitrate"));
    // Stores whole Mbit/s, at every step of a drag and not just at its end.
    connect(m_bitrateSlider, &QSlider::valueChanged, this,
        [this](int value) { changeSettings([value](RecordingSettings& s) { s.megabitsPerSecond = value; }); });
    body->addWidget(m_bitrateSlider);
    m_bitrateHint = PanelParts::holder(
        new HelpHint(tr("1–500 Mbit/s. Die tatsächliche Datenrate kann je nach Bildinhalt vom Ziel abweichen.")),
        m_content);
    body->addWidget(m_bitrateHint);

    m_keyframe = PanelParts::picker();
    // The data must match the stored interval for a row to be selected. A stored 3.0 matches none
    // and leaves the picker blank.
    m_keyframe->addItem(tr("0,5 Sekunden"), 0.5);
    m_keyframe->addItem(tr("1 Sekunde"), 1.0);
    m_keyframe->addItem(tr("2 Sekunden"), 2.0);
    m_keyframe->addItem(tr("5 Sekunden"), 5.0);
    m_keyframe->addItem(tr("10 Sekunden"), 10.0);
    connect(m_keyframe, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            changeSettings([&](RecordingSettings& s) { s.keyframeSeconds = m_keyframe->itemData(index).toDouble(); });
    });
    m_keyframeRow = PanelParts::labelledRow(tr("Keyframe-Abstand"), m_keyframe, m_content);
    body->addWidget(m_keyframeRow);

    m_proResHint = PanelParts::holder(new HelpHint(tr("ProRes steuert die Datenrate über das gewählte Profil, die "
                                                      "Auflösung und Bildrate. Kein frei einstellbarer Mbit/s-Wert.")),
        m_content);
    body->addWidget(m_proResHint);
    m_proRes4444Hint = PanelParts::holder(
        new HelpHint(
            tr("4444 erzeugt keine zusätzlichen Bilddetails oder Transparenz, die deine Kamera nicht liefert.")),
        m_content);
    body->addWidget(m_proRes4444Hint);
    body->addWidget(new HelpHint(tr("Dateiformat: QuickTime MOV · Kamera und ausgewähltes Mikrofon. Nicht "
                                    "unterstützte Aufnahmeeinstellungen werden beim Start gemeldet."),
                        m_content),
        0, Qt::AlignLeft);

    if (m_camera) {
        // A change of settings and a change of the busy state both refill everything, since
        // showSettings also decides whether the block is enabled.
        connect(m_camera, &CameraController::recordingSettingsChanged, this, &RecordingOptionsView::showSettings);
        connect(m_camera, &CameraController::recordingBusyChanged, this, &RecordingOptionsView::showSettings);
    }
    showSettings();
}

std::optional<double> RecordingOptionsView::parseMegabits(const QString& text)
{
    const QString trimmed = text.trimmed();
    // A point is always the decimal point here, never a thousands separator.
    QLocale german(QLocale::German, QLocale::Germany);
    // With separators rejected, "1.234" fails as German and falls through to the C locale, which
    // reads 1.234 and not 1234.
    german.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    double value = german.toDouble(trimmed, &ok);
    if (!ok)
        value = QLocale::c().toDouble(trimmed, &ok);
    if (!ok)
        return std::nullopt;
    // The range is not checked here: "900" comes back as 900, and normalisedMegabits limits it.
    return value;
}

double RecordingOptionsView::normalisedMegabits(double megabits)
{
    // Runs the value through a temporary settings object, so the limits stay in bitrate() and are
    // not repeated here. A typed 900 becomes 500,000,000 bits per second and returns as 500.
    RecordingSettings settings;
    settings.megabitsPerSecond = megabits;
    return double(settings.bitrate()) / 1'000'000.0;
}

void RecordingOptionsView::setExpanded(bool expanded)
{
    m_expanded = expanded;
    // When called from code this emits toggled and enters the method once more with the same
    // value. The second setChecked changes nothing, which ends the loop.
    m_disclosure->setChecked(expanded);
    m_disclosure->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    m_content->setVisible(expanded);
}

void RecordingOptionsView::submitBitrate()
{
    if (!m_camera)
        return;
    const QString text = m_bitrateField->text();
    // The field shows the value rounded: Return on the text as shown keeps the stored fraction.
    if (text == m_shownBitrate)
        return;
    const std::optional<double> typed = parseMegabits(text);
    // Unreadable text is dropped and the last shown value put back, with the settings untouched.
    if (!typed) {
        m_bitrateField->setText(m_shownBitrate);
        return;
    }
    RecordingSettings settings = m_camera->recordingSettings();
    settings.megabitsPerSecond = normalisedMegabits(*typed);
    // When nothing changes, no refresh can be counted on, so the field is reset by hand. With 500
    // stored, a typed 900 is limited to 500 and the field must go back to "500".
    if (settings == m_camera->recordingSettings())
        m_bitrateField->setText(m_shownBitrate);
    m_camera->setRecordingSettings(settings);
}

void RecordingOptionsView::changeSettings(const std::function<void(RecordingSettings&)>& change)
{
    if (m_showing || !m_camera)
        return;
    // Starts from the controller's current settings each time, so the fields that the change does
    // not touch keep their latest values.
    RecordingSettings settings = m_camera->recordingSettings();
    change(settings);
    m_camera->setRecordingSettings(settings);
}

void RecordingOptionsView::showSettings()
{
    // Null when no camera was given or, through the QPointer, once it has been destroyed.
    if (!m_camera) {
        setEnabled(false);
        return;
    }
    // Set before the first control is touched and cleared after the last. A return in between
    // would leave it set, and later input would be ignored.
    m_showing = true;
    const RecordingSettings& settings = m_camera->recordingSettings();
    setEnabled(!m_camera->recordingBusy());
    PanelParts::select(m_codec, int(settings.codec));
    const bool bitrate = RecordingSettings::supportsBitrate(settings.codec);
    m_automatic->setVisible(bitrate);
    m_automatic->setChecked(settings.automaticBitrate);
    // The field, slider and their hint need a codec with a bitrate and the automatic switch off.
    // The switch and the keyframe row need only the codec.
    const bool fixed = bitrate && !settings.automaticBitrate;
    m_bitrateRow->setVisible(fixed);
    m_bitrateSlider->setVisible(fixed);
    m_bitrateHint->setVisible(fixed);
    m_keyframeRow->setVisible(bitrate);
    PanelParts::select(m_keyframe, settings.keyframeSeconds);
    m_proResHint->setVisible(!bitrate);
    m_proRes4444Hint->setVisible(settings.codec == Codec::proRes4444);

    const double megabits = settings.megabitsPerSecond;
    QLocale locale;
    // A German separator would turn 1000 into "1.000", which parseMegabits reads as 1 once the
    // text is edited.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // A stored 12.5 is shown as "13". The text is kept so that submitBitrate can tell an untouched
    // field from a typed value.
    m_shownBitrate = std::isfinite(megabits) ? locale.toString(std::round(megabits), 'f', 0) : QString();
    m_bitrateField->setText(m_shownBitrate);
    // The field shows the stored value even beyond the slider's range: 900 reads "900" while the
    // slider stands at 500. Clamping comes before the cast, as a huge double does not fit an int.
    // A value that is not finite empties the field and leaves the slider where it was.
    if (std::isfinite(megabits))
        m_bitrateSlider->setValue(int(std::clamp(std::round(megabits), 1.0, 500.0)));
    m_showing = false;
}

} // namespace mirovane
