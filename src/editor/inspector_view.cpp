/*
 * Builds the inspector column: a tab switch above a scroll area that holds the text tab or a notch
 * or speech options view. The text tab has big sliders and collapsible sections, filled with
 * controls bound to a getter and a setter. A setter changes the settings through the model or, for
 * the ring light, GlassUIState; a closure in m_refreshers reads the value back into the control.
 * When the model or the ring light state reports a change, refresh runs these closures, so the
 * controls show what is stored. The font pickers keep themselves up to date.
 */
#include "editor/inspector_view.h"

#include "app/app_model.h"
#include "app/glass_ui_state.h"
#include "app/mirovane_theme.h"
#include "editor/font_pickers.h"
#include "model/highlight_mode.h"
#include "model/prompter_settings.h"
#include "platform/icons/symbol_icon.h"
#include "settings/notch_options_view.h"
#include "settings/speech_options_view.h"
#include "shell/glass/continuous_shape.h"
#include "shell/glass/glass_environment.h"
#include "shell/glass/glass_segmented.h"
#include "shell/glass/help_hint.h"
#include "shell/glass/kept_face.h"
#include "shell/glass/rgb_binding.h"
#include "shell/glass/setting_slider.h"
#include "speech/voice_controller.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>

namespace mirovane {

namespace {

// Slider positions over a range: steps of a thousandth look continuous.
constexpr int kPositions = 1000;

QFont sized(QFont font, int pixels, QFont::Weight weight = QFont::Normal)
{
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

void setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

// Maps a value to a slider position from 0 to kPositions, clamped at both ends. In a range of 20
// to 120, a value of 48 gives the fraction 0.28 and position 280, and 200 gives 1000. A value that
// is not finite or an empty range gives 0, which also keeps the division below from a zero
// divisor.
int positionFor(double value, double minimum, double maximum)
{
    if (!std::isfinite(value) || !(maximum > minimum))
        return 0;
    const double fraction = std::clamp((value - minimum) / (maximum - minimum), 0.0, 1.0);
    return int(std::lround(fraction * kPositions));
}

// The inverse of positionFor up to rounding: 100 in a range of 0 to 300 goes to position 333,
// which comes back as 99.9. A stored value must therefore not be sent through both.
double valueAt(int position, double minimum, double maximum)
{
    return minimum + (maximum - minimum) * double(position) / kPositions;
}

// A row of a title at the left and a control at the right.
QHBoxLayout* titledRow(QVBoxLayout* layout, const QString& title, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(title, parent);
    label->setFont(sized(label->font(), 12));
    row->addWidget(label);
    row->addStretch(1);
    layout->addLayout(row);
    return row;
}

// A colour well: a swatch that opens the colour dialog, without opacity.
class ColourWell final : public QAbstractButton {
public:
    explicit ColourWell(QWidget* parent)
        : QAbstractButton(parent)
    {
        setFixedSize(44, 24);
        setCursor(Qt::PointingHandCursor);
    }

    void setColour(const QColor& colour)
    {
        // Called on every refresh, so an unchanged colour is dropped before it costs a repaint.
        if (colour == m_colour)
            return;
        m_colour = colour;
        update();
    }
    QColor colour() const { return m_colour; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel in on each side, so that the outline, one pixel wide, lies inside the
        // widget instead of being cut at its edge.
        const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.fillPath(ContinuousShape::roundedRect(shape, 6), m_colour);
        painter.setPen(QPen(QColor(255, 255, 255, 90), 1));
        painter.drawPath(ContinuousShape::roundedRect(shape, 6));
    }

private:
    QColor m_colour;
};

// The face of a section header: title, space and a chevron that turns down as it opens.
class SectionHeader final : public QAbstractButton {
public:
    SectionHeader(const QString& title, const QString& symbol, QWidget* parent)
        : QAbstractButton(parent)
        , m_symbol(symbol)
    {
        setText(title);
        setAccessibleName(title);
        setFixedHeight(38);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
        setOpenness(0, false);
    }

    // 0 closed, 1 open; the chevron turns with it.
    void setOpenness(double openness, bool open)
    {
        // The openness is the moving value and the flag is the target: during closing the openness
        // is still above 0 while the flag is already false. Colour and description follow the
        // target.
        m_openness = openness;
        m_open = open;
        setAccessibleDescription(open ? tr("Geöffnet") : tr("Geschlossen"));
        update();
    }
    bool isOpen() const { return m_open; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The key carries the state that paintFace draws and that can change: the turn, the open
        // flag and the title. Seventeen digits tell any two doubles apart, so two different steps
        // of the animation never share a key.
        const QByteArray key = QByteArray::number(m_openness, 'g', 17) + char(m_open) + text().toUtf8();
        m_face.draw(*this, painter, key, [this](QPainter& face) { paintFace(face); });
    }

private:
    // Lays out from both edges inwards. In a header 320 wide the icon starts at 10, the title at
    // 33 and the chevron at 300, which leaves 263 for the title before it is elided.
    void paintFace(QPainter& painter) const
    {
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor colour = m_open ? MirovaneTheme::blue() : QColor(Qt::white);
        const double ratio = devicePixelRatioF();
        const QPixmap icon = platform::symbolIcon(m_symbol, 14, colour, ratio);
        int x = 10;
        painter.drawPixmap(QRect(x, (height() - 14) / 2, 14, 14), icon);
        x += 14 + 9;
        const QFont font = sized(this->font(), 12, QFont::Medium);
        painter.setFont(font);
        painter.setPen(colour);
        const int chevronLeft = width() - 10 - 10;
        painter.drawText(QRect(x, 0, chevronLeft - 4 - x, height()), Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(font).elidedText(text(), Qt::ElideRight, chevronLeft - 4 - x));
        const QPixmap chevron = platform::symbolIcon(QStringLiteral("chevron.right"), 10, colour, ratio);
        // The origin moves to the chevron's centre first, so that it turns on the spot: 45 degrees
        // at an openness of 0.5, pointing down at 1. The source rectangle counts pixmap pixels, so
        // a high-density icon is still drawn 10 by 10.
        painter.translate(chevronLeft + 5, height() / 2.0);
        painter.rotate(90.0 * m_openness);
        painter.drawPixmap(QRectF(-5, -5, 10, 10), chevron, QRectF(chevron.rect()));
    }

    QString m_symbol;
    double m_openness = 0;
    bool m_open = false;
    KeptFace m_face;
};

} // namespace

// One collapsible section of the Text tab: the header and, while open, the content.
class InspectorSection final : public QWidget {
public:
    InspectorSection(InspectorView::Section section, QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(InspectorView::title(section));
        auto* stack = new QVBoxLayout(this);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(0);
        header = new SectionHeader(InspectorView::title(section), InspectorView::symbol(section), this);
        stack->addWidget(header);
        content = new QWidget(this);
        contentLayout = new QVBoxLayout(content);
        contentLayout->setContentsMargins(12, 12, 12, 12);
        contentLayout->setSpacing(14);
        stack->addWidget(content);
        // Hidden from the start to match m_open and m_openness, as setOpen returns at once when
        // asked for the state it already has.
        content->hide();
        m_animation.setDuration(220);
        m_animation.setEasingCurve(QEasingCurve::OutCubic);
        connect(&m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { showOpenness(value.toDouble()); });
    }

    // Opens or closes the section, at once or by animation. The animation starts from the current
    // openness, so a click halfway through turns the movement round from where it stands. m_open
    // changes before the first step because showOpenness reads it.
    void setOpen(bool open, bool animated)
    {
        if (open == m_open)
            return;
        m_open = open;
        m_animation.stop();
        if (!animated) {
            showOpenness(open ? 1.0 : 0.0);
            return;
        }
        if (open) {
            // The height limit comes before show, or the content could appear at its full height
            // for a moment; from the closed state the limit is 0.
            content->setMaximumHeight(int(std::ceil(content->sizeHint().height() * m_openness)));
            content->show();
        }
        m_animation.setStartValue(m_openness);
        m_animation.setEndValue(open ? 1.0 : 0.0);
        m_animation.start();
    }
    bool isOpen() const { return m_open; }

    SectionHeader* header = nullptr;
    QWidget* content = nullptr;
    QVBoxLayout* contentLayout = nullptr;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_face.draw(*this, painter, QByteArray(1, char(m_open)), [this](QPainter& face) {
            face.setRenderHint(QPainter::Antialiasing);
            QColor fill = m_open ? MirovaneTheme::blue() : QColor(Qt::white);
            fill.setAlphaF(m_open ? 0.08f : 0.05f);
            face.fillPath(ContinuousShape::roundedRect(QRectF(rect()), 10), fill);
        });
    }

private:
    // Applies one step of the movement to header and content. With a content hint of 200 pixels,
    // an openness of 0.25 limits the height to 50. Fully open lifts the limit, so that the content
    // can grow later; fully closed hides the content and lifts the limit as well.
    void showOpenness(double openness)
    {
        m_openness = openness;
        header->setOpenness(openness, m_open);
        // An opening section also passes through openness 0, so the target has to decide whether
        // to hide.
        if (openness <= 0.0 && !m_open) {
            content->hide();
            content->setMaximumHeight(QWIDGETSIZE_MAX);
        } else {
            content->show();
            content->setMaximumHeight(
                openness >= 1.0 ? QWIDGETSIZE_MAX : int(std::ceil(content->sizeHint().height() * openness)));
        }
        update();
    }

    bool m_open = false;
    double m_openness = 0;
    QVariantAnimation m_animation;
    KeptFace m_face;
};

QString InspectorView::title(Section section)
{
    switch (section) {
    case Section::typography:
        return tr("Schrift & Farbe");
    case Section::layout:
        return tr("Layout & Spiegelung");
    case Section::ringLight:
        return tr("Ringlicht");
    case Section::highlight:
        return tr("Hervorhebung");
    case Section::reading:
        return tr("Lesemarke & Countdown");
    }
    return {};
}

QString InspectorView::symbol(Section section)
{
    switch (section) {
    case Section::typography:
        return QStringLiteral("textformat");
    case Section::layout:
        return QStringLiteral("rectangle.split.3x1");
    case Section::ringLight:
        return QStringLiteral("sun.max");
    case Section::highlight:
        return QStringLiteral("highlighter");
    case Section::reading:
        return QStringLiteral("text.line.first.and.arrowtriangle.forward");
    }
    return {};
}

// The order matters: the text tab and its layout exist before showTab uses them, and buildTextTab
// has filled m_refreshers before the first refresh. m_horizontal and m_columnShown start from the
// settings, so the first libraryChanged is not taken for a change of ticker or column.
InspectorView::InspectorView(AppModel& model, VoiceControl* voice, GlassUIState& ui, QWidget* parent)
    : GlassPanel(20, parent)
    , m_model(model)
    , m_voice(voice)
    , m_ui(ui)
    , m_horizontal(model.settings().layout.horizontal)
    , m_columnShown(model.settings().rightPanelVisible)
{
    setObjectName(QStringLiteral("inspector"));
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);

    m_tabs = new GlassSegmented(
        {
            { QVariant::fromValue(int(InspectorTab::text)), tr("Text"), QStringLiteral("textformat") },
            { QVariant::fromValue(int(InspectorTab::notch)), tr("Notch"), QStringLiteral("macbook") },
        },
        false, 30, this);
    m_tabs->setAccessibleName(tr("Bereich"));
    m_tabs->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(12, 12, 12, 12);
    tabRow->addWidget(m_tabs);
    frame->addLayout(tabRow);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    auto* body = new QWidget(scroll);
    body->setAttribute(Qt::WA_TranslucentBackground);
    m_tabLayout = new QVBoxLayout(body);
    m_tabLayout->setContentsMargins(14, 0, 14, 14);
    m_tabLayout->setSpacing(14);
    m_textTab = buildTextTab();
    m_textTab->setParent(body);
    m_tabLayout->addWidget(m_textTab);
    // The stretch takes the spare height and keeps the tab at the top; showTab inserts its views
    // at index 0, ahead of it.
    m_tabLayout->addStretch(1);
    scroll->setWidget(body);
    // QScrollArea::setWidget turns this property on, so it has to be switched off after that call.
    body->setAutoFillBackground(false);
    frame->addWidget(scroll, 1);

    // A click only changes the shared state. The tab itself switches in showTab when
    // inspectorTabChanged arrives, the same way as for a change made elsewhere.
    connect(m_tabs, &GlassSegmented::activated, this,
        [this](const QVariant& tag) { m_ui.setInspectorTab(InspectorTab(tag.toInt())); });
    connect(&m_ui, &GlassUIState::inspectorTabChanged, this, &InspectorView::showTab);
    // The two followers compare the settings with their remembered values first; the refreshers
    // then show whatever the settings hold after them.
    connect(&m_model, &AppModel::libraryChanged, this, [this] {
        followTicker();
        followColumn();
        refresh();
    });
    // The ring's position is not among these signals, as no control here displays it.
    for (auto signal : { &GlassUIState::ringLightChanged, &GlassUIState::ringLightRoundChanged,
             &GlassUIState::ringLightSizeChanged, &GlassUIState::ringLightWidthChanged,
             &GlassUIState::ringLightBrightnessChanged, &GlassUIState::ringLightLockedChanged })
        connect(&m_ui, signal, this, &InspectorView::refresh);
    showTab();
    refresh();
}

InspectorView::~InspectorView() = default;

// m_expanded is the record of the open sections and changes even when the section has no widget
// yet; buildTextTab reads it when it makes them. The movement is animated only while the inspector
// is visible and reduced motion is off.
void InspectorView::setExpanded(Section section, bool open)
{
    if (open)
        m_expanded.insert(section);
    else
        m_expanded.erase(section);
    if (auto found = m_sections.find(section); found != m_sections.end())
        found->second->setOpen(open, isVisible() && !GlassEnvironment::reduceMotion(this));
}

// Throws std::out_of_range for a section that was not built, as at() does not insert.
QAbstractButton* InspectorView::sectionHeader(Section section) const
{
    return m_sections.at(section)->header;
}

QWidget* InspectorView::sectionContent(Section section) const
{
    return m_sections.at(section)->content;
}

QString InspectorView::bigValueText(double value, const QString& suffix, bool percent)
{
    return SettingSlider::valueText(value, suffix, percent);
}

// Brightness is the HSV value, the largest of the three channels: 0.2, 0.4 and 0.1 give 0.4.
double InspectorView::backgroundBrightness(const ReadingLayout& layout)
{
    return RgbBinding::read(layout.backgroundRed, layout.backgroundGreen, layout.backgroundBlue).valueF();
}

// Replaces the HSV value and keeps hue and saturation, so the channels scale together: red 0.2,
// green 0.4 and blue 0.1 set to a brightness of 0.8 become about 0.4, 0.8 and 0.2. The new colour
// is computed in full before the first write, because the writes change the layout it is read
// from. The channels are stored by three separate updates.
void InspectorView::setBackgroundBrightness(AppModel& model, double brightness)
{
    const ReadingLayout& layout = model.settings().layout;
    const QColor current = RgbBinding::read(layout.backgroundRed, layout.backgroundGreen, layout.backgroundBlue);
    // Greys have no hue (QColor gives −1); any hue does with no saturation.
    const float hue = std::max(current.hsvHueF(), 0.0f);
    const float saturation = std::max(current.hsvSaturationF(), 0.0f);
    // NaN compares false with both bounds and would pass through clamp, so it is turned into 0
    // first.
    const double value = std::isnan(brightness) ? 0.0 : std::clamp(brightness, 0.0, 1.0);
    const QColor made = QColor::fromHsvF(hue, saturation, float(value)).toRgb();
    RgbBinding::write(
        made, [&](double red) { model.updateSettings([&](PrompterSettings& s) { s.layout.backgroundRed = red; }); },
        [&](double green) { model.updateSettings([&](PrompterSettings& s) { s.layout.backgroundGreen = green; }); },
        [&](double blue) { model.updateSettings([&](PrompterSettings& s) { s.layout.backgroundBlue = blue; }); });
}

// Builds the text tab without a parent; the constructor then hands it to the scroll body. The
// closures put into m_refreshers keep plain pointers to its controls, so the tab has to stay alive
// as long as refresh can run.
QWidget* InspectorView::buildTextTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("textTab"));
    auto* stack = new QVBoxLayout(tab);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(14);
    addBigSlider(
        stack, tr("Schriftgröße"), 20, 120, QStringLiteral("pt"), false,
        [](const PrompterSettings& s) { return s.fontSize; }, [](PrompterSettings& s, double v) { s.fontSize = v; });
    addBigSlider(
        stack, tr("Laufgeschwindigkeit"), 0, 300, QStringLiteral("pt/s"), false,
        [](const PrompterSettings& s) { return s.speed; }, [](PrompterSettings& s, double v) { s.speed = v; });
    addBigSlider(
        stack, tr("Textbreite"), 0.1, 1.0, QStringLiteral("%"), true,
        [](const PrompterSettings& s) { return s.textWidth; }, [](PrompterSettings& s, double v) { s.textWidth = v; });

    // The order of this table is the order of the sections on screen.
    const std::pair<Section, void (InspectorView::*)(QVBoxLayout*)> fills[] = {
        { Section::typography, &InspectorView::fillTypography },
        { Section::layout, &InspectorView::fillLayout },
        { Section::ringLight, &InspectorView::fillRingLight },
        { Section::highlight, &InspectorView::fillHighlight },
        { Section::reading, &InspectorView::fillReading },
    };
    for (const auto& [section, fill] : fills) {
        auto* made = new InspectorSection(section, tab);
        (this->*fill)(made->contentLayout);
        m_sections[section] = made;
        made->setOpen(m_expanded.count(section) > 0, false);
        // The click handler outlives the local table, so it captures a value of its own. It
        // toggles what m_expanded says, which is the same record that setExpanded updates.
        const Section which = section;
        connect(made->header, &QAbstractButton::clicked, this,
            [this, which] { setExpanded(which, m_expanded.count(which) == 0); });
        stack->addWidget(made);
    }
    return tab;
}

void InspectorView::fillTypography(QVBoxLayout* layout)
{
    addSwitch(
        layout, tr("Kapitelüberschriften im Lauftext anzeigen"),
        [](const PrompterSettings& s) { return s.showChapterHeadings; },
        [](PrompterSettings& s, bool on) { s.showChapterHeadings = on; });
    // The slider is kept so that a second refresher can enable it only while chapter headings are
    // shown.
    QWidget* scale = addSlider(
        layout, tr("Überschriften-Größe"), tr("Überschriften-Größe"), 0.4, 2.0, {}, true,
        [](const PrompterSettings& s) { return s.headingStyle.scale; },
        [](PrompterSettings& s, double v) { s.headingStyle.scale = v; });
    m_refreshers.append([this, scale] { scale->setEnabled(m_model.settings().showChapterHeadings); });
    QWidget* parent = layout->parentWidget();
    // The family picker is built first: Qt calls the slots of a signal in the order of connection,
    // so on libraryChanged it can empty the face before the face picker reads it. Both refresh
    // themselves and have no entry of their own in m_refreshers.
    auto* family = new FontFamilyPicker(m_model, parent);
    family->setObjectName(tr("Schriftart"));
    auto* face = new FontFacePicker(m_model, tr("Schriftschnitt"), parent);
    face->setObjectName(tr("Schriftschnitt"));
    for (QComboBox* picker : { static_cast<QComboBox*>(family), static_cast<QComboBox*>(face) }) {
        // Long family names must not widen the column.
        picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        picker->setMinimumContentsLength(10);
        picker->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    titledRow(layout, tr("Schriftart"), parent)->addWidget(family, 1);
    titledRow(layout, tr("Schriftschnitt"), parent)->addWidget(face, 1);
    addSlider(
        layout, tr("Zeilenabstand"), tr("Zeilenabstand"), -50, 50, QStringLiteral("pt"), false,
        [](const PrompterSettings& s) { return s.lineSpacing; },
        [](PrompterSettings& s, double v) { s.lineSpacing = v; });
    // The three setters stand in the order red, green, blue, which addColour relies on.
    addColour(layout, tr("Textfarbe"), tr("Textfarbe"),
        [](const PrompterSettings& s) { return RgbBinding::read(s.textRed, s.textGreen, s.textBlue); },
        { [](PrompterSettings& s, double v) { s.textRed = v; }, [](PrompterSettings& s, double v) { s.textGreen = v; },
            [](PrompterSettings& s, double v) { s.textBlue = v; } });
    addSlider(
        layout, tr("Textdeckkraft"), tr("Textdeckkraft"), 0, 1, {}, true,
        [](const PrompterSettings& s) { return s.textOpacity; },
        [](PrompterSettings& s, double v) { s.textOpacity = v; });
}

void InspectorView::fillLayout(QVBoxLayout* layout)
{
    // Kept for followTicker, which asks whether this switch is on screen.
    m_ticker = addSwitch(
        layout, tr("Horizontaler Ticker"), [](const PrompterSettings& s) { return s.layout.horizontal; },
        [](PrompterSettings& s, bool on) { s.layout.horizontal = on; });
    addPicker(
        layout, tr("Ausrichtung"), tr("Ausrichtung"),
        { { tr("Links"), QStringLiteral("left") }, { tr("Zentriert"), QStringLiteral("center") },
            { tr("Rechts"), QStringLiteral("right") }, { tr("Blocksatz"), QStringLiteral("justified") } },
        [](const PrompterSettings& s) { return QVariant(s.layout.alignment); },
        [](PrompterSettings& s, const QVariant& v) { s.layout.alignment = v.toString(); });
    addDivider(layout);
    addHeading(layout, tr("Hintergrund"));
    // The prefix keeps the object names apart, since Deckkraft and Helligkeit also title controls
    // in other sections.
    const QString background = tr("Hintergrund") + QLatin1Char('/');
    addColour(layout, background + tr("Farbe"), tr("Farbe"),
        [](const PrompterSettings& s) {
            return RgbBinding::read(s.layout.backgroundRed, s.layout.backgroundGreen, s.layout.backgroundBlue);
        },
        { [](PrompterSettings& s, double v) { s.layout.backgroundRed = v; },
            [](PrompterSettings& s, double v) { s.layout.backgroundGreen = v; },
            [](PrompterSettings& s, double v) { s.layout.backgroundBlue = v; } });
    addSlider(
        layout, background + tr("Deckkraft"), tr("Deckkraft"), 0, 1, {}, true,
        [](const PrompterSettings& s) { return s.darkness; }, [](PrompterSettings& s, double v) { s.darkness = v; });
    // Brightness has no field of its own. It is derived from the three background channels and
    // written back to them, so this slider and the colour well above change the same values and
    // follow each other.
    auto* brightness = new SettingSlider(tr("Helligkeit"), 0, 1, {}, true, layout->parentWidget());
    brightness->setObjectName(background + tr("Helligkeit"));
    connect(brightness, &SettingSlider::valueChanged, this,
        [this](double value) { setBackgroundBrightness(m_model, value); });
    m_refreshers.append([this, brightness] { brightness->setValue(backgroundBrightness(m_model.settings().layout)); });
    layout->addWidget(brightness);
    addHint(layout,
        tr("Ohne Kamera füllt die Farbe die Bühne. Mit Kamera liegt die Farbe mit dieser Deckkraft über dem "
           "Kamerabild: 0 % zeigt die Kamera pur, 100 % deckt sie ganz ab. Helligkeit hellt die Farbe auf oder "
           "dunkelt sie ab, der Farbton bleibt."));
    addDivider(layout);
    addSwitch(
        layout, tr("Text horizontal spiegeln"), [](const PrompterSettings& s) { return s.mirrorText; },
        [](PrompterSettings& s, bool on) { s.mirrorText = on; });
    addSwitch(
        layout, tr("Text vertikal spiegeln"), [](const PrompterSettings& s) { return s.flipText; },
        [](PrompterSettings& s, bool on) { s.flipText = on; });
    addDivider(layout);
    addHeading(layout, tr("Ränder"));
    const QString margins = tr("Ränder") + QLatin1Char('/');
    addSlider(
        layout, margins + tr("Links"), tr("Links"), 0, 200, QStringLiteral("pt"), false,
        [](const PrompterSettings& s) { return s.layout.marginLeft; },
        [](PrompterSettings& s, double v) { s.layout.marginLeft = v; });
    addSlider(
        layout, margins + tr("Rechts"), tr("Rechts"), 0, 200, QStringLiteral("pt"), false,
        [](const PrompterSettings& s) { return s.layout.marginRight; },
        [](PrompterSettings& s, double v) { s.layout.marginRight = v; });
    addSlider(
        layout, margins + tr("Oben"), tr("Oben"), 0, 200, QStringLiteral("pt"), false,
        [](const PrompterSettings& s) { return s.layout.marginTop; },
        [](PrompterSettings& s, double v) { s.layout.marginTop = v; });
    addSlider(
        layout, margins + tr("Unten"), tr("Unten"), 0, 200, QStringLiteral("pt"), false,
        [](const PrompterSettings& s) { return s.layout.marginBottom; },
        [](PrompterSettings& s, double v) { s.layout.marginBottom = v; });
}

// These controls work on GlassUIState rather than PrompterSettings, so the add helpers, which go
// through write, do not fit. Changes made elsewhere reach them by the ring light signals that the
// constructor connects to refresh.
void InspectorView::fillRingLight(QVBoxLayout* layout)
{
    QWidget* parent = layout->parentWidget();
    auto* show = new QCheckBox(tr("Ringlicht anzeigen"), parent);
    show->setObjectName(show->text());
    connect(show, &QCheckBox::toggled, this, [this](bool on) { m_ui.setRingLight(on); });
    layout->addWidget(show);

    auto* shapeRow = new QHBoxLayout;
    auto* shapeTitle = new QLabel(tr("Form"), parent);
    shapeTitle->setFont(sized(shapeTitle->font(), 11));
    shapeRow->addWidget(shapeTitle);
    shapeRow->addStretch(1);
    auto* shape = new GlassSegmented(
        { { QVariant(true), tr("Rund"), {} }, { QVariant(false), tr("Eckig"), {} } }, false, 26, parent);
    shape->setObjectName(tr("Form"));
    connect(
        shape, &GlassSegmented::activated, this, [this](const QVariant& tag) { m_ui.setRingLightRound(tag.toBool()); });
    shapeRow->addWidget(shape);
    layout->addLayout(shapeRow);

    const QString ring = tr("Ringlicht") + QLatin1Char('/');
    // The helper itself captures by reference because it runs only within this method; the
    // closures it connects and stores copy the member pointers, since they outlive the call.
    const auto uiSlider = [&](const QString& title, double minimum, double maximum, const QString& suffix, bool percent,
                              double (GlassUIState::*get)() const, void (GlassUIState::*set)(double)) {
        auto* slider = new SettingSlider(title, minimum, maximum, suffix, percent, parent);
        slider->setObjectName(ring + title);
        connect(slider, &SettingSlider::valueChanged, this, [this, set](double value) { (m_ui.*set)(value); });
        m_refreshers.append([this, slider, get] { slider->setValue((m_ui.*get)()); });
        layout->addWidget(slider);
    };
    uiSlider(tr("Größe"), 0.3, 2.5, {}, true, &GlassUIState::ringLightSize, &GlassUIState::setRingLightSize);
    uiSlider(tr("Breite"), 10, 300, QStringLiteral("pt"), false, &GlassUIState::ringLightWidth,
        &GlassUIState::setRingLightWidth);
    uiSlider(tr("Helligkeit"), 0.2, 1.0, {}, true, &GlassUIState::ringLightBrightness,
        &GlassUIState::setRingLightBrightness);

    auto* locked = new QCheckBox(tr("Ringlicht sperren"), parent);
    locked->setObjectName(locked->text());
    connect(locked, &QCheckBox::toggled, this, [this](bool on) { m_ui.setRingLightLocked(on); });
    layout->addWidget(locked);

    auto* centre = new QPushButton(tr("Auf die Mitte setzen"), parent);
    centre->setObjectName(centre->text());
    centre->setFont(sized(centre->font(), 11));
    centre->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Centring is no drag: it works while the ring is locked too.
    connect(centre, &QPushButton::clicked, this, [this] {
        m_ui.setRingLightX(0.5);
        m_ui.setRingLightY(0.5);
    });
    layout->addWidget(centre);
    addHint(layout,
        tr("Weißer Ring auf der Bühne, damit der Bildschirm dein Gesicht anleuchtet. Entsperrt: Ring anfassen und "
           "ziehen verschiebt ihn, der Griff an der rechten Innenkante macht ihn größer oder kleiner, auch über den "
           "Rand hinaus. Größe ist der Durchmesser im Verhältnis zur kürzeren Bühnenseite, Breite die Ringstärke. "
           "Text über dem Ring erscheint schwarz, über der Kamera bleibt er wie eingestellt."));

    // toggled fires for setChecked too, so both boxes are blocked while the stored values are put
    // in; otherwise reading the state would write it again.
    m_refreshers.append([this, show, shape, locked] {
        const QSignalBlocker a(show);
        const QSignalBlocker b(locked);
        show->setChecked(m_ui.ringLight());
        locked->setChecked(m_ui.ringLightLocked());
        shape->setSelection(QVariant(m_ui.ringLightRound()));
    });
}

void InspectorView::fillHighlight(QVBoxLayout* layout)
{
    QList<std::pair<QString, QVariant>> modes;
    // In the loop title is qualified, because inside this class the plain name finds
    // InspectorView::title first.
    for (const HighlightMode mode : kAllHighlightModes)
        modes.append({ mirovane::title(mode), rawValue(mode) });
    addPicker(
        layout, tr("Hervorhebung"), tr("Hervorhebung"), modes,
        [](const PrompterSettings& s) { return QVariant(rawValue(s.highlightMode)); },
        [](PrompterSettings& s, const QVariant& v) {
            // An unknown raw value leaves the stored mode as it is.
            if (const auto mode = highlightModeFromRaw(v.toString()))
                s.highlightMode = *mode;
        });
    addColour(layout, tr("Markierungsfarbe"), tr("Markierungsfarbe"),
        [](const PrompterSettings& s) { return RgbBinding::read(s.highlightRed, s.highlightGreen, s.highlightBlue); },
        { [](PrompterSettings& s, double v) { s.highlightRed = v; },
            [](PrompterSettings& s, double v) { s.highlightGreen = v; },
            [](PrompterSettings& s, double v) { s.highlightBlue = v; } });
    addSlider(
        layout, tr("Hervorhebung") + QStringLiteral("/") + tr("Deckkraft"), tr("Deckkraft"), 0, 1, {}, true,
        [](const PrompterSettings& s) { return s.highlightOpacity; },
        [](PrompterSettings& s, double v) { s.highlightOpacity = v; });
    addHint(layout,
        tr("Einzelnes Wort markiert das zuletzt zugeordnete Wort. Im Kombimodus bleibt der erreichte "
           "Lesefortschritt dezenter sichtbar."));
}

void InspectorView::fillReading(QVBoxLayout* layout)
{
    addSlider(
        layout, tr("Leseposition"), tr("Leseposition"), 0.2, 0.7, {}, true,
        [](const PrompterSettings& s) { return s.readingPosition; },
        [](PrompterSettings& s, double v) { s.readingPosition = v; });
    addHint(
        layout, tr("Position der Lesemarke von oben. Am linken Rand der Lesekarte lässt sie sich auch direkt ziehen."));
    // The entries hold whole seconds, with 0 for no countdown. A stored 7 would match none of them
    // and leave the box blank.
    addPicker(
        layout, tr("Start-Countdown"), tr("Start-Countdown"),
        { { tr("Aus"), 0 }, { tr("3 Sekunden"), 3 }, { tr("5 Sekunden"), 5 }, { tr("10 Sekunden"), 10 } },
        [](const PrompterSettings& s) { return QVariant(s.countdownSeconds); },
        [](PrompterSettings& s, const QVariant& v) { s.countdownSeconds = v.toInt(); });
}

// Adds a title and the current value above a slider. Dragging writes the value at each new
// position; the label is set by the refresher and not by the slider, so it shows what is stored,
// wherever the change came from. One step is a thousandth of the range, which is 0.1 for 20 to
// 120.
void InspectorView::addBigSlider(QVBoxLayout* layout, const QString& title, double minimum, double maximum,
    const QString& suffix, bool percent, Getter get, Setter set)
{
    auto* box = new QWidget(layout->parentWidget());
    auto* stack = new QVBoxLayout(box);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);
    auto* row = new QHBoxLayout;
    auto* name = new QLabel(title, box);
    name->setFont(sized(name->font(), 12, QFont::Medium));
    auto* value = new QLabel(box);
    value->setObjectName(title + QStringLiteral("/value"));
    value->setFont(sized(value->font(), 12));
    setTextColour(value, MirovaneTheme::muted());
    row->addWidget(name);
    row->addStretch(1);
    row->addWidget(value);
    stack->addLayout(row);
    auto* slider = new QSlider(Qt::Horizontal, box);
    slider->setObjectName(title);
    slider->setRange(0, kPositions);
    slider->setAccessibleName(title);
    stack->addWidget(slider);
    layout->addWidget(box);
    connect(slider, &QSlider::valueChanged, this, [this, set, minimum, maximum](int position) {
        const double v = valueAt(position, minimum, maximum);
        write([&](PrompterSettings& s) { set(s, v); });
    });
    m_refreshers.append([this, slider, value, get, minimum, maximum, suffix, percent] {
        const double current = get(m_model.settings());
        value->setText(bigValueText(current, suffix, percent));
        // A stored value between two positions keeps its place: only the knob is rounded.
        const int position = positionFor(current, minimum, maximum);
        // While the knob is held, it stays under the pointer. The blocker matters because the
        // position is rounded: a speed of 100 sits at position 333, and an unblocked setValue
        // would write 99.9 over it.
        if (slider->value() != position && !slider->isSliderDown()) {
            const QSignalBlocker blocker(slider);
            slider->setValue(position);
        }
    });
}

// The name identifies the control and the title is displayed; they differ where titles repeat, as
// with "Ränder/Links" and "Links". The slider is returned so that a caller can enable or disable
// it.
QWidget* InspectorView::addSlider(QVBoxLayout* layout, const QString& name, const QString& title, double minimum,
    double maximum, const QString& suffix, bool percent, Getter get, Setter set)
{
    auto* slider = new SettingSlider(title, minimum, maximum, suffix, percent, layout->parentWidget());
    slider->setObjectName(name);
    connect(slider, &SettingSlider::valueChanged, this,
        [this, set](double value) { write([&](PrompterSettings& s) { set(s, value); }); });
    m_refreshers.append([this, slider, get] { slider->setValue(get(m_model.settings())); });
    layout->addWidget(slider);
    return slider;
}

// Adds a checkbox bound to one yes/no setting. As toggled also fires when code changes the box,
// the refresher blocks signals; without that, taking over a stored value would write the settings
// again from within a refresh.
QCheckBox* InspectorView::addSwitch(QVBoxLayout* layout, const QString& title,
    std::function<bool(const PrompterSettings&)> get, std::function<void(PrompterSettings&, bool)> set)
{
    auto* toggle = new QCheckBox(title, layout->parentWidget());
    toggle->setObjectName(title);
    // The small control size.
    toggle->setFont(sized(toggle->font(), 11));
    // A long title must not widen the column past its 320 points.
    toggle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    connect(
        toggle, &QCheckBox::toggled, this, [this, set](bool on) { write([&](PrompterSettings& s) { set(s, on); }); });
    m_refreshers.append([this, toggle, get] {
        const QSignalBlocker blocker(toggle);
        toggle->setChecked(get(m_model.settings()));
    });
    layout->addWidget(toggle);
    return toggle;
}

// Adds a combo box whose entries pair a displayed text with a stored value. The getter must return
// the same kind of value as the entries hold, a string for the alignment or a number for the
// countdown, as findData compares the two.
void InspectorView::addPicker(QVBoxLayout* layout, const QString& name, const QString& title,
    const QList<std::pair<QString, QVariant>>& items, std::function<QVariant(const PrompterSettings&)> get,
    std::function<void(PrompterSettings&, const QVariant&)> set)
{
    QHBoxLayout* row = titledRow(layout, title, layout->parentWidget());
    auto* picker = new QComboBox(layout->parentWidget());
    picker->setObjectName(name);
    picker->setAccessibleName(title);
    for (const auto& [shown, stored] : items)
        picker->addItem(shown, stored);
    row->addWidget(picker);
    // activated reports a choice by the user and not an index set by code, so the refresher cannot
    // start a write.
    connect(picker, &QComboBox::activated, this, [this, picker, set](int index) {
        const QVariant stored = picker->itemData(index);
        write([&](PrompterSettings& s) { set(s, stored); });
    });
    m_refreshers.append([this, picker, get] {
        const QSignalBlocker blocker(picker);
        // A stored value that is no item shows no item.
        picker->setCurrentIndex(picker->findData(get(m_model.settings())));
    });
}

// Adds a colour well bound to three separate channels. A colour picked in the dialog is applied
// while the dialog is still open, so the settings follow the selection; accepting applies the
// final colour and cancelling puts the earlier one back.
void InspectorView::addColour(QVBoxLayout* layout, const QString& name, const QString& title,
    std::function<QColor(const PrompterSettings&)> get,
    std::array<std::function<void(PrompterSettings&, double)>, 3> set)
{
    QHBoxLayout* row = titledRow(layout, title, layout->parentWidget());
    auto* well = new ColourWell(layout->parentWidget());
    well->setObjectName(name);
    well->setAccessibleName(title);
    row->addWidget(well);
    // The channels go to the settings one by one, in three updates. The closure copies the setters
    // because the dialog calls it long after addColour has returned.
    const auto apply = [this, set](const QColor& colour) {
        RgbBinding::write(
            colour, [&](double v) { write([&](PrompterSettings& s) { set[0](s, v); }); },
            [&](double v) { write([&](PrompterSettings& s) { set[1](s, v); }); },
            [&](double v) { write([&](PrompterSettings& s) { set[2](s, v); }); });
    };
    connect(well, &QAbstractButton::clicked, this, [this, well, title, apply] {
        // The starting colour goes in through the constructor, before anything is connected, so
        // opening the dialog writes nothing.
        auto* dialog = new QColorDialog(well->colour(), this);
        dialog->setWindowTitle(title);
        dialog->setOption(QColorDialog::DontUseNativeDialog);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // Taken before the first live change: the refresher gives the well whatever colour is
        // stored, so on cancelling the well no longer knows the old one.
        const QColor before = well->colour();
        connect(dialog, &QColorDialog::currentColorChanged, this, apply);
        connect(dialog, &QColorDialog::colorSelected, this, apply);
        connect(dialog, &QDialog::rejected, this, [apply, before] { apply(before); });
        // open returns at once, which is why the results arrive by signals and the dialog deletes
        // itself on closing.
        dialog->open();
    });
    m_refreshers.append([this, well, get] { well->setColour(get(m_model.settings())); });
}

void InspectorView::addHint(QVBoxLayout* layout, const QString& text)
{
    layout->addWidget(new HelpHint(text, layout->parentWidget()));
}

void InspectorView::addHeading(QVBoxLayout* layout, const QString& text)
{
    auto* heading = new QLabel(text, layout->parentWidget());
    heading->setFont(sized(heading->font(), 12, QFont::Medium));
    layout->addWidget(heading);
}

void InspectorView::addDivider(QVBoxLayout* layout)
{
    auto* line = new QFrame(layout->parentWidget());
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 30); border: none;"));
    layout->addWidget(line);
}

// The common way to the settings for the controls made by the add helpers. It refreshes nothing
// itself: the controls are updated when the model reports libraryChanged.
void InspectorView::write(const std::function<void(PrompterSettings&)>& change)
{
    m_model.updateSettings(change);
}

// Shows the view for the current tab. The text tab is only hidden, because m_refreshers and
// m_sections hold pointers into it, while the notch and speech views are deleted on a switch and
// built anew, so their widgets start fresh.
void InspectorView::showTab()
{
    const InspectorTab tab = m_ui.inspectorTab();
    // The speech tab has no segment of its own: with it neither segment is selected.
    m_tabs->setSelection(tab == InspectorTab::speech ? QVariant() : QVariant::fromValue(int(tab)));
    delete m_otherTab;
    m_textTab->setVisible(tab == InspectorTab::text);
    if (tab == InspectorTab::text) {
        m_content = m_textTab;
        return;
    }
    QWidget* body = m_textTab->parentWidget();
    if (tab == InspectorTab::notch) {
        m_otherTab = new NotchOptionsView(m_model, body);
    } else {
        // The cast gives null when there is no voice control or when it is of another kind; the
        // view is built in either case.
        m_otherTab = new SpeechOptionsView(m_model, dynamic_cast<VoiceController*>(m_voice), body);
    }
    m_tabLayout->insertWidget(0, m_otherTab);
    m_otherTab->show();
    m_content = m_otherTab;
}

// Runs for hidden controls too, so a section or the text tab is up to date when it comes back into
// view.
void InspectorView::refresh()
{
    for (const auto& refresher : std::as_const(m_refreshers))
        refresher();
}

// Resets the view when the column goes from shown to hidden; its return needs no work. Afterwards
// typography alone is open, and a notch or speech view has been built afresh. The selected tab
// itself stays.
void InspectorView::followColumn()
{
    const bool shown = m_model.settings().rightPanelVisible;
    if (shown == m_columnShown)
        return;
    m_columnShown = shown;
    if (shown)
        return;
    // A hidden column ends this view's state: it comes back as a new inspector would.
    for (const auto& [section, made] : m_sections) {
        const bool open = section == Section::typography;
        if (open)
            m_expanded.insert(section);
        else
            m_expanded.erase(section);
        made->setOpen(open, false);
    }
    if (m_ui.inspectorTab() != InspectorTab::text)
        showTab();
}

// Resets the model when the ticker setting flips while its switch is on screen; a collapsed
// section or another tab counts as off screen. m_horizontal is stored before the reset, so a
// libraryChanged raised by it stops at the comparison. It is stored for a hidden switch as well,
// so that a later signal does not act on an old flip.
void InspectorView::followTicker()
{
    const bool horizontal = m_model.settings().layout.horizontal;
    if (horizontal == m_horizontal)
        return;
    m_horizontal = horizontal;
    // Only while the switch is on screen, and whoever changed the field.
    if (m_ticker && m_ticker->isVisible())
        m_model.reset();
}

} // namespace mirovane
