#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace mirovane {

// The program's in-process notifications: a sender posts a name with an optional object, and
// every receiver connected to posted() hears it at once, on the posting thread. Senders and
// receivers need not know each other (the control server opens a studio-bar popover this way).
class NotificationCenter : public QObject {
    Q_OBJECT

public:
    // The one centre every part of the program posts to.
    static NotificationCenter& shared();

    void post(const QString& name, const QVariant& object = {});
    // With user info, which only postedWithUserInfo() carries; posted() is sent as well.
    void post(const QString& name, const QVariant& object, const QVariantMap& userInfo);

    // Opens a studio-bar popover; the object names it ("microphone", "recording").
    static QString openPopover() { return QStringLiteral("miroVaneOpenPopover"); }

    // A notification's object as text: a string as it is, anything else (none, a number) as "".
    static QString objectText(const QVariant& object);

Q_SIGNALS:
    void posted(const QString& name, const QVariant& object);
    void postedWithUserInfo(const QString& name, const QVariant& object, const QVariantMap& userInfo);
};

} // namespace mirovane
