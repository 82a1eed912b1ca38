/*
 * Builds the wheel settings form and keeps it in step with the model's settings. The constructor
 * lays out three sections and connects the controls, so that a user's change goes through one
 * shared helper into AppModel::updateSettings. In the other direction, libraryChanged runs
 * showSettings, which copies the stored record into the controls with the signals of the
 * checkboxes and sliders blocked. QSlider holds only integers, so sliderPosition and sliderValue
 * convert between stored doubles and slider steps, and both directions must use the same range
 * constants.
 */
#include "settings/wheel_tab.h"

#include "app/app_model.h"
#include "shell/glass/help_hint.h"
#include "shell/glass/wheel_passing.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

namespace mirovane {

namespace {

QSlider* makeSlider(const QString& accessibleName, const QString& objectName)
{
    // Created without a parent; the layout it is later added to gives it one.
    auto* slider = new QSlider(Qt::Horizontal);
    // The tab scrolls when the window is short; scrolling past a slider must not move it.
    passWheelUnlessFocused(slider);
    slider->setRange(0, WheelTab::kSliderSteps);
    slider->setAccessibleName(accessibleName);
    slider->setObjectName(objectName);
    return slider;
}

} // namespace

// Scales the value's share of the range to whole steps, with values outside the range landing on
// the nearer end. A smoothing of 0.2 in 0.05 to 0.8 gives 0.15 / 0.75 = 0.2, so position 200.
int WheelTab::sliderPosition(double value, double minimum, double maximum)
{
    // Guards the division below against an empty range and keeps NaN and infinity away from
    // lround, whose result for them is unspecified.
    if (!std::isfinite(value) || maximum <= minimum)
        return 0;
    const double fraction = std::clamp((value - minimum) / (maximum - minimum), 0.0, 1.0);
    return int(std::lround(fraction * kSliderSteps));
}

// The inverse of sliderPosition, exact only to one step: a sensitivity of 1.0 sits at position
// 286, which reads back as about 1.0008.
double WheelTab::sliderValue(int position, double minimum, double maximum)
{
    // The cast to double matters, since integer division would turn every position below the top
    // into 0.
    const double fraction = std::clamp(double(position) / kSliderSteps, 0.0, 1.0);
    return minimum + fraction * (maximum - minimum);
}

WheelTab::WheelTab(const SettingsOwners& owners, QWidget* parent)
    : SettingsForm(parent)
    , m_owners(owners)
{
    AppModel& model = *m_owners.model;
    // The connections below keep copies of this lambda after the constructor returns, and each
    // copy refers to the model itself, so the model must outlive the tab.
    const auto change = [&model](const std::function<void(PrompterSettings&)>& edit) { model.updateSettings(edit); };

    QVBoxLayout* wheel = addSection(tr("Mausrad über der Lesekarte"));
    m_modes = addChoices<WheelMode>(wheel, tr("Funktion"), kAllWheelModes, QStringLiteral("wheelMode."),
        [change](WheelMode mode) { change([mode](PrompterSettings& s) { s.wheelMode = mode; }); });
    wheel->addWidget(new HelpHint(tr("Alt + Mausrad scrollt den Text im Tempo- und Kapitelmodus. Im Scroll-Modus "
                                     "ändert Alt + Mausrad das Tempo. Manuelles Scrollen pausiert den automatischen "
                                     "Lauftext."),
                         m_owners.defaults),
        0, Qt::AlignLeft);

    QVBoxLayout* scrolling = addSection(tr("Scroll-Verhalten"));
    m_smoothScrolling = new QCheckBox(tr("Smooth-Scrolling"));
    m_smoothScrolling->setObjectName(QStringLiteral("smoothScrolling"));
    connect(m_smoothScrolling, &QCheckBox::toggled, this,
        [change](bool on) { change([on](PrompterSettings& s) { s.smoothScrolling = on; }); });
    scrolling->addWidget(m_smoothScrolling);

    m_smoothingRow = new QWidget;
    auto* smoothingLayout = new QHBoxLayout(m_smoothingRow);
    smoothingLayout->setContentsMargins(0, 0, 0, 0);
    smoothingLayout->addWidget(new QLabel(tr("Direkt")), 0, Qt::AlignVCenter);
    m_smoothing = makeSlider(tr("Glättung"), QStringLiteral("smoothing"));
    // A QSlider tracks by default, so this runs for each new position during a drag and not just
    // on release. One step here is 0.75 / 1000 = 0.00075.
    connect(m_smoothing, &QSlider::valueChanged, this, [change](int position) {
        const double value = sliderValue(position, kSmoothingMinimum, kSmoothingMaximum);
        change([value](PrompterSettings& s) { s.smoothing = value; });
    });
    smoothingLayout->addWidget(m_smoothing, 1, Qt::AlignVCenter);
    smoothingLayout->addWidget(new QLabel(tr("Weich")), 0, Qt::AlignVCenter);
    scrolling->addWidget(m_smoothingRow);

    m_sensitivity = makeSlider(tr("Mausrad-Empfindlichkeit"), QStringLiteral("wheelSensitivity"));
    m_sensitivity->setMinimumWidth(260);
    connect(m_sensitivity, &QSlider::valueChanged, this, [change](int position) {
        const double value = sliderValue(position, kSensitivityMinimum, kSensitivityMaximum);
        change([value](PrompterSettings& s) { s.wheelSensitivity = value; });
    });
    scrolling->addWidget(labeledRow(tr("Empfindlichkeit"), m_sensitivity));

    m_invert = new QCheckBox(tr("Mausradrichtung umkehren"));
    m_invert->setObjectName(QStringLiteral("invertWheel"));
    connect(m_invert, &QCheckBox::toggled, this,
        [change](bool on) { change([on](PrompterSettings& s) { s.invertWheel = on; }); });
    scrolling->addWidget(m_invert);

    QVBoxLayout* chapters = addSection(tr("Kapitel mit seitlichen Maustasten"));
    m_chapterButtons = new QCheckBox(tr("Vor-/Zurück-Tasten wechseln Kapitel"));
    m_chapterButtons->setObjectName(QStringLiteral("mouseChapterButtons"));
    connect(m_chapterButtons, &QCheckBox::toggled, this,
        [change](bool on) { change([on](PrompterSettings& s) { s.mouseChapterButtons = on; }); });
    chapters->addWidget(m_chapterButtons);
    m_reverseChapterButtons = new QCheckBox(tr("Vor und zurück vertauschen"));
    m_reverseChapterButtons->setObjectName(QStringLiteral("reverseChapterButtons"));
    connect(m_reverseChapterButtons, &QCheckBox::toggled, this,
        [change](bool on) { change([on](PrompterSettings& s) { s.reverseChapterButtons = on; }); });
    chapters->addWidget(m_reverseChapterButtons);
    finish();

    // The first fill needs all the controls to exist, because showSettings touches each of them
    // without a null check.
    showSettings();
    connect(&model, &AppModel::libraryChanged, this, &WheelTab::showSettings);
}

void WheelTab::showSettings()
{
    const PrompterSettings& s = m_owners.model->settings();
    showChoice(m_modes, kAllWheelModes, s.wheelMode);
    {
        // Without the blockers, setValue and setChecked would emit their signals and run the edit
        // lambdas, storing a value rounded to a step or clamped to the range merely because it was
        // shown.
        const QSignalBlocker a(m_smoothScrolling), b(m_smoothing), c(m_sensitivity), d(m_invert), e(m_chapterButtons),
            f(m_reverseChapterButtons);
        m_smoothScrolling->setChecked(s.smoothScrolling);
        m_smoothing->setValue(sliderPosition(s.smoothing, kSmoothingMinimum, kSmoothingMaximum));
        m_sensitivity->setValue(sliderPosition(s.wheelSensitivity, kSensitivityMinimum, kSensitivityMaximum));
        m_invert->setChecked(s.invertWheel);
        m_chapterButtons->setChecked(s.mouseChapterButtons);
        m_reverseChapterButtons->setChecked(s.reverseChapterButtons);
    }
    // Disabling leaves the slider's value and the stored smoothing as they are, so both are back
    // when smooth scrolling is switched on again. The swap checkbox below depends on the chapter
    // buttons in the same way.
    m_smoothingRow->setEnabled(s.smoothScrolling);
    m_reverseChapterButtons->setEnabled(s.mouseChapterButtons);
}

} // namespace mirovane
