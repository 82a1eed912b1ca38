#pragma once

#include "platform/instance/single_instance.h"

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace mirovane::platform {

// The running instance listens on a local socket in the user's runtime folder; a later start
// connects, asks it to show its window and waits for the answer. A socket left behind by a
// killed instance answers nobody and is replaced. Main thread.
class LocalSocketInstance : public QObject, public SingleInstance {
    Q_OBJECT
public:
    // folder: where socket and lock live; empty: runtimeFolder().
    explicit LocalSocketInstance(QString folder = {}, QObject* parent = nullptr);
    ~LocalSocketInstance() override;

    Claim claim() override;
    void setOnHandOver(std::function<void()> callback) override { m_onHandOver = std::move(callback); }

    // $XDG_RUNTIME_DIR; without one a private folder of this user in the temporary folder.
    static QString runtimeFolder();
    // The socket's path, named after the user.
    QString socketPath() const;

    // How long a later start waits for the running instance to answer, in milliseconds.
    void setAnswerTimeout(int milliseconds) { m_answerTimeout = milliseconds; }

private:
    void serve(QLocalSocket* peer);

    QString m_folder;
    QLocalServer* m_server = nullptr;
    std::function<void()> m_onHandOver;
    int m_answerTimeout = 5000;
};

} // namespace mirovane::platform
