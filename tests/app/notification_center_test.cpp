/*
 * Checks that posts reach a connected receiver in order, each with its name and optional object,
 * and that objectText() gives text for string objects alone.
 */
#include "app/notification_center.h"

#include <gtest/gtest.h>

namespace mirovane {
namespace {

TEST(NotificationCenter, ReceiversHearEveryPostWithItsObject)
{
    NotificationCenter centre;
    QStringList heard;
    QObject::connect(&centre, &NotificationCenter::posted, [&](const QString& name, const QVariant& object) {
        heard.append(name + QLatin1Char('=') + NotificationCenter::objectText(object));
    });
    centre.post(NotificationCenter::openPopover(), QStringLiteral("recording"));
    centre.post(NotificationCenter::openPopover());
    EXPECT_EQ(heard, QStringList({ "miroVaneOpenPopover=recording", "miroVaneOpenPopover=" }));
}

TEST(NotificationCenter, OnlyAStringObjectCountsAsText)
{
    struct Case {
        QVariant object;
        QString text;
    };
    // QVariant could convert both the number and the byte array to a string, so their empty
    // results show that the stored type decides, not whether a conversion exists.
    const Case cases[] = {
        { QStringLiteral("microphone"), QStringLiteral("microphone") },
        { QString(), QString() },
        { QVariant(), QString() },
        { QVariant(7), QString() },
        { QVariant(QByteArray("recording")), QString() },
    };
    for (const Case& c : cases)
        EXPECT_EQ(NotificationCenter::objectText(c.object), c.text) << c.object.typeName();
}

} // namespace
} // namespace mirovane
