/*
 * Carries onboarding requests from any caller to the windows: the post functions send named
 * notifications through the NotificationCenter, and the hub listens there and emits the matching
 * signal. The hub connects in its constructor, so hub() has to be called before a post for that
 * post to be heard.
 */
#include "onboarding/onboarding.h"

#include "app/notification_center.h"
#include "platform/defaults/defaults.h"

#include <QVariantMap>
#include <algorithm>

namespace mirovane {

bool Onboarding::isEnabled(const platform::Defaults& defaults)
{
    return defaults.value(enabledKey()).toBool().value_or(true);
}

std::optional<int> Onboarding::requestedCard(const QVariant& index)
{
    // Clamps in the value's own type and narrows afterwards: -3 gives 0 and 9 gives 4. Narrowing
    // first would turn 4294967296 into 0 instead of 4.
    const auto clamp = [](auto value) { return int(std::clamp<decltype(value)>(value, 0, cardCount - 1)); };
    // Only integral types: a text or a fraction is no card.
    switch (index.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
        return clamp(index.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
        // Read as unsigned, since a value above the signed range could otherwise turn negative and
        // select the first card.
        return clamp(index.toULongLong());
    default:
        return std::nullopt;
    }
}

void Onboarding::postOpen()
{
    NotificationCenter::shared().post(openNotification());
}

void Onboarding::postStartTour()
{
    NotificationCenter::shared().post(startTourNotification());
}

void Onboarding::postCard(qint64 index)
{
    NotificationCenter::shared().post(cardNotification(), {}, { { QStringLiteral("index"), index } });
}

Onboarding& Onboarding::hub()
{
    static Onboarding* instance = new Onboarding;
    return *instance;
}

Onboarding::Onboarding()
{
    NotificationCenter& centre = NotificationCenter::shared();
    connect(&centre, &NotificationCenter::posted, this, [this](const QString& name) {
        if (name == openNotification())
            Q_EMIT openRequested();
        else if (name == startTourNotification())
            Q_EMIT startTourRequested();
    });
    connect(&centre, &NotificationCenter::postedWithUserInfo, this,
        [this](const QString& name, const QVariant&, const QVariantMap& info) {
            if (name != cardNotification())
                return;
            // A missing "index" arrives as an invalid QVariant and, like a text, emits nothing.
            if (const auto card = requestedCard(info.value(QStringLiteral("index"))))
                Q_EMIT cardRequested(*card);
        });
}

} // namespace mirovane
