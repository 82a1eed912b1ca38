#pragma once

#include "app/control_action.h"
#include "settings/settings_form.h"
#include "settings/settings_owners.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QPushButton;

namespace mirovane {

struct PrompterSettings;
class RemoteSection;

// The "Tasten" tab: the two key switches, a tap and a hold cell for each of the twenty actions,
// the message line, restoring the default bindings, the Bluetooth remotes and the scope hint.
// A capture of an input runs in the application's input monitor; it ends when the tab hides.
// Main thread.
class KeysTab : public SettingsForm {
    Q_OBJECT
public:
    // What a binding cell shows.
    struct Cell {
        QString title;
        QString tooltip;
        bool clearable = false;
        bool operator==(const Cell&) const = default;
    };
    static Cell cell(const PrompterSettings& settings, std::optional<ControlAction> recordingAction, bool recordingHold,
        ControlAction action, bool hold);
    static QString defaultMessage();

    explicit KeysTab(const SettingsOwners& owners, QWidget* parent = nullptr);
    ~KeysTab() override;

    // The cell's buttons; their object names are "capture.<action>.tap|hold" and "clear.…".
    QPushButton* captureButton(ControlAction action, bool hold) const;
    QAbstractButton* clearButton(ControlAction action, bool hold) const;

    void restoreDefaults();
    void clear(ControlAction action, bool hold);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    struct CellButtons {
        QPushButton* capture = nullptr;
        QAbstractButton* clear = nullptr;
    };

    QWidget* makeCell(ControlAction action, bool hold);
    void showSettings();
    void showCells();
    void showMessage();
    void showRefusal(const QString& message);
    void showScopeGroup();

    SettingsOwners m_owners;
    QCheckBox* m_keybindings = nullptr;
    QCheckBox* m_holdRepeats = nullptr;
    std::array<std::array<CellButtons, 2>, kControlActionCount> m_cells {};
    QLabel* m_message = nullptr;
    std::array<QLabel*, kControlActionCount> m_refusals {};
    RemoteSection* m_remote = nullptr;
    QWidget* m_scopeGroup = nullptr;
    int m_hintObserver = 0;
};

} // namespace mirovane
