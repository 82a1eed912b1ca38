/*
 * Builds a window with the glass controls in many fixed states and either runs it or saves it as a
 * PNG. runIfRequested() reads the arguments and calls create(), which makes the backdrop and fills
 * it by calling column() twice. The two columns have the same content and share the same defaults;
 * apart from the title, they differ in the accessibility settings attached to them afterwards. The
 * backdrop holds the defaults that the hints observe, so the order in which it is torn down
 * matters.
 */
#include "shell/glass/glass_gallery.h"

#include "app/mirovane_theme.h"
#include "platform/accessibility/fixed_accessibility_settings.h"
#include "platform/defaults/defaults.h"
#include "platform/defaults/defaults_observers.h"
#include "shell/glass/glass_chip.h"
#include "shell/glass/glass_environment.h"
#include "shell/glass/glass_group.h"
#include "shell/glass/glass_icon_button.h"
#include "shell/glass/glass_panel.h"
#include "shell/glass/glass_segmented.h"
#include "shell/glass/help_hint.h"
#include "shell/glass/large_level_meter.h"
#include "shell/glass/level_bars.h"
#include "shell/glass/setting_slider.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>
#include <cstdio>

namespace mirovane {

namespace {

// Defaults that live only as long as the gallery.
class MemoryDefaults final : public platform::Defaults {
public:
    platform::DefaultsValue value(const QString& key) const override { return m_values.value(key); }
    void set(const QString& key, const platform::DefaultsValue& value) override
    {
        // Storing an absent value counts as a removal, so the map holds no absent entries.
        if (value.isAbsent()) {
            remove(key);
            return;
        }
        // Setting the value a key already has ends here, so observers hear only of real changes.
        if (m_values.value(key) == value)
            return;
        // Stored before the notification, so an observer that reads the key back gets the new
        // value.
        m_values.insert(key, value);
        m_observers.notify(key);
    }
    void remove(const QString& key) override
    {
        // remove() returns how many entries it took out, so a key that was not there notifies
        // nobody.
        if (m_values.remove(key) > 0)
            m_observers.notify(key);
    }
    ObserverId observe(const QString& key, std::function<void()> changed) override
    {
        return m_observers.add(key, std::move(changed));
    }
    void unobserve(ObserverId id) override { m_observers.remove(id); }

private:
    QMap<QString, platform::DefaultsValue> m_values;
    platform::DefaultsObservers m_observers;
};

const QStringList& symbolNames()
{
    static const QStringList names = { "sidebar.left", "sidebar.right", "text.alignleft", "eye.slash",
        "square.and.pencil", "arrow.up.left.and.arrow.down.right", "gearshape", "video.fill", "video.slash", "mic.fill",
        "mic.slash.fill", "waveform", "waveform.slash", "chevron.up", "chevron.down", "chevron.up.chevron.down",
        "play.fill", "pause.fill", "stop.fill", "record.circle", "xmark", "folder", "slider.horizontal.3",
        "info.circle", "text.bubble" };
    return names;
}

// A dark stage with prompter lines, so that the glass shows what it lies over.
class StageBackdrop : public QWidget {
public:
    // hintsOn stays empty, so its hints follow what an absent key means to them, while hintsOff
    // holds an explicit false.
    StageBackdrop() { hintsOff.set(HelpHint::key, false); }
    // The hints unobserve the defaults when they go, so they go first.
    ~StageBackdrop() override { qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly)); }

    // Members are destroyed after the destructor's body but before QWidget's own destructor, which
    // would otherwise be what deletes the children. That is why the body deletes them itself.
    MemoryDefaults hintsOn;
    MemoryDefaults hintsOff;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QLinearGradient sky(0, 0, width(), height());
        sky.setColorAt(0, QColor(0x1b, 0x25, 0x3a));
        sky.setColorAt(0.5, QColor(0x3a, 0x2a, 0x44));
        sky.setColorAt(1, QColor(0x10, 0x3a, 0x42));
        painter.fillRect(rect(), sky);
        QFont font = this->font();
        font.setPixelSize(46);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        const QStringList lines = { QStringLiteral("Guten Abend, meine Damen und Herren."),
            QStringLiteral("Heute sprechen wir über das Licht,"),
            QStringLiteral("das durch Glas fällt und sich bricht."),
            QStringLiteral("Jede Zeile rollt langsam nach oben,"),
            QStringLiteral("und der Blick bleibt bei der Kamera.") };
        // Baselines start at 120 and move down 74 a line. Both loops test y, so the five lines
        // repeat and can stop in the middle of a pass: a height of 600 gets baselines 120 to 564,
        // which is one full pass and two lines of the next.
        int y = 120;
        for (int pass = 0; y < height(); ++pass) {
            for (int index = 0; index < lines.size() && y < height(); ++index, y += 74) {
                // Only the second line of the first pass, at baseline 194, is fully white. The bar
                // drawn last, from 184 to 187, runs across it.
                painter.setPen(index == 1 && pass == 0 ? QColor(255, 255, 255) : QColor(255, 255, 255, 120));
                painter.drawText(QPointF(40, y), lines[index]);
            }
        }
        painter.fillRect(QRectF(0, 184, width(), 3), QColor(255, 196, 0, 160));
    }
};

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, MirovaneTheme::muted());
    label->setPalette(palette);
    QFont font = label->font();
    font.setPixelSize(11);
    label->setFont(font);
    return label;
}

QLabel* chipText(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(12);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    // The padding sits on the label because GlassChip adds none and chip() sets its layout's
    // margins to zero.
    label->setContentsMargins(12, 6, 12, 6);
    return label;
}

// Puts the widgets side by side in a new container and becomes their parent, so callers may make
// them without one. `stretching` is the index of the widget that takes the spare width; when it is
// negative, a stretch at the end takes it and the widgets stay together at the left.
QWidget* row(QWidget* parent, const QList<QWidget*>& widgets, int spacing = 8, int stretching = -1)
{
    auto* line = new QWidget(parent);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (int index = 0; index < widgets.size(); ++index) {
        widgets[index]->setParent(line);
        // The stretching widget gets no alignment and so fills the row's height too; the others
        // keep their own height and are centred.
        layout->addWidget(
            widgets[index], index == stretching ? 1 : 0, index == stretching ? Qt::Alignment() : Qt::AlignVCenter);
    }
    if (stretching < 0)
        layout->addStretch(1);
    return line;
}

GlassChip* chip(const QString& text, bool active, bool enabled, QWidget* parent)
{
    auto* made = new GlassChip(active, true, parent);
    auto* layout = new QHBoxLayout(made);
    layout->setContentsMargins(0, 0, 0, 0);
    // The label becomes the chip's child, so disabling the chip below disables the label with it.
    layout->addWidget(chipText(text, made));
    made->setEnabled(enabled);
    return made;
}

// The second and third items share the tag "top", so that selection marks two segments at once,
// while a tag that no item carries, such as "none", marks nothing. The third item has no symbol,
// so the icon-only form also meets an item with only a title.
GlassSegmented* segmented(const QVariant& selection, bool iconOnly, bool enabled, QWidget* parent)
{
    const QList<GlassSegmented::Item> items = {
        { QStringLiteral("bottom"), QStringLiteral("Unten"), QStringLiteral("chevron.down") },
        { QStringLiteral("top"), QStringLiteral("Oben"), QStringLiteral("chevron.up") },
        { QStringLiteral("top"), QStringLiteral("Auch oben"), {} },
        { QStringLiteral("side"), QStringLiteral("Seite"), QStringLiteral("sidebar.left") },
    };
    auto* made = new GlassSegmented(items, iconOnly, 30, parent);
    made->setSelection(selection);
    made->setEnabled(enabled);
    return made;
}

// One meter reading, passed on to setLevels() as it stands. `name` holds UTF-8 with a true minus
// sign, so it has to go through QString::fromUtf8().
struct Level {
    double peak;
    double hold;
    bool clipping;
    bool active;
    const char* name;
};

// column() picks entries 0, 3 and 6 by position for the full-size meters. Reordering the list
// changes which levels those show, and a list of fewer than seven would be indexed past its end.
const QList<Level>& levels()
{
    static const QList<Level> all = {
        { -90, -90, true, false, "aus" },
        { -60, -60, false, true, "−60" },
        { -48, -40, false, true, "−48" },
        { -30, -20, false, true, "−30" },
        { -12, -6, false, true, "−12" },
        { -3, -1, false, true, "−3" },
        { 0, 0, true, true, "0 Clip" },
    };
    return all;
}

// Builds one panel with the whole set of controls, section by section from top to bottom. `on` and
// `off` are handed to the hints by address and must outlive the panel. Nothing here chooses the
// accessibility look: create() attaches the settings to the returned panel, and its pieces find
// them by climbing their parents.
QWidget* column(const QString& title, platform::Defaults& on, platform::Defaults& off, QWidget* parent)
{
    auto* panel = new GlassPanel(20, parent);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(10);
    auto* heading = new QLabel(title, panel);
    QFont headingFont = heading->font();
    headingFont.setPixelSize(15);
    headingFont.setWeight(QFont::DemiBold);
    heading->setFont(headingFont);
    layout->addWidget(heading);

    layout->addWidget(caption(QStringLiteral("GlassChip: aus, aktiv, deaktiviert, aktiv deaktiviert"), panel));
    layout->addWidget(row(panel,
        { chip(QStringLiteral("Kamera"), false, true, nullptr), chip(QStringLiteral("Mikrofon"), true, true, nullptr),
            chip(QStringLiteral("Aus"), false, false, nullptr), chip(QStringLiteral("Aktiv"), true, false, nullptr) }));

    auto* tinted = new GlassPanel(14, panel);
    QColor tint = MirovaneTheme::blue();
    tint.setAlphaF(0.25f);
    tinted->setTint(tint);
    // These panels have no content to give them a size, so each is fixed at 120 by 36.
    tinted->setFixedSize(120, 36);
    auto* plain = new GlassPanel(14, panel);
    plain->setFixedSize(120, 36);
    auto* disabledPanel = new GlassPanel(14, panel);
    disabledPanel->setFixedSize(120, 36);
    disabledPanel->setEnabled(false);
    layout->addWidget(caption(QStringLiteral("GlassPanel: schlicht, getönt, deaktiviert"), panel));
    auto* panels = row(panel, { plain, tinted, disabledPanel }, 22);
    // These are the container's own margins, on top of the zero margins row() gave its layout;
    // they leave 4 above the panels and 14 below.
    panels->setContentsMargins(0, 4, 0, 14);
    layout->addWidget(panels);

    layout->addWidget(
        caption(QStringLiteral("GlassSegmented: keine, eine, zwei gleiche Auswahl; nur Symbole; aus"), panel));
    layout->addWidget(segmented(QStringLiteral("none"), false, true, panel));
    layout->addWidget(segmented(QStringLiteral("bottom"), false, true, panel));
    layout->addWidget(segmented(QStringLiteral("top"), false, true, panel));
    layout->addWidget(row(panel,
        { segmented(QStringLiteral("side"), true, true, nullptr),
            segmented(QStringLiteral("bottom"), true, false, nullptr) }));

    layout->addWidget(
        caption(QStringLiteral("GlassIconButton: schlicht, hervorgehoben, Ring, Symbolfarbe, aus"), panel));
    // The two spacings are separate values: GlassGroup only stores its 8, and the layout's 8 is
    // what keeps the buttons apart.
    auto* group = new GlassGroup(8, panel);
    auto* groupLayout = new QHBoxLayout(group);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    groupLayout->setSpacing(8);
    auto addButton = [&](GlassIconButton* button) { groupLayout->addWidget(button); };
    addButton(new GlassIconButton(QStringLiteral("gearshape"), QStringLiteral("Einstellungen"), 32, group));
    auto* prominent = new GlassIconButton(QStringLiteral("play.fill"), QStringLiteral("Abspielen"), 44, group);
    // A prominent surface is filled with its tint, which is an invalid colour until it is set, so
    // these two calls belong together.
    prominent->setProminent(true);
    prominent->setTint(MirovaneTheme::blue());
    addButton(prominent);
    auto* ringed = new GlassIconButton(QStringLiteral("record.circle"), QStringLiteral("Aufnahme"), 44, group);
    // With neither prominence nor an icon tint, the ring's colour is used for the symbol as well.
    ringed->setRing(QColor(0xff, 0x45, 0x3a));
    addButton(ringed);
    auto* iconTinted = new GlassIconButton(QStringLiteral("mic.fill"), QStringLiteral("Mikrofon"), 32, group);
    // Colours the symbol alone; the surface keeps its plain fill and border.
    iconTinted->setIconTint(MirovaneTheme::blue());
    addButton(iconTinted);
    auto* disabled = new GlassIconButton(QStringLiteral("stop.fill"), QStringLiteral("Stopp"), 32, group);
    disabled->setEnabled(false);
    addButton(disabled);
    auto* disabledProminent = new GlassIconButton(QStringLiteral("pause.fill"), QStringLiteral("Pause"), 44, group);
    disabledProminent->setProminent(true);
    disabledProminent->setTint(MirovaneTheme::blue());
    disabledProminent->setEnabled(false);
    addButton(disabledProminent);
    // Takes the spare width, so the buttons stay together at the left.
    groupLayout->addStretch(1);
    layout->addWidget(group);

    layout->addWidget(caption(QStringLiteral("Symbole"), panel));
    auto* symbols = new QWidget(panel);
    auto* grid = new QGridLayout(symbols);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(6);
    // Thirteen buttons to a row: the 25 names fill row 0 with indices 0 to 12 and row 1 with 13 to
    // 24, so index 13 lands at row 1, column 0. The name doubles as the label, so the tooltip
    // tells which symbol it is.
    for (int index = 0; index < symbolNames().size(); ++index)
        grid->addWidget(
            new GlassIconButton(symbolNames()[index], symbolNames()[index], 28, symbols), index / 13, index % 13);
    layout->addWidget(symbols, 0, Qt::AlignLeft);

    layout->addWidget(caption(QStringLiteral("SettingSlider und HelpHint (an, aus)"), panel));
    auto* percent = new SettingSlider(QStringLiteral("Deckkraft des Hintergrunds"), 0, 1, {}, true, panel);
    percent->setValue(0.5);
    auto* points = new SettingSlider(QStringLiteral("Schriftgröße"), 8, 96, QStringLiteral("pt"), false, panel);
    points->setValue(12.5);
    auto* offSlider = new SettingSlider(QStringLiteral("Abstand"), 0, 4, QStringLiteral("Zeilen"), false, panel);
    offSlider->setValue(1.2);
    offSlider->setEnabled(false);
    // Index 0 stretches, so the slider takes the width and the hint sits at the right end of the
    // row.
    layout->addWidget(
        row(panel, { percent, new HelpHint(QStringLiteral("Hinweise an: sichtbar"), &on, nullptr) }, 8, 0));
    layout->addWidget(
        row(panel, { points, new HelpHint(QStringLiteral("Hinweise aus: verborgen"), &off, nullptr) }, 8, 0));
    layout->addWidget(offSlider);

    layout->addWidget(
        caption(QStringLiteral("LevelBars und LargeLevelMeter: aus, −60 … 0 dBFS mit Halten und Clip"), panel));
    auto* meters = new QWidget(panel);
    auto* meterGrid = new QGridLayout(meters);
    meterGrid->setContentsMargins(0, 0, 0, 0);
    meterGrid->setHorizontalSpacing(12);
    meterGrid->setVerticalSpacing(4);
    // Both loops below share this counter: the seven levels take rows 0 to 6 and the full-size
    // meters go on at 7, 8 and 9. Starting again at 0 would lay them over the first rows.
    int line = 0;
    for (const Level& level : levels()) {
        meterGrid->addWidget(caption(QString::fromUtf8(level.name), meters), line, 0);
        auto* bars = new LevelBars(meters);
        bars->setLevels(level.peak, level.hold, level.clipping, level.active);
        meterGrid->addWidget(bars, line, 1);
        auto* compact = new LargeLevelMeter(true, meters);
        compact->setFixedWidth(150);
        compact->setLevels(level.peak, level.hold, level.clipping, level.active);
        meterGrid->addWidget(compact, line, 2);
        ++line;
    }
    for (const Level& level : { levels()[0], levels()[3], levels()[6] }) {
        auto* full = new LargeLevelMeter(false, meters);
        full->setFixedWidth(320);
        full->setLevels(level.peak, level.hold, level.clipping, level.active);
        meterGrid->addWidget(caption(QString::fromUtf8(level.name), meters), line, 0);
        // Spans columns 1 and 2, as one full-size meter takes the place of both the bars and the
        // compact meter.
        meterGrid->addWidget(full, line, 1, 1, 2);
        ++line;
    }
    layout->addWidget(meters, 0, Qt::AlignLeft);
    // Spare height gathers at the bottom instead of spreading between the sections.
    layout->addStretch(1);
    return panel;
}

} // namespace

// The window has no parent, so it belongs to the caller. Closing it deletes it through
// WA_DeleteOnClose; a caller that never closes it has to delete it, as the picture branch below
// does. It must therefore live on the heap and not be used after it was closed.
QWidget* GlassGallery::create()
{
    auto* window = new StageBackdrop;
    window->setWindowTitle(QStringLiteral("Mirovane – Glas-Galerie"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    // As children of the window that are not widgets, both settings objects are passed over by the
    // backdrop's destructor and go later, with the QObject base. So they outlive the two columns
    // that point to them.
    auto* normal = new platform::FixedAccessibilitySettings(false, false, window);
    auto* solid = new platform::FixedAccessibilitySettings(false, true, window);
    auto* layout = new QHBoxLayout(window);
    layout->setContentsMargins(40, 36, 40, 44);
    layout->setSpacing(48);
    QWidget* left = column(QStringLiteral("Transparenz reduzieren: aus"), window->hintsOn, window->hintsOff, window);
    QWidget* right = column(QStringLiteral("Transparenz reduzieren: an"), window->hintsOn, window->hintsOff, window);
    GlassEnvironment::setAccessibility(left, normal);
    GlassEnvironment::setAccessibility(right, solid);
    layout->addWidget(left);
    layout->addWidget(right);
    return window;
}

std::optional<int> GlassGallery::runIfRequested(const QStringList& arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--gallery"));
    if (at < 0)
        return std::nullopt;
    // The argument right after the flag is taken as the file name, whatever it is. With { "app",
    // "--gallery", "a.png" } the flag is at 1 and 2 < 3, so the file is "a.png"; with the flag
    // last, the name stays empty and the window opens.
    const QString file = at + 1 < arguments.size() ? arguments[at + 1] : QString();
    QWidget* window = create();
    if (file.isEmpty()) {
        window->show();
        // Returns when the event loop ends. The window is not deleted here, since closing it does
        // that.
        return QApplication::exec();
    }
    window->adjustSize();
    // adjustSize() limits a top-level window to a part of the screen, so the full size hint is set
    // afterwards; otherwise a small screen could squeeze the picture.
    window->resize(window->sizeHint());
    window->ensurePolished();
    // Lets show() do its usual polishing and layout without a window appearing. It has to be set
    // before show().
    window->setAttribute(Qt::WA_DontShowOnScreen);
    window->show();
    // Handles the events posted so far, so that pending layout work is done before the picture is
    // taken.
    QApplication::processEvents();
    const QPixmap picture = window->grab();
    // The format is given, so the file is a PNG whatever its extension.
    const bool saved = picture.save(file, "PNG");
    // The picture is independent of the window, so the window can go before the result is checked,
    // and both outcomes free it.
    delete window;
    if (!saved) {
        std::fprintf(stderr, "mirovane: could not write %s\n", qPrintable(file));
        return 1;
    }
    return 0;
}

} // namespace mirovane
