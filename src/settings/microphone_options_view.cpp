/*
 * Shows the live microphone level with a verdict, the recording format controls and the speech
 * threshold in one scrollable panel. Two paths feed it: libraryChanged leads to showSettings(),
 * which updates the slider, the threshold text and the microphone of the format controls, and the
 * voice controller's signals lead to showVoice(), which passes the levels on to showLevels(). The
 * slider writes only the sensitivity into the model. Without a voice controller the panel still
 * works and shows the microphone as off.
 */
#include "settings/microphone_options_view.h"

#include "app/app_model.h"
#include "app/mirovane_theme.h"
#include "settings/panel_parts.h"
#include "settings/panel_rounding.h"
#include "shell/glass/help_hint.h"
#include "shell/glass/large_level_meter.h"
#include "shell/glass/setting_slider.h"
#include "speech/voice_controller.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace mirovane {

namespace {

const QColor kRed(0xff, 0x3b, 0x30);
const QColor kOrange(0xff, 0x95, 0x00);
const QColor kYellow(0xff, 0xcc, 0x00);
const QColor kGreen(0x34, 0xc7, 0x59);

} // namespace

MicrophoneOptionsView::MicrophoneOptionsView(AppModel& model, VoiceController* voice, CameraController* camera,
    AudioOnlyRecorder* audio, AudioFormatControls::CapabilityQuery query, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_voice(voice)
{
    setObjectName(QStringLiteral("microphoneOptions"));
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(16);

    layout->addWidget(PanelParts::title(tr("Ton"), content));

    // The readout and the verdict keep fixed sizes, so a level publication repaints them without
    // a layout pass.
    auto* levelRow = new QWidget(content);
    auto* row = new QHBoxLayout(levelRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // The number and its unit share one label, set on their common baseline.
    m_readout = new QLabel(levelRow);
    m_readout->setTextFormat(Qt::RichText);
    // This font only measures the label. The visible size and weight come from the markup in
    // showLevels(), 34 px and 600, so both places have to change together.
    QFont big = m_readout->font();
    big.setPixelSize(34);
    big.setWeight(QFont::DemiBold);
    const QFontMetrics bigMetrics(big);
    // The sample is the widest text expected, measured in the large font throughout. The unit is
    // drawn at 12 px, so some room is left over.
    m_readout->setFixedSize(bigMetrics.horizontalAdvance(QStringLiteral("−100 dBFS")) + 8, bigMetrics.height() + 8);
    m_readout->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    QFont callout = m_readout->font();
    callout.setPixelSize(12);
    m_verdict = new QLabel(levelRow);
    callout.setWeight(QFont::DemiBold);
    m_verdict->setFont(callout);
    const QFontMetrics calloutMetrics(callout);
    // The bottom margin matches the readout's, so that both texts share their baseline.
    m_verdict->setContentsMargins(0, 0, 0, 4);
    // The label does not grow with its text. A new or translated verdict longer than the sample
    // plus its 24 px of room would be cut off.
    m_verdict->setFixedSize(
        calloutMetrics.horizontalAdvance(QStringLiteral("Mikrofon aus")) + 24, calloutMetrics.height() + 4);
    m_verdict->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_readout, 0, Qt::AlignBottom);
    row->addStretch(1);
    row->addWidget(m_verdict, 0, Qt::AlignBottom);

    auto* level = new QWidget(content);
    auto* levelLayout = new QVBoxLayout(level);
    levelLayout->setContentsMargins(0, 0, 0, 0);
    levelLayout->setSpacing(8);
    levelLayout->addWidget(levelRow);
    m_meter = new LargeLevelMeter(false, level);
    levelLayout->addWidget(m_meter);
    levelLayout->addWidget(
        new HelpHint(tr("Spitzen beim Sprechen zwischen −12 und −6 dBFS (gelb). Bleibt die Anzeige "
                        "grün, die Verstärkung am Mikrofon oder in den Toneinstellungen des Desktops "
                        "(Eingang) erhöhen. Rot heißt übersteuert."),
            level),
        0, Qt::AlignLeft);
    layout->addWidget(level);

    layout->addWidget(PanelParts::divider(content));
    layout->addWidget(PanelParts::headline(tr("Aufnahmeformat"), content));
    m_format = new AudioFormatControls(
        camera, audio, m_model.settings().microphoneID, true, true, std::move(query), content);
    layout->addWidget(m_format);
    layout->addWidget(PanelParts::divider(content));
    layout->addWidget(PanelParts::headline(tr("Sprachverfolgung"), content));

    m_sensitivity = new SettingSlider(tr("Sprach-Schwelle"), 0, 1, {}, true, content);
    // Stores the sensitivity only. The threshold text follows in showSettings(), when the model
    // reports the change.
    connect(m_sensitivity, &SettingSlider::valueChanged, this, [this](double value) {
        m_model.updateSettings([value](PrompterSettings& s) { s.speechSensitivity = value; });
    });
    layout->addWidget(m_sensitivity);
    m_threshold = PanelParts::caption({}, content, MirovaneTheme::muted());
    layout->addWidget(m_threshold);
    layout->addWidget(new HelpHint(tr("Legt fest, ab welcher Lautstärke etwas als Sprache zählt: höher = auch leise "
                                      "Stimmen, niedriger = Hintergrundgeräusche bleiben draußen. Mit dem eingebauten "
                                      "Erkenner bewegt sich der Text nur, wenn in den letzten drei Sekunden etwas über "
                                      "der Schwelle lag. Bei Nemotron und den anderen lokalen Modellen ändert sie nur "
                                      "die Statuszeile. Auf die Aufnahme wirkt sie nie."),
                          content),
        0, Qt::AlignLeft);
    m_status = PanelParts::caption({}, content, MirovaneTheme::muted());
    m_status->setWordWrap(true);
    layout->addWidget(m_status);
    layout->addStretch(1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(PanelParts::fixedScrollArea(content, 420, 640, this));

    connect(&m_model, &AppModel::libraryChanged, this, &MicrophoneOptionsView::showSettings);
    if (m_voice) {
        // The list has one element type, so its signals must share a signature; a signal with
        // another one needs its own connect(). One change may arrive as several signals, and each
        // reads the complete state again.
        for (auto signal : { &VoiceController::monitoringChanged, &VoiceController::peakDecibelsChanged,
                 &VoiceController::peakHoldDecibelsChanged, &VoiceController::clippingChanged })
            connect(m_voice, signal, this, &MicrophoneOptionsView::showVoice);
        connect(m_voice, &VoiceController::statusChanged, this, &MicrophoneOptionsView::showVoice);
    }
    showSettings();
    showVoice();
}

// A higher sensitivity lowers the gate: 0 gives −30, 1 gives −65. At 0.5 the sum is −47.5, which
// rounds away from zero to −48.
int MicrophoneOptionsView::threshold(double sensitivity)
{
    // When rounding yields no number, the gate of the middle sensitivity, −48, is shown instead.
    return int(roundHalfAway((1.0 - sensitivity) * 35.0 - 65.0).value_or(-48));
}

// The order of the tests matters. A microphone that is off hides everything else, and clipping
// wins over the level, so a clipped signal with a held peak of −20 still reads "übersteuert".
MicrophoneOptionsView::Verdict MicrophoneOptionsView::verdict(bool monitoring, bool clipping, double peakHold)
{
    if (!monitoring)
        return { tr("Mikrofon aus"), MirovaneTheme::muted() };
    if (clipping)
        return { tr("übersteuert"), kRed };
    // The limits belong to the louder class: −3 is "sehr laut", −12 is "gut", −24 is "etwas
    // leise", and −24.1 falls through to "zu leise".
    if (peakHold >= -3)
        return { tr("sehr laut"), kRed };
    if (peakHold >= -12)
        return { tr("gut"), kYellow };
    if (peakHold >= -24)
        return { tr("etwas leise"), kGreen };
    return { tr("zu leise"), kOrange };
}

// A held peak of −12.4 gives "−12". The sign is taken from the rounded integer, so −0.4 becomes
// "0" and not a negative zero. A peak that cannot be rounded gives "–", as a monitor that is off
// does.
QString MicrophoneOptionsView::readout(bool monitoring, double peakHold)
{
    const std::optional<long long> whole = monitoring ? roundHalfAway(peakHold) : std::nullopt;
    if (!whole)
        return QStringLiteral("–");
    // A typographic minus, as the help texts write it.
    return *whole < 0 ? QStringLiteral("−%1").arg(-*whole) : QString::number(*whole);
}

// Compares the new readout and verdict with those last shown and touches a label only on a
// difference, since levels may arrive far more often than the rounded text changes. Both
// remembered values start out empty, so the first call fills the labels. The meter gets every
// publication, because it also shows the current peak.
void MicrophoneOptionsView::showLevels(bool monitoring, double peak, double peakHold, bool clipping)
{
    const QString text = readout(monitoring, peakHold);
    if (m_shownReadout != text) {
        m_shownReadout = text;
        m_readout->setText(QStringLiteral("<span style=\"font-size:34px; font-weight:600\">%1</span>"
                                          "<span style=\"font-size:12px; color:%2\">&nbsp;dBFS</span>")
                               .arg(text, MirovaneTheme::muted().name()));
    }
    const Verdict judged = verdict(monitoring, clipping, peakHold);
    if (!(judged == m_shownVerdict)) {
        m_shownVerdict = judged;
        m_verdict->setText(judged.text);
        PanelParts::setColour(m_verdict, judged.colour);
    }
    m_meter->setLevels(peak, peakHold, clipping, monitoring);
}

// Reads everything from the model, so the panel also follows changes made elsewhere. The threshold
// text is computed from the stored sensitivity and not from the slider's position.
void MicrophoneOptionsView::showSettings()
{
    const PrompterSettings& settings = m_model.settings();
    m_sensitivity->setValue(settings.speechSensitivity);
    m_threshold->setText(
        tr("Schwelle: %1 dBFS (Mittelwert)")
            .arg(
                QString::number(threshold(settings.speechSensitivity)).replace(QLatin1Char('-'), QStringLiteral("−"))));
    m_format->setMicrophoneID(settings.microphoneID);
}

void MicrophoneOptionsView::showVoice()
{
    // m_voice is a QPointer and turns null when the controller is destroyed, so this test also
    // covers a controller that goes away while the panel is open. With monitoring false, the
    // readout is "–" and the verdict "Mikrofon aus", whatever the levels say.
    if (!m_voice) {
        showLevels(false, -90, -90, false);
        return;
    }
    showLevels(m_voice->monitoring(), m_voice->peakDecibels(), m_voice->peakHoldDecibels(), m_voice->clipping());
    if (m_status->text() != m_voice->status())
        m_status->setText(m_voice->status());
}

} // namespace mirovane
