/*
 * Edits and previews one ScriptRoleStyle inside the model's settings, and sets two such cards side
 * by side, one for stage directions and one for headings. A control's signal passes a small change
 * to write(), which hands it to AppModel::updateSettings. The way back is the model's
 * libraryChanged signal: refresh() reads the style again and sets the sample, the colour well, the
 * labels and the other controls from it. Sliders and checkboxes are set with their signals
 * blocked, so showing a value does not start another write. Sliders count in whole steps, which
 * position() and valueAt() convert from and to values.
 */
#include "editor/role_style_card.h"

#include "app/app_model.h"
#include "editor/colour_well.h"
#include "prompter/font_points.h"
#include "shell/glass/rgb_binding.h"
#include "shell/glass/wheel_passing.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

namespace mirovane {

namespace {

constexpr int kSliderSteps = 1000;

// The sample line: the example in the role's look on its role background.
class RoleSample : public QWidget {
public:
    RoleSample(const QString& example, QWidget* parent)
        : QWidget(parent)
        , m_example(example)
    {
        setFixedHeight(70);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    void setStyle(const ScriptRoleStyle& style)
    {
        m_style = style;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QFont font = this->font();
        // sampleSize() does not clamp and a font size has to be above zero, so a stored scale of 0
        // or less is drawn at size 1.
        setFontPoints(font, std::max(RoleStyleCard::sampleSize(m_style.scale), 1.0));
        font.setWeight(m_style.bold ? QFont::Bold : QFont::Normal);
        font.setItalic(m_style.italic);
        const QColor colour = RgbBinding::read(m_style.red, m_style.green, m_style.blue);
        const QFontMetricsF metrics(font);
        const QSizeF textSize(metrics.horizontalAdvance(m_example), metrics.height());
        // The box leaves 8 pixels on each side of the text and is centred in the fixed height:
        // text 30 high gives a box 46 high at y = 12. Its width stops at the widget's edge when a
        // large scale makes the line longer.
        QRectF box(0, (height() - textSize.height() - 16) / 2, textSize.width() + 16, textSize.height() + 16);
        box.setWidth(std::min(box.width(), double(width())));
        // The background is the text colour with the role's opacity as alpha. Working on a copy
        // leaves the colour of the text as it is, and the clamp keeps a stored opacity within the
        // 0 to 1 that setAlphaF accepts.
        QColor background = colour;
        background.setAlphaF(float(std::clamp(m_style.backgroundOpacity, 0.0, 1.0)));
        painter.setPen(Qt::NoPen);
        painter.setBrush(background);
        painter.drawRoundedRect(box, 6, 6);
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(box.adjusted(8, 8, -8, -8), Qt::AlignLeft | Qt::AlignVCenter, m_example);
    }

private:
    QString m_example;
    ScriptRoleStyle m_style;
};

// Gives the slider step nearest to a value; a value outside the range lands on the end it passed.
// On 0.4 to 2.0, 1.0 becomes 0.6 / 1.6 × 1000 = 375 and 3.0 becomes 1000. The limits must differ,
// since their difference is the divisor.
int position(double value, double minimum, double maximum)
{
    return int(std::lround((std::clamp(value, minimum, maximum) - minimum) / (maximum - minimum) * kSliderSteps));
}

// The inverse of position(): step 375 on 0.4 to 2.0 is 1.0 again. One step is worth 0.0016 on that
// range and 0.0006 on 0.0 to 0.6.
double valueAt(int position, double minimum, double maximum)
{
    return minimum + (maximum - minimum) * position / kSliderSteps;
}

QSlider* makeSlider(const QString& name, QWidget* parent)
{
    auto* slider = new QSlider(Qt::Horizontal, parent);
    // The card sits in the inspector's scroll area.
    passWheelUnlessFocused(slider);
    slider->setRange(0, kSliderSteps);
    slider->setAccessibleName(name);
    return slider;
}

// The row and its title label start without a parent; the card takes them over when the caller
// adds the row to its column.
QHBoxLayout* valueRow(const QString& title, QLabel* value)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(title));
    row->addStretch(1);
    row->addWidget(value);
    return row;
}

} // namespace

RoleStyleCard::RoleStyleCard(
    AppModel& model, const QString& title, const QString& example, Field field, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_title(title)
    , m_field(field)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(14);
    auto* heading = new QLabel(title, this);
    QFont headline = heading->font();
    setFontPoints(headline, 13);
    headline.setWeight(QFont::DemiBold);
    heading->setFont(headline);
    column->addWidget(heading);
    auto* sample = new RoleSample(example, this);
    m_sample = sample;
    column->addWidget(sample);

    m_colour = new ColourWell(QStringLiteral("Textfarbe"), this);
    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(new QLabel(QStringLiteral("Textfarbe")));
    colourRow->addWidget(m_colour);
    colourRow->addStretch(1);
    column->addLayout(colourRow);
    // All three channels go into one write, so the settings never hold a mix of old and new colour
    // between updates.
    connect(m_colour, &ColourWell::picked, this, [this](const QColor& colour) {
        write([&](ScriptRoleStyle& style) {
            RgbBinding::write(
                colour, [&](double r) { style.red = r; }, [&](double g) { style.green = g; },
                [&](double b) { style.blue = b; });
        });
    });

    m_sizeValue = new QLabel(this);
    column->addLayout(valueRow(QStringLiteral("Größe"), m_sizeValue));
    m_scale = makeSlider(title + QStringLiteral(": Schriftgröße"), this);
    column->addWidget(m_scale);
    // The limits here must match those in refresh(), or the knob would jump to another place after
    // each write. The same holds for the background slider.
    connect(m_scale, &QSlider::valueChanged, this,
        [this](int at) { write([&](ScriptRoleStyle& style) { style.scale = valueAt(at, 0.4, 2.0); }); });

    auto* toggles = new QHBoxLayout;
    m_bold = new QCheckBox(QStringLiteral("Fett"), this);
    m_italic = new QCheckBox(QStringLiteral("Kursiv"), this);
    toggles->addWidget(m_bold);
    toggles->addWidget(m_italic);
    toggles->addStretch(1);
    column->addLayout(toggles);
    connect(m_bold, &QCheckBox::toggled, this,
        [this](bool on) { write([&](ScriptRoleStyle& style) { style.bold = on; }); });
    connect(m_italic, &QCheckBox::toggled, this,
        [this](bool on) { write([&](ScriptRoleStyle& style) { style.italic = on; }); });

    m_backgroundValue = new QLabel(this);
    column->addLayout(valueRow(QStringLiteral("Hinterlegung"), m_backgroundValue));
    m_background = makeSlider(title + QStringLiteral(": Hinterlegung"), this);
    column->addWidget(m_background);
    connect(m_background, &QSlider::valueChanged, this,
        [this](int at) { write([&](ScriptRoleStyle& style) { style.backgroundOpacity = valueAt(at, 0.0, 0.6); }); });

    auto* reset = new QPushButton(QStringLiteral("Standard wiederherstellen"), this);
    column->addWidget(reset, 0, Qt::AlignLeft);
    connect(reset, &QPushButton::clicked, this, &RoleStyleCard::reset);

    connect(&m_model, &AppModel::libraryChanged, this, &RoleStyleCard::refresh);
    // Comes last because refresh() uses every control created above; it gives them their first
    // values.
    refresh();
}

ScriptRoleStyle RoleStyleCard::style() const
{
    return m_model.settings().*m_field;
}

// Rounds because a product can fall just short of a whole number: 0.29 × 100 is slightly under 29
// in a double and would be cut to 28.
QString RoleStyleCard::percent(double value)
{
    return QStringLiteral("%1 %").arg(qint64(std::round(value * 100)));
}

double RoleStyleCard::sampleSize(double scale)
{
    return 15 * scale;
}

// The member pointer picks which role's style inside the settings is changed, so one class serves
// both. The callers' lambdas capture by reference and must therefore run before updateSettings
// returns.
void RoleStyleCard::write(const std::function<void(ScriptRoleStyle&)>& change)
{
    m_model.updateSettings([&](PrompterSettings& settings) { change(settings.*m_field); });
}

void RoleStyleCard::reset()
{
    // The title doubles as the key here: it must stay equal to the one ScriptStyleControls passes
    // for the note card, as any other title gets the heading defaults.
    const ScriptRoleStyle defaults = m_title == QLatin1String("Regiehinweise") ? ScriptRoleStyle::noteDefault()
                                                                               : ScriptRoleStyle::headingDefault();
    write([&](ScriptRoleStyle& style) { style = defaults; });
}

void RoleStyleCard::refresh()
{
    const ScriptRoleStyle current = style();
    // m_sample is a plain QWidget pointer because RoleSample is local to this file; the
    // constructor stores nothing else in it, so the cast holds.
    static_cast<RoleSample*>(m_sample)->setStyle(current);
    m_colour->setColour(RgbBinding::read(current.red, current.green, current.blue));
    m_sizeValue->setText(percent(current.scale));
    m_backgroundValue->setText(percent(current.backgroundOpacity));
    // The blockers last until the function returns, so neither setValue nor setChecked below
    // reaches write().
    const QSignalBlocker scale(m_scale);
    const QSignalBlocker background(m_background);
    const QSignalBlocker bold(m_bold);
    const QSignalBlocker italic(m_italic);
    // A knob that only shows a stored value outside its range must not write it back.
    if (std::abs(valueAt(m_scale->value(), 0.4, 2.0) - current.scale) > 0.5 / kSliderSteps)
        m_scale->setValue(position(current.scale, 0.4, 2.0));
    // The tolerance is 0.0005, just under this slider's step of 0.0006: a change by a whole step
    // moves the knob, a rounding difference does not.
    if (std::abs(valueAt(m_background->value(), 0.0, 0.6) - current.backgroundOpacity) > 0.5 / kSliderSteps)
        m_background->setValue(position(current.backgroundOpacity, 0.0, 0.6));
    m_bold->setChecked(current.bold);
    m_italic->setChecked(current.italic);
}

void RoleStyleCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.04f));
    painter.drawRoundedRect(QRectF(rect()), 12, 12);
}

ScriptStyleControls::ScriptStyleControls(AppModel& model, QWidget* parent)
    : QWidget(parent)
{
    setFixedWidth(600);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(18);
    auto* title = new QLabel(QStringLiteral("Textarten gestalten"), this);
    QFont titleFont = title->font();
    setFontPoints(titleFont, 17);
    titleFont.setWeight(QFont::Bold);
    title->setFont(titleFont);
    column->addWidget(title);
    auto* cards = new QHBoxLayout;
    cards->setSpacing(20);
    m_note = new RoleStyleCard(model, QStringLiteral("Regiehinweise"), QStringLiteral("> Kurz zur Kamera schauen"),
        &PrompterSettings::noteStyle, this);
    m_heading = new RoleStyleCard(model, QStringLiteral("Kapitel / Hauptteile"), QStringLiteral("## Hauptteil"),
        &PrompterSettings::headingStyle, this);
    // Equal stretch shares the width: 600 less 40 of margins and 20 of spacing leaves 270 for each
    // card, if their contents fit. Top alignment lets each keep its own height.
    cards->addWidget(m_note, 1, Qt::AlignTop);
    cards->addWidget(m_heading, 1, Qt::AlignTop);
    column->addLayout(cards);
    auto* note = new QLabel(QStringLiteral("Regiehinweise sind nur im Editor sichtbar. Kapitelüberschriften verwenden "
                                           "ihren Stil im Editor und im Lauftext. Die Einstellungen gelten für alle "
                                           "Skripte."),
        this);
    note->setWordWrap(true);
    QFont caption = note->font();
    setFontPoints(caption, 10);
    note->setFont(caption);
    QPalette dimmed = note->palette();
    dimmed.setColor(QPalette::WindowText, QColor(255, 255, 255, 140));
    note->setPalette(dimmed);
    column->addWidget(note);
}

} // namespace mirovane
