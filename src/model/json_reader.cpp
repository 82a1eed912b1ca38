/*
 * Reads typed members out of one QJsonObject and reports a mismatch by throwing a LibraryError
 * that carries the member's path. The require readers go through required() and the optional ones
 * through present(); both test the type before any conversion, because Qt's toBool() or toString()
 * would quietly return a default for a wrong type. The readInto and readClamped forms sit on the
 * optional readers. The fail methods do not return, so the code after a failed check can rely on
 * the value. Nothing changes after construction, so members can be read in any order.
 */
#include "model/json_reader.h"

#include "model/hex_digit.h"
#include "model/library_error.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mirovane {

namespace {

// Doubles at or above 2^63 do not fit a 64-bit integer; the constant is exact in a double.
constexpr double kTwoPow63 = 9223372036854775808.0;
// The largest unsigned 64-bit value, 2^64 - 1, has no exact double and would round up to 2^64, so
// ranges are tested with ">=" against this constant.
constexpr double kTwoPow64 = 18446744073709551616.0;

} // namespace

JsonReader::JsonReader(const QJsonObject& object, const QString& path)
    : m_object(object)
    , m_path(path)
{
}

QString JsonReader::pathOf(const QString& key) const
{
    // An empty path stands for the document root and adds no leading dot: path "settings" with key
    // "layout" gives "settings.layout", the root gives just "layout".
    return m_path.isEmpty() ? key : m_path + QLatin1Char('.') + key;
}

void JsonReader::failMissing(const QString& key) const
{
    throw LibraryError::make(LibraryError::invalidContent, QStringLiteral("Der Eintrag „%1“ fehlt.").arg(pathOf(key)));
}

void JsonReader::failType(const QString& key) const
{
    throw LibraryError::make(
        LibraryError::invalidContent, QStringLiteral("Der Eintrag „%1“ hat den falschen Typ.").arg(pathOf(key)));
}

void JsonReader::failValue(const QString& key) const
{
    throw LibraryError::make(
        LibraryError::invalidContent, QStringLiteral("Der Eintrag „%1“ hat einen ungültigen Wert.").arg(pathOf(key)));
}

QJsonValue JsonReader::required(const QString& key, bool (QJsonValue::*isType)() const) const
{
    const QJsonValue v = m_object.value(key);
    // Null is reported as missing, not as a wrong type, and therefore has to be caught before the
    // type test.
    if (v.isUndefined() || v.isNull())
        failMissing(key);
    if (!(v.*isType)())
        failType(key);
    return v;
}

// Returns Undefined for absent and null so that callers need a single test. A member that is there
// with another type still throws: optional never means that a wrong type is ignored.
QJsonValue JsonReader::present(const QString& key, bool (QJsonValue::*isType)() const) const
{
    const QJsonValue v = m_object.value(key);
    if (v.isUndefined() || v.isNull())
        return QJsonValue(QJsonValue::Undefined);
    if (!(v.*isType)())
        failType(key);
    return v;
}

bool JsonReader::requireBool(const QString& key) const
{
    return required(key, &QJsonValue::isBool).toBool();
}

double JsonReader::requireDouble(const QString& key) const
{
    return required(key, &QJsonValue::isDouble).toDouble();
}

int JsonReader::requireInt(const QString& key) const
{
    const QJsonValue v = required(key, &QJsonValue::isDouble);
    const double d = v.toDouble();
    // The range has to be checked before the cast, since converting a double outside the range of
    // int is undefined behaviour. 3.0 passes; 3.5 and 2147483648 fail.
    if (d != std::trunc(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
        failType(key);
    return static_cast<int>(d);
}

QString JsonReader::requireString(const QString& key) const
{
    return required(key, &QJsonValue::isString).toString();
}

QJsonObject JsonReader::requireObject(const QString& key) const
{
    return required(key, &QJsonValue::isObject).toObject();
}

QJsonArray JsonReader::requireArray(const QString& key) const
{
    return required(key, &QJsonValue::isArray).toArray();
}

QUuid JsonReader::requireUuid(const QString& key) const
{
    const auto uuid = parseUuid(requireString(key));
    // Text of the wrong shape is an invalid value, while a member that is not a string has already
    // failed as a wrong type in requireString().
    if (!uuid)
        failValue(key);
    return *uuid;
}

std::uint64_t JsonReader::requireUnsigned(const QString& key) const
{
    const QJsonValue v = required(key, &QJsonValue::isDouble);
    const double d = v.toDouble();
    if (d != std::trunc(d) || d < 0 || d >= kTwoPow64)
        failType(key);
    // A double holds only 53 significant bits, so 9007199254740993 would come back as
    // 9007199254740992; toInteger() returns the stored integer instead. From 2^63 upwards a signed
    // integer cannot hold the value, and the double, there a multiple of 2048, is converted
    // directly.
    if (d < kTwoPow63)
        return static_cast<std::uint64_t>(v.toInteger());
    return static_cast<std::uint64_t>(d);
}

void JsonReader::readInto(const QString& key, bool& field) const
{
    // The field is assigned only after the reader has returned, so a wrong type throws and leaves
    // it as it was.
    if (const auto v = optionalBool(key))
        field = *v;
}

void JsonReader::readInto(const QString& key, double& field) const
{
    if (const auto v = optionalDouble(key))
        field = *v;
}

void JsonReader::readInto(const QString& key, QString& field) const
{
    if (auto v = optionalString(key))
        field = std::move(*v);
}

void JsonReader::readClamped(const QString& key, double& field, double low, double high) const
{
    // std::clamp requires low <= high. A number outside the range is moved to the nearer end and
    // is not an error.
    if (const auto v = optionalDouble(key))
        field = std::clamp(*v, low, high);
}

void JsonReader::readClamped(const QString& key, int& field, qint64 low, qint64 high) const
{
    // Clamping happens in 64 bits, before the narrowing: 5000000000 with a high of 100 gives 100,
    // not a wrapped value. Both bounds must themselves fit an int, or the cast would change the
    // result.
    if (const auto v = optionalInteger(key))
        field = static_cast<int>(std::clamp(*v, low, high));
}

std::optional<bool> JsonReader::optionalBool(const QString& key) const
{
    const QJsonValue v = present(key, &QJsonValue::isBool);
    if (v.isUndefined())
        return std::nullopt;
    return v.toBool();
}

std::optional<double> JsonReader::optionalDouble(const QString& key) const
{
    const QJsonValue v = present(key, &QJsonValue::isDouble);
    if (v.isUndefined())
        return std::nullopt;
    return v.toDouble();
}

std::optional<qint64> JsonReader::optionalInteger(const QString& key) const
{
    const QJsonValue v = present(key, &QJsonValue::isDouble);
    if (v.isUndefined())
        return std::nullopt;
    const double d = v.toDouble();
    // The lower bound is included because -2^63 is a valid qint64; 2^63 is one past the largest
    // and is refused. toInteger() would return its default of 0 for a fraction or a number out of
    // range, so both are ruled out first.
    if (d != std::trunc(d) || d < -kTwoPow63 || d >= kTwoPow63)
        failType(key);
    return v.toInteger();
}

std::optional<QString> JsonReader::optionalString(const QString& key) const
{
    const QJsonValue v = present(key, &QJsonValue::isString);
    if (v.isUndefined())
        return std::nullopt;
    return v.toString();
}

std::optional<QJsonObject> JsonReader::optionalObject(const QString& key) const
{
    const QJsonValue v = present(key, &QJsonValue::isObject);
    if (v.isUndefined())
        return std::nullopt;
    return v.toObject();
}

std::optional<QUuid> JsonReader::optionalUuid(const QString& key) const
{
    const auto text = optionalString(key);
    if (!text)
        return std::nullopt;
    const auto uuid = parseUuid(*text);
    // Malformed text throws instead of giving nullopt, so the caller cannot mistake a damaged
    // identifier for an absent one.
    if (!uuid)
        failValue(key);
    return uuid;
}

// An empty string is valid and gives an empty array, which differs from the nullopt of an absent
// member.
std::optional<QByteArray> JsonReader::optionalBase64(const QString& key) const
{
    const auto text = optionalString(key);
    if (!text)
        return std::nullopt;
    auto bytes = parseBase64(*text);
    if (!bytes)
        failValue(key);
    return bytes;
}

std::optional<QUuid> JsonReader::parseUuid(const QString& text)
{
    // Only the canonical 8-4-4-4-12 form; QUuid alone would also take braces and other shapes.
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < 36; ++i) {
        // Groups of 8, 4, 4, 4 and 12 digits put the dashes at 8, 13, 18 and 23; every other
        // position must hold a hex digit.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != QLatin1Char('-') : hexDigitValue(text[i].unicode()) < 0)
            return std::nullopt;
    }
    return QUuid::fromString(text);
}

std::optional<QByteArray> JsonReader::parseBase64(const QString& text)
{
    // Standard alphabet with padding to a multiple of four, as it is written.
    if (text.size() % 4 != 0)
        return std::nullopt;
    const QByteArray latin = text.toLatin1();
    qsizetype padding = 0;
    for (qsizetype i = 0; i < latin.size(); ++i) {
        const char c = latin[i];
        const bool alphabet
            = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
        // Looks at the original text, because toLatin1() cannot represent characters beyond
        // Latin-1 and its output no longer shows what stood there.
        if (text[i].unicode() > 0x7F)
            return std::nullopt;
        if (c == '=') {
            ++padding;
            continue;
        }
        // Once a "=" has been seen only more of them may follow: "QQ==" passes, "Q=Q=" fails at
        // the second Q.
        if (!alphabet || padding > 0)
            return std::nullopt;
    }
    // A group of four needs at least two data characters to make one byte, so "Q===" is refused.
    if (padding > 2)
        return std::nullopt;
    auto result = QByteArray::fromBase64Encoding(latin, QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return std::move(result.decoded);
}

QString JsonReader::uuidString(const QUuid& uuid)
{
    // QUuid prints lower-case digits; raising them gives each identifier one spelling in the file.
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace mirovane
