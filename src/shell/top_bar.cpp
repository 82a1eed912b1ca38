/*
 * Builds the bar's row of buttons and title, and keeps their look in step with the model and the
 * UI state. Clicks change the settings or UI state, or leave as signals for full screen and
 * settings; the buttons' appearance is set in refresh() alone, which runs once at construction and
 * then on the three change signals connected there.
 */
#include "shell/top_bar.h"

#include "app/app_model.h"
#include "app/glass_ui_state.h"
#include "app/mirovane_theme.h"
#include "shell/glass/glass_icon_button.h"
#include "shell/plain_symbol_button.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace mirovane {

namespace {
// Sizes in pixels rather than points keep the text in proportion to the fixed pixel heights used
// here, such as 11 in a title 14 high.
QFont pixelFont(int pixels, QFont::Weight weight)
{
    QFont font;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}
} // namespace

TopBar::TopBar(AppModel& model, GlassUIState& ui, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_ui(ui)
{
    setObjectName(QStringLiteral("topBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 6);
    row->setSpacing(10);
    const auto make = [this](const QString& symbol, const QString& label) {
        auto* button = new GlassIconButton(symbol, label, 30, this);
        button->setTint(MirovaneTheme::blue());
        return button;
    };
    row->addSpacing(70 - 10); // clear of the window manager's buttons
    m_scripts = make(QStringLiteral("sidebar.left"), tr("Skripte"));
    row->addWidget(m_scripts);

    auto* titles = new QWidget(this);
    auto* column = new QVBoxLayout(titles);
    column->setContentsMargins(4, 0, 0, 0);
    column->setSpacing(1);
    auto* name = new QLabel(QStringLiteral("Mirovane"), titles);
    name->setFont(pixelFont(12, QFont::DemiBold));
    name->setStyleSheet(QStringLiteral("color: white;"));
    m_title = new FixedText(pixelFont(11, QFont::Normal), MirovaneTheme::muted(), titles);
    // The fixed size keeps a long script title from pushing the buttons along the row.
    m_title->setFixedSize(320, 14);
    column->addWidget(name);
    column->addWidget(m_title);
    row->addWidget(titles);
    // Takes up the spare width, so the buttons added after it sit at the right end.
    row->addStretch(1);

    m_text = make(QStringLiteral("text.alignleft"), tr("Lauftext ausblenden"));
    m_edit = make(QStringLiteral("square.and.pencil"), tr("Skript bearbeiten"));
    m_inspector = make(QStringLiteral("sidebar.right"), tr("Inspector ein-/ausblenden"));
    m_fullScreen = make(QStringLiteral("arrow.up.left.and.arrow.down.right"), tr("Vollbild"));
    m_settings = make(QStringLiteral("gearshape"), tr("Einstellungen"));
    for (GlassIconButton* button :
        { m_text.data(), m_edit.data(), m_inspector.data(), m_fullScreen.data(), m_settings.data() })
        row->addWidget(button);

    connect(m_scripts, &QAbstractButton::clicked, this,
        [this] { m_model.updateSettings([](PrompterSettings& s) { s.leftPanelVisible = !s.leftPanelVisible; }); });
    connect(m_inspector, &QAbstractButton::clicked, this,
        [this] { m_model.updateSettings([](PrompterSettings& s) { s.rightPanelVisible = !s.rightPanelVisible; }); });
    // The UI state writes "prompterVisible" to the user defaults itself.
    connect(m_text, &QAbstractButton::clicked, this, [this] { m_ui.setPrompterVisible(!m_ui.prompterVisible()); });
    // selectedIndex() is tested for presence, not value, so a script at index 0 counts as
    // selected. Without a selection a click leaves the editing state alone.
    connect(m_edit, &QAbstractButton::clicked, this, [this] {
        if (m_model.selectedIndex())
            m_ui.setEditing(!m_ui.editing());
    });
    connect(m_fullScreen, &QAbstractButton::clicked, this, &TopBar::fullScreenRequested);
    connect(m_settings, &QAbstractButton::clicked, this, &TopBar::settingsRequested);

    connect(&m_model, &AppModel::libraryChanged, this, &TopBar::refresh);
    connect(&m_ui, &GlassUIState::prompterVisibleChanged, this, &TopBar::refresh);
    connect(&m_ui, &GlassUIState::editingChanged, this, &TopBar::refresh);
    // The margins take 10 above and 6 below, which leaves 30 for the row.
    setFixedHeight(46);
    // Must come after every button and the title exist, since refresh() dereferences them all
    // without a check.
    refresh();
}

// Compares names exactly, including case, and returns null for an unknown one.
GlassIconButton* TopBar::button(const QString& name) const
{
    const std::pair<const char*, GlassIconButton*> buttons[] = {
        { "scripts", m_scripts },
        { "text", m_text },
        { "edit", m_edit },
        { "inspector", m_inspector },
        { "fullscreen", m_fullScreen },
        { "settings", m_settings },
    };
    for (const auto& [key, button] : buttons)
        if (name == QLatin1String(key))
            return button;
    return nullptr;
}

// Reads back the text on display, so with no script selected it returns the translated "Kein Text"
// rather than an empty string.
QString TopBar::subtitle() const
{
    return m_title->text();
}

// Sets every state from scratch instead of tracking what changed, so any of the connected signals
// can call it, in any order and repeatedly.
void TopBar::refresh()
{
    const PrompterSettings& settings = m_model.settings();
    m_scripts->setProminent(settings.leftPanelVisible);
    m_inspector->setProminent(settings.rightPanelVisible);
    const bool visible = m_ui.prompterVisible();
    // The symbol shows the present state while the label names what the next click does. Unlike
    // the other switches, this one is prominent when its subject is hidden, which marks the
    // unusual state.
    m_text->setSymbol(visible ? QStringLiteral("text.alignleft") : QStringLiteral("eye.slash"));
    m_text->setLabel(visible ? tr("Lauftext ausblenden") : tr("Lauftext einblenden"));
    m_text->setProminent(!visible);
    m_edit->setLabel(m_ui.editing() ? tr("Bearbeiten beenden") : tr("Skript bearbeiten"));
    m_edit->setProminent(m_ui.editing());
    m_edit->setEnabled(m_model.selectedIndex().has_value());
    m_title->setText(m_model.selectedIndex() ? m_model.title() : tr("Kein Text"));
}

void TopBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Fades from black at alpha 89, about 35 percent, to fully transparent at the bottom edge, so
    // the bar ends without a hard line.
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0, QColor(0, 0, 0, 89));
    shade.setColorAt(1, QColor(0, 0, 0, 0));
    painter.fillRect(rect(), shade);
}

void TopBar::mousePressEvent(QMouseEvent* event)
{
    // Only presses that no button took arrive here: the empty bar moves the window.
    if (event->button() == Qt::LeftButton && window()->windowHandle())
        window()->windowHandle()->startSystemMove();
    QWidget::mousePressEvent(event);
}

} // namespace mirovane
