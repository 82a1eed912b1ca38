/*
 * Every post, with or without user info, ends in the three-argument overload, which emits both
 * signals, so a receiver connects to just one of them.
 */
#include "app/notification_center.h"

namespace mirovane {

NotificationCenter& NotificationCenter::shared()
{
    static NotificationCenter centre;
    return centre;
}

void NotificationCenter::post(const QString& name, const QVariant& object)
{
    post(name, object, {});
}

void NotificationCenter::post(const QString& name, const QVariant& object, const QVariantMap& userInfo)
{
    Q_EMIT posted(name, object);
    Q_EMIT postedWithUserInfo(name, object, userInfo);
}

QString NotificationCenter::objectText(const QVariant& object)
{
    // Tested before converting, because toString() alone would turn the number 5 into "5".
    if (object.typeId() != QMetaType::QString)
        return {};
    return object.toString();
}

} // namespace mirovane
