#pragma once

#include "app/app_model.h"
#include "app/glass_ui_state.h"
#include "app/widgets/input_monitor.h"
#include "app/window_placement.h"
#include "fakes/fake_bluetooth_devices.h"
#include "fakes/fake_defaults.h"
#include "fakes/fake_updater.h"
#include "remote/remote_reconnector.h"
#include "settings/settings_owners.h"
#include "support/test_environment.h"

#include <QAbstractButton>
#include <QList>
#include <QStringList>
#include <QUrl>
#include <gtest/gtest.h>

inline void initSettingsResources()
{
    Q_INIT_RESOURCE(ui);
}

namespace mirovane::test {

// The owners of a settings window on a fresh profile: two screens "Links-Monitor" and
// "Rechts-Monitor", a reconnector on fake Bluetooth devices, fakes for the updater and the
// workspace.
class SettingsFixture : public ::testing::Test {
protected:
    SettingsFixture()
        : model(makeTempDir())
        , ui(defaults)
        , placement(defaults,
              [] {
                  return QList<WindowPlacement::Screen> { { QStringLiteral("Links-Monitor"), QRectF(0, 0, 1440, 900) },
                      { QStringLiteral("Rechts-Monitor"), QRectF(1440, 0, 1920, 1080) } };
              })
        , input(model)
        , remote(defaults, bluetooth)
    {
        initSettingsResources();
    }

    SettingsOwners owners()
    {
        SettingsOwners o;
        o.model = &model;
        o.ui = &ui;
        o.defaults = &defaults;
        o.placement = &placement;
        o.input = &input;
        o.remote = &remote;
        o.updater = &updater;
        o.showFile = [this](const QString& path, std::function<void()> failed) {
            shownFiles.append(path);
            if (!fileManagerFound)
                failed();
        };
        o.openUrl = [this](const QUrl& url) {
            openedUrls.append(url);
            return openerFound;
        };
        o.licenceFile = [this] { return licence; };
        o.restoreMainWindow = [this] {
            restoredWith.append(defaults.value(QStringLiteral("mainWindowPreferredScreen")).toString().value_or("?"));
        };
        return o;
    }

    template <typename T> static T* child(QObject* parent, const QString& name)
    {
        T* found = parent->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    FakeDefaults defaults;
    AppModel model;
    GlassUIState ui;
    WindowPlacement placement;
    InputMonitor input;
    std::shared_ptr<FakeBluetoothDevices> bluetooth = std::make_shared<FakeBluetoothDevices>();
    RemoteReconnector remote;
    FakeUpdater updater;
    QStringList shownFiles;
    QList<QUrl> openedUrls;
    // Whether the desktop has a file manager and a program for opened files.
    bool fileManagerFound = true;
    bool openerFound = true;
    QString licence;
    // The preferred screen as stored at each restore of the main window.
    QStringList restoredWith;
};

} // namespace mirovane::test
