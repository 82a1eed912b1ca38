#pragma once

#include "settings/settings_owners.h"

#include <QString>
#include <QStringList>
#include <QWidget>

class QTabWidget;

namespace mirovane {

// The settings window "Einstellungen": four tabs ("tasten", "mausrad", "allgemein",
// "informationen") whose selection follows GlassUIState::settingsTab both ways. An identifier
// naming no tab leaves the visible tab as it is. Tab walks the visible tab's controls as they
// stand on screen and rings the one it reaches, as in the main window. Main thread.
class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    // The tab identifiers, in tab order.
    static const QStringList tabIds;

    explicit SettingsWindow(const SettingsOwners& owners, QWidget* parent = nullptr);

    QTabWidget* tabs() const { return m_tabs; }
    // The identifier of the visible tab.
    QString currentTab() const;

protected:
    bool focusNextPrevChild(bool next) override;

private:
    void followSettingsTab();

    SettingsOwners m_owners;
    QTabWidget* m_tabs;
};

} // namespace mirovane
