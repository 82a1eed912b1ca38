#pragma once

#include "settings/settings_form.h"
#include "settings/settings_owners.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace mirovane {

// The "Allgemein" tab: the studio-bar edge, help symbols, the main window's screen and
// screen-sharing choice, the introduction, updates and where the scripts are stored. Main
// thread.
class GeneralTab : public SettingsForm {
    Q_OBJECT
public:
    static const QString preferredScreenKey;
    // Set once by start-up when it copied the library of the program's earlier name.
    static const QString legacyCopiedKey;

    explicit GeneralTab(const SettingsOwners& owners, QWidget* parent = nullptr);
    ~GeneralTab() override;

    // The screen picker's rows: "" first, then the connected screens' names.
    QStringList screenChoices() const;
    // Stores the chosen screen, then puts the main window there.
    void chooseScreen(const QString& name);
    // Stores the switch into the library, schedules the save, then applies it to the windows.
    void setHideFromScreenSharing(bool hide);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showEdge();
    void showScreens();
    void showLibrary();
    void showDefaults();

    SettingsOwners m_owners;
    QList<QRadioButton*> m_edges;
    QCheckBox* m_helpHints;
    QComboBox* m_screen;
    QCheckBox* m_hideFromSharing;
    QCheckBox* m_onboarding;
    QCheckBox* m_autoUpdates;
    QPushButton* m_checkUpdates;
    QLabel* m_scriptCount;
    QLabel* m_storage;
    QLabel* m_revealFailure;
    std::array<int, 3> m_observers {};
};

} // namespace mirovane
