#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QVariant>
#include <cmath>

namespace mirovane {

// JSON values equal as JSON: a number is its value, whether Qt keeps it as a 64-bit integer or as
// a double. Qt's own comparison of arrays and objects tells a stored 2^53 + 2 from the equal
// whole double, and the writer rightly writes such a double as an integer, which reads back as one.
inline bool sameJson(const QJsonValue& a, const QJsonValue& b)
{
    if (a.type() != b.type())
        return false;
    switch (a.type()) {
    case QJsonValue::Double: {
        const bool aWhole = a.toVariant().typeId() == QMetaType::LongLong;
        const bool bWhole = b.toVariant().typeId() == QMetaType::LongLong;
        if (aWhole && bWhole)
            return a.toInteger() == b.toInteger();
        if (!aWhole && !bWhole)
            return a.toDouble() == b.toDouble();
        const QJsonValue& whole = aWhole ? a : b;
        const double other = (aWhole ? b : a).toDouble();
        // Exact: 2^63 is the first double outside the integers' range.
        return other == std::trunc(other) && std::fabs(other) < 9223372036854775808.0
            && qint64(other) == whole.toInteger();
    }
    case QJsonValue::Array: {
        const QJsonArray x = a.toArray();
        const QJsonArray y = b.toArray();
        if (x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i) {
            if (!sameJson(x.at(i), y.at(i)))
                return false;
        }
        return true;
    }
    case QJsonValue::Object: {
        const QJsonObject x = a.toObject();
        const QJsonObject y = b.toObject();
        if (x.size() != y.size())
            return false;
        for (auto it = x.constBegin(); it != x.constEnd(); ++it) {
            const auto other = y.constFind(it.key());
            if (other == y.constEnd() || !sameJson(it.value(), other.value()))
                return false;
        }
        return true;
    }
    default:
        return a == b;
    }
}

} // namespace mirovane
