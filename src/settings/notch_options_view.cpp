/*
 * Edits the settings of the notch bar and shows them again whenever the model reports a change.
 * User input goes from a control's signal through updateSettings() into the model; showSettings()
 * carries the values the other way and sets showing_ meanwhile, so that the handlers do not take
 * its writes for user input. The width takes a detour through draft_, which keeps a drag apart
 * from the stored value until storeWidth() runs. Switching the bar on or off goes through the
 * notch control if the model has one.
 */
#include "settings/notch_options_view.h"

#include "app/app_model.h"
#include "prompter/notch_control.h"
#include "settings/panel_parts.h"
#include "shell/glass/help_hint.h"
#include "shell/glass/wheel_passing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

namespace mirovane {

namespace {

// Sliders count in whole steps: 0.05 s for the hover delay, 0.1 points for the font size.
constexpr int kHoverSteps = 20;
constexpr int kFontSteps = 10;

// A width of 512.4 reads "512 pt". The limit is tested on the absolute value, so huge negative
// widths are caught too.
QString widthLabel(double width)
{
    // A stored width need not be a whole, finite number; the label must not fail on it.
    if (!std::isfinite(width) || std::abs(width) > double(std::numeric_limits<int>::max()))
        return QStringLiteral("– pt");
    return QStringLiteral("%1 pt").arg(std::lround(width));
}

// Puts the widgets side by side in a new container. Only sliders get a stretch factor, so they
// take the spare width while labels keep to their size.
QWidget* row(QWidget* parent, std::initializer_list<QWidget*> widgets)
{
    auto* box = new QWidget(parent);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* widget : widgets)
        layout->addWidget(widget, qobject_cast<QSlider*>(widget) ? 1 : 0);
    return box;
}

} // namespace

// The ranges and list entries are set before the signals are connected. Raising a minimum above
// the current value, or adding the first entry to a list, changes the control and emits a signal;
// with the handler already connected, building the panel would overwrite stored settings, for
// example the width with 300.
NotchOptionsView::NotchOptionsView(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , model_(model)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    const QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);

    enabled_ = new QCheckBox(tr("Notch-Leiste aktivieren"), this);
    connect(enabled_, &QCheckBox::toggled, this, [this](bool on) {
        if (showing_)
            return;
        // A notch control receives the switch together with the model. Without one, the flag is
        // stored directly and the save is scheduled here.
        if (NotchControl* notch = model_.notch()) {
            notch->setEnabled(on, model_);
        } else {
            model_.updateSettings([on](PrompterSettings& s) { s.notchEnabled = on; });
            model_.scheduleSave();
        }
    });
    layout->addWidget(enabled_);

    alwaysExpanded_ = new QCheckBox(tr("Dauerhaft geöffnet halten"), this);
    connect(alwaysExpanded_, &QCheckBox::toggled, this, [this](bool on) {
        if (!showing_)
            model_.updateSettings([on](PrompterSettings& s) { s.notch.alwaysExpanded = on; });
    });
    layout->addWidget(alwaysExpanded_);

    hoverDelay_ = new QSlider(Qt::Horizontal, this);
    passWheelUnlessFocused(hoverDelay_);
    // Twenty steps cover 0 to 1 second; step 7 stands for 0.35 s.
    hoverDelay_->setRange(0, kHoverSteps);
    hoverDelay_->setAccessibleName(tr("Hover-Verzögerung"));
    hoverText_ = new QLabel(this);
    hoverText_->setFont(digits);
    connect(hoverDelay_, &QSlider::valueChanged, this, [this](int steps) {
        if (!showing_)
            model_.updateSettings([steps](PrompterSettings& s) { s.notch.hoverDelay = steps / double(kHoverSteps); });
    });
    hoverRow_ = row(this, { new QLabel(tr("Hover-Verzögerung"), this), hoverDelay_, hoverText_ });
    layout->addWidget(hoverRow_);

    preferNotchScreen_ = new QCheckBox(tr("Display mit Notch bevorzugen"), this);
    connect(preferNotchScreen_, &QCheckBox::toggled, this, [this](bool on) {
        if (!showing_)
            model_.updateSettings([on](PrompterSettings& s) { s.notch.preferMacBook = on; });
    });
    layout->addWidget(preferNotchScreen_);

    // Takes the row's width rather than its longest entry's, so the panel fits the inspector column.
    direction_ = PanelParts::picker(this);
    direction_->addItem(tr("Laufband · rechts nach links"), true);
    direction_->addItem(tr("Vertikal · unten nach oben"), false);
    direction_->setAccessibleName(tr("Laufrichtung"));
    connect(direction_, &QComboBox::currentIndexChanged, this, [this](int index) {
        const bool horizontal = direction_->itemData(index).toBool();
        if (!showing_)
            model_.updateSettings([horizontal](PrompterSettings& s) { s.notch.horizontal = horizontal; });
    });
    layout->addWidget(row(this, { new QLabel(tr("Laufrichtung"), this), direction_ }));

    width_ = new QSlider(Qt::Horizontal, this);
    passWheelUnlessFocused(width_);
    width_->setRange(300, 1200);
    width_->setSingleStep(1);
    width_->setAccessibleName(tr("Notch-Breite"));
    widthText_ = new QLabel(this);
    widthText_->setFont(digits);
    widthText_->setFixedWidth(65);
    connect(width_, &QSlider::sliderPressed, this, [this] { draft_.pressed(); });
    connect(width_, &QSlider::valueChanged, this, [this](int value) {
        if (showing_)
            return;
        // The label follows the draft at once, but the settings are written only when moved() asks
        // for it. Arrow keys change the slider without a press or release, so such a change cannot
        // rely on the release handler below.
        const bool store = draft_.moved(value);
        widthText_->setText(widthLabel(draft_.value()));
        if (store)
            storeWidth();
    });
    connect(width_, &QSlider::sliderReleased, this, [this] {
        if (draft_.released())
            storeWidth();
    });
    layout->addWidget(row(this, { new QLabel(tr("Notch-Breite"), this), width_, widthText_ }));

    lines_ = new QSpinBox(this);
    passWheelUnlessFocused(lines_);
    lines_->setRange(1, 6);
    lines_->setPrefix(tr("Sichtbare Zeilen: "));
    connect(lines_, &QSpinBox::valueChanged, this, [this](int value) {
        if (!showing_)
            model_.updateSettings([value](PrompterSettings& s) { s.notch.lineCount = value; });
    });
    layout->addWidget(lines_);

    fontSize_ = new QSlider(Qt::Horizontal, this);
    passWheelUnlessFocused(fontSize_);
    // The range is 160 to 360, which stands for 16 to 36 points; position 245 stores 24.5.
    fontSize_->setRange(16 * kFontSteps, 36 * kFontSteps);
    fontSize_->setAccessibleName(tr("Schriftgröße"));
    connect(fontSize_, &QSlider::valueChanged, this, [this](int value) {
        if (!showing_)
            model_.updateSettings([value](PrompterSettings& s) { s.notch.fontSize = value / double(kFontSteps); });
    });
    layout->addWidget(row(this, { new QLabel(tr("Schriftgröße"), this), fontSize_ }));

    words_ = new QSpinBox(this);
    passWheelUnlessFocused(words_);
    words_->setRange(6, 30);
    words_->setPrefix(tr("Vorschau: "));
    words_->setSuffix(tr(" Wörter"));
    connect(words_, &QSpinBox::valueChanged, this, [this](int value) {
        if (!showing_)
            model_.updateSettings([value](PrompterSettings& s) { s.notch.wordCount = value; });
    });
    layout->addWidget(words_);

    layout->addWidget(new HelpHint(tr("Nur diese Miniansicht liegt über anderen Apps. Ohne angeschlossenes "
                                      "Notch-Display erscheint sie am oberen Rand des aktuellen Bildschirms. Bei "
                                      "Mausberührung klappt die Leiste auf. Reduzierte Bewegung des Desktops wird "
                                      "berücksichtigt."),
                          this),
        0, Qt::AlignLeft);
    // A taller host leaves the room below the rows.
    layout->addStretch(1);

    showSettings();
    connect(&model_, &AppModel::libraryChanged, this, &NotchOptionsView::showSettings);
}

void NotchOptionsView::showSettings()
{
    // Writing the controls must not write the settings back.
    showing_ = true;
    const PrompterSettings& settings = model_.settings();
    const NotchSettings& notch = settings.notch;
    enabled_->setChecked(settings.notchEnabled);
    alwaysExpanded_->setChecked(notch.alwaysExpanded);
    // The slider takes the nearest step while the text shows the stored value: 0.37 s sets step 7
    // and reads "0.37 s". Because showing_ is set, the rounded value is not written back.
    hoverDelay_->setValue(int(std::lround(notch.hoverDelay * kHoverSteps)));
    hoverText_->setText(QString::asprintf("%.2f s", notch.hoverDelay));
    // Disabling the container also greys its label, slider and value. A bar that is held open has
    // no use for a hover delay.
    hoverRow_->setEnabled(!notch.alwaysExpanded);
    preferNotchScreen_->setChecked(notch.preferMacBook);
    // Index 0 is the horizontal entry and 1 the vertical one, in the order the constructor adds
    // them. Reordering the entries there requires a change here.
    direction_->setCurrentIndex(notch.horizontal ? 0 : 1);
    // During a drag the draft stays the user's; the end of the drag stores it.
    draft_.stored(notch.width);
    // Converting NaN or infinity to int is undefined and clamping does not remove NaN, so the
    // slider then stays where it is. A stored width of 1500 puts the slider at 1200, while the
    // label still reads "1500 pt" and the setting keeps its value.
    if (std::isfinite(draft_.value()))
        width_->setValue(int(std::clamp(draft_.value(), 300.0, 1200.0)));
    widthText_->setText(widthLabel(draft_.value()));
    lines_->setValue(notch.lineCount);
    // The number of lines can be edited only while the text runs vertically.
    lines_->setEnabled(!notch.horizontal);
    // The value is clamped before scaling: a stored 40 becomes 36 and then position 360. A size
    // that is not finite leaves the slider alone.
    if (std::isfinite(notch.fontSize))
        fontSize_->setValue(int(std::lround(std::clamp(notch.fontSize, 16.0, 36.0) * kFontSteps)));
    words_->setValue(std::clamp(notch.wordCount, 6, 30));
    // Has to be reset on every way out; an early return added above would leave the controls
    // ignoring the user.
    showing_ = false;
}

// Stores the draft and not the slider's position, then schedules the save. The slider's handlers
// call it once the draft reports that the width is due to be stored.
void NotchOptionsView::storeWidth()
{
    const double width = draft_.value();
    model_.updateSettings([width](PrompterSettings& s) { s.notch.width = width; });
    model_.scheduleSave();
}

} // namespace mirovane
