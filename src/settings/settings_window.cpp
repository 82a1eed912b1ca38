#include "settings/settings_window.h"

#include "app/app_model.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace mirovane {

SettingsWindow::SettingsWindow(AppModel& model, QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("settings"));
    setWindowTitle(tr("Einstellungen"));
    auto* layout = new QVBoxLayout(this);
    auto* keys = new QCheckBox(tr("Tastenbelegung aktiv"), this);
    keys->setChecked(model.settings().keybindingsEnabled);
    connect(keys, &QCheckBox::toggled, this,
        [&model](bool on) { model.updateSettings([on](PrompterSettings& s) { s.keybindingsEnabled = on; }); });
    layout->addWidget(keys);
    auto* privacy = new QCheckBox(tr("Bei Bildschirmfreigabe ausblenden"), this);
    privacy->setChecked(model.settings().hideFromScreenSharing);
    connect(privacy, &QCheckBox::toggled, this, [&model](bool on) {
        model.updateSettings([on](PrompterSettings& s) { s.hideFromScreenSharing = on; });
        model.applyScreenSharingPrivacy();
    });
    layout->addWidget(privacy);
    layout->addStretch();
    resize(480, 240);
}

} // namespace mirovane
