/*
 * Builds the widgets once in the constructor and afterwards only refreshes them from the
 * reconnector and the control server. User clicks go straight to the reconnector; its change
 * signals come back to the show methods, which read the current state again instead of carrying it
 * in the signal. Switches are set with their signals blocked, so displaying a state never sends it
 * back as a command. Both sources are held as QPointers and tested before each use, so the section
 * also works when either is absent or has been destroyed. The switches and the devices they stand
 * for are kept in two parallel lists that must change together.
 */
#include "settings/remote_section.h"

#include "app/mirovane_theme.h"
#include "settings/settings_form.h"
#include "shell/glass/help_hint.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace mirovane {

RemoteSection::RemoteSection(
    RemoteReconnector* remote, platform::Defaults* defaults, ControlServer* server, QWidget* parent)
    : QWidget(parent)
    , m_reconnector(remote)
    , m_server(server)
{
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);

    m_enabled = new QCheckBox(tr("Bekannte Fernbedienungen automatisch wieder verbinden"), this);
    m_enabled->setObjectName(QStringLiteral("remoteEnabled"));
    // Hears the user's clicks only, because showEnabled blocks the signal while it mirrors the
    // reconnector's state.
    connect(m_enabled, &QCheckBox::toggled, this, [this](bool on) {
        if (m_reconnector)
            m_reconnector->setEnabled(on);
    });
    rows->addWidget(m_enabled);

    m_empty = SettingsForm::caption(tr("Keine gekoppelten Bluetooth-Geräte gefunden. Die Fernbedienung einmal in den "
                                       "Bluetooth-Einstellungen des Desktops koppeln, danach erscheint sie hier."),
        this);
    m_empty->setObjectName(QStringLiteral("remoteEmpty"));
    rows->addWidget(m_empty);

    m_deviceRows = new QWidget(this);
    m_deviceLayout = new QVBoxLayout(m_deviceRows);
    m_deviceLayout->setContentsMargins(0, 0, 0, 0);
    m_deviceLayout->setSpacing(4);
    rows->addWidget(m_deviceRows);

    auto* buttons = new QHBoxLayout;
    m_refresh = new QPushButton(tr("Geräte aktualisieren"), this);
    m_refresh->setObjectName(QStringLiteral("remoteRefresh"));
    connect(m_refresh, &QPushButton::clicked, this, [this] {
        if (m_reconnector)
            m_reconnector->refreshDevices();
    });
    buttons->addWidget(m_refresh);
    m_connect = new QPushButton(tr("Jetzt verbinden"), this);
    m_connect->setObjectName(QStringLiteral("remoteConnect"));
    connect(m_connect, &QPushButton::clicked, this, [this] {
        if (m_reconnector)
            m_reconnector->attemptNow(true);
    });
    buttons->addWidget(m_connect);
    buttons->addStretch(1);
    rows->addLayout(buttons);

    m_status = SettingsForm::caption(QString(), this);
    m_status->setObjectName(QStringLiteral("remoteStatus"));
    rows->addWidget(m_status);

    m_serverProblem = SettingsForm::caption(QString(), this);
    m_serverProblem->setObjectName(QStringLiteral("controlServerProblem"));
    rows->addWidget(m_serverProblem);

    rows->addWidget(new HelpHint(tr("Angekreuzte Geräte holt Mirovane alle paar Sekunden zurück, sobald sie "
                                    "eingeschaltet und in Reichweite sind. Das klappt nur mit Geräten, die das System "
                                    "als gekoppelt kennt."),
                        defaults, this),
        0, Qt::AlignLeft);

    // The signals carry no state, so each slot reads the reconnector again. Without one, the two
    // controls disabled here would do nothing; the connect button needs no line of its own because
    // showWatched disables it in that case.
    if (m_reconnector) {
        connect(m_reconnector, &RemoteReconnector::enabledChanged, this, &RemoteSection::showEnabled);
        connect(m_reconnector, &RemoteReconnector::devicesChanged, this, &RemoteSection::showDevices);
        connect(m_reconnector, &RemoteReconnector::watchedChanged, this, &RemoteSection::showWatched);
        connect(m_reconnector, &RemoteReconnector::statusChanged, this, &RemoteSection::showStatus);
    } else {
        m_enabled->setEnabled(false);
        m_refresh->setEnabled(false);
    }
    if (m_server)
        connect(m_server, &ControlServer::startFailureChanged, this, &RemoteSection::showControlServer);
    // Fills the widgets from the current state, since the signals report only later changes. It
    // has to come after all widgets exist. The watched marks are not missing here: showDevices
    // ends by calling showWatched.
    showEnabled();
    showDevices();
    showStatus();
    showControlServer();
}

// Turns a failure into the full sentence to display, with the port filled in where it matters. No
// failure gives an empty string, which showControlServer takes as the sign to hide the line. The
// switch has no default, so a compiler can point out a failure value added later.
QString RemoteSection::controlServerProblem(ControlServer::Failure failure, quint16 port)
{
    switch (failure) {
    case ControlServer::Failure::portTaken:
        return tr("Die lokale Steuerschnittstelle ist aus: Port %1 ist von einem anderen Programm belegt. Programme "
                  "und Skripte erreichen Mirovane erst nach einem Neustart, wenn der Port wieder frei ist.")
            .arg(port);
    case ControlServer::Failure::portUnavailable:
        return tr("Die lokale Steuerschnittstelle ist aus: Port %1 ließ sich nicht öffnen. Programme und Skripte "
                  "erreichen Mirovane erst nach einem Neustart.")
            .arg(port);
    case ControlServer::Failure::noToken:
        return tr("Die lokale Steuerschnittstelle ist aus: Das System lieferte keinen sicheren Zugangsschlüssel.");
    case ControlServer::Failure::none:
        break;
    }
    return QString();
}

QList<QCheckBox*> RemoteSection::deviceSwitches() const
{
    return m_switches;
}

void RemoteSection::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The list is asked for anew at every showing, once the showing is done; the request returns at
    // once and the answer arrives through devicesChanged, so a slow bus never holds the window.
    QTimer::singleShot(0, this, [this] {
        // The timer fires on a later pass of the event loop, by which time the section may be
        // hidden again or the reconnector gone; both are therefore tested here and not when the
        // timer is set.
        if (m_reconnector && isVisible())
            m_reconnector->refreshDevices();
    });
}

void RemoteSection::showEnabled()
{
    // Without the blocker, setChecked would emit toggled and the lambda from the constructor would
    // call setEnabled on the reconnector in answer to its own signal.
    const QSignalBlocker blocker(m_enabled);
    m_enabled->setChecked(m_reconnector && m_reconnector->enabled());
}

void RemoteSection::showDevices()
{
    const QList<RemoteReconnector::Device> devices
        = m_reconnector ? m_reconnector->devices() : QList<RemoteReconnector::Device>();
    // The rows are rebuilt only when the list differs, so a refresh with the same answer leaves
    // the widgets and the keyboard focus alone. The comparison covers the connected flag too: a
    // device that merely connects also causes a rebuild, which is how its state label gets
    // updated.
    if (devices != m_shownDevices || m_switches.size() != devices.size()) {
        m_shownDevices = devices;
        // The parent of a switch is its row, so deleting that also removes the state label and the
        // layout. Hiding comes first because the row lives on until the event loop runs, and would
        // otherwise still take up space beside the new rows.
        for (QCheckBox* toggle : std::as_const(m_switches)) {
            // Later, as a switch of the old list may be the one telling this change.
            toggle->parentWidget()->hide();
            toggle->parentWidget()->deleteLater();
        }
        m_switches.clear();
        for (const RemoteReconnector::Device& device : devices) {
            auto* row = new QWidget(m_deviceRows);
            auto* layout = new QHBoxLayout(row);
            layout->setContentsMargins(0, 0, 0, 0);
            auto* toggle = new QCheckBox(device.name, row);
            toggle->setObjectName(device.id);
            // The device is captured by value, as the loop variable refers into a local list that
            // is gone when the switch is used.
            connect(toggle, &QCheckBox::toggled, this, [this, device](bool on) {
                if (m_reconnector)
                    m_reconnector->setWatched(device, on);
            });
            layout->addWidget(toggle);
            layout->addStretch(1);
            QLabel* state = SettingsForm::caption(device.connected ? tr("verbunden") : tr("getrennt"), row);
            state->setWordWrap(false);
            if (device.connected) {
                QPalette palette = state->palette();
                palette.setColor(QPalette::WindowText, QColor(0x34, 0xc7, 0x59));
                state->setPalette(palette);
            }
            layout->addWidget(state);
            m_deviceLayout->addWidget(row);
            // Appended in the order of the devices, which showWatched relies on when it pairs
            // switch i with device i.
            m_switches.append(toggle);
        }
    }
    m_empty->setVisible(devices.isEmpty());
    m_deviceRows->setVisible(!devices.isEmpty());
    // New switches start unchecked, so the marks are applied after each call, rebuilt or not.
    showWatched();
}

void RemoteSection::showWatched()
{
    const QSet<QString> watched = m_reconnector ? m_reconnector->watched() : QSet<QString>();
    // Matching goes by lower-cased name and not by id: a device called "Remote A" is checked when
    // the set holds "remote a", and two devices sharing a name are checked together. The index is
    // valid for both lists because showDevices replaces them in one go.
    for (qsizetype i = 0; i < m_switches.size(); ++i) {
        const QSignalBlocker blocker(m_switches[i]);
        m_switches[i]->setChecked(watched.contains(m_shownDevices[i].name.toLower()));
    }
    // Depends on the watched names, not on the rows: a watched device that is missing from the
    // current list still leaves the button usable.
    m_connect->setEnabled(m_reconnector && !watched.isEmpty());
}

void RemoteSection::showStatus()
{
    const QString status = m_reconnector ? m_reconnector->status() : QString();
    m_status->setText(status);
    m_status->setVisible(!status.isEmpty());
}

void RemoteSection::showControlServer()
{
    const QString problem
        = m_server ? controlServerProblem(m_server->startFailure(), m_server->requestedPort()) : QString();
    m_serverProblem->setText(problem);
    m_serverProblem->setVisible(!problem.isEmpty());
}

} // namespace mirovane
