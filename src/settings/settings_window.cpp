/*
 * Assembles the tabs and keeps the visible one in step with the identifier stored in the UI state.
 * The position in tabIds is the shared key: it names the page, finds the tab for a stored
 * identifier and yields the identifier for a tab the user picks. Changes run in both directions
 * and come to rest because selecting the tab that is already current emits nothing.
 */
#include "settings/settings_window.h"

#include "app/glass_ui_state.h"
#include "app/mirovane_theme.h"
#include "platform/icons/symbol_icon.h"
#include "settings/general_tab.h"
#include "settings/information_tab.h"
#include "settings/keys_tab.h"
#include "settings/wheel_tab.h"
#include "shell/tab_chain.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace mirovane {

const QStringList SettingsWindow::tabIds { QStringLiteral("tasten"), QStringLiteral("mausrad"),
    QStringLiteral("allgemein"), QStringLiteral("informationen") };

SettingsWindow::SettingsWindow(const SettingsOwners& owners, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_owners(owners)
    , m_tabs(new QTabWidget(this))
{
    setObjectName(QStringLiteral("settings"));
    setWindowTitle(tr("Einstellungen"));
    setFixedSize(660, 680);
    QPalette tinted = palette();
    // The disabled group is left out, so disabled controls keep the inherited colours.
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
        tinted.setColor(group, QPalette::Highlight, MirovaneTheme::blue());
        tinted.setColor(group, QPalette::Link, MirovaneTheme::blue());
    }
    setPalette(tinted);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(m_tabs);

    // The entries must follow the order of tabIds and match it in number, as the loop below uses
    // one index for both. The pages are created without a parent; addTab hands them to the tab
    // widget.
    const struct {
        QWidget* page;
        QString title;
        QString symbol;
    } pages[] = {
        { new KeysTab(m_owners), tr("Tasten"), QStringLiteral("keyboard") },
        { new WheelTab(m_owners), tr("Mausrad"), QStringLiteral("computermouse") },
        { new GeneralTab(m_owners), tr("Allgemein"), QStringLiteral("slider.horizontal.3") },
        { new InformationTab(m_owners), tr("Informationen"), QStringLiteral("info.circle") },
    };
    for (qsizetype i = 0; i < tabIds.size(); ++i) {
        pages[i].page->setObjectName(tabIds[i]);
        m_tabs->addTab(pages[i].page, platform::symbolIcon(pages[i].symbol), pages[i].title);
    }

    // Runs before currentChanged is connected. Adding the first page already makes it current, and
    // with the connection in place that would overwrite the stored tab before it was read.
    followSettingsTab();
    connect(m_owners.ui, &GlassUIState::settingsTabChanged, this, &SettingsWindow::followSettingsTab);
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index >= 0 && index < tabIds.size())
            m_owners.ui->setSettingsTab(tabIds[index]);
    });
}

QString SettingsWindow::currentTab() const
{
    const int index = m_tabs->currentIndex();
    return index >= 0 && index < tabIds.size() ? tabIds[index] : QString();
}

bool SettingsWindow::focusNextPrevChild(bool next)
{
    // The base class gets the key only when the chain reports that it did not move the focus.
    return TabChain::move(this, next) || QWidget::focusNextPrevChild(next);
}

void SettingsWindow::followSettingsTab()
{
    const qsizetype index = tabIds.indexOf(m_owners.ui->settingsTab());
    // An unknown identifier gives -1 and is skipped, leaving the current tab selected.
    if (index >= 0)
        m_tabs->setCurrentIndex(int(index));
}

} // namespace mirovane
