/*
 * Keeps the defaults in a map in memory and mirrors that map to one JSON file. The constructor
 * loads the file; set and remove change the map, mark it dirty, start the write timer and then
 * tell the key's observers. The timer, the application's quit signal and the destructor end in
 * flush, which writes the whole map and does nothing while it is clean. encode and decode mirror
 * each other, so a new value type needs a branch in both.
 */
#include "platform/defaults/json_file_defaults.h"

#include "model/whole_file.h"
#include "platform/paths/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace mirovane::platform {

namespace {

const QString kVersionKey = QStringLiteral("version");
const QString kValuesKey = QStringLiteral("values");
const QString kBool = QStringLiteral("bool");
const QString kInt = QStringLiteral("int");
const QString kDouble = QStringLiteral("double");
const QString kString = QStringLiteral("string");
const QString kBytes = QStringLiteral("bytes");
const QString kStringList = QStringLiteral("stringList");

QJsonObject encode(const DefaultsValue& value)
{
    switch (value.type()) {
    case DefaultsValue::Type::boolean:
        return { { kBool, *value.toBool() } };
    case DefaultsValue::Type::integer:
        return { { kInt, *value.toInt() } };
    case DefaultsValue::Type::real:
        return { { kDouble, *value.toNumber() } };
    case DefaultsValue::Type::string:
        return { { kString, *value.toString() } };
    case DefaultsValue::Type::bytes:
        return { { kBytes, QString::fromLatin1(value.toBytes()->toBase64()) } };
    case DefaultsValue::Type::stringList:
        return { { kStringList, QJsonArray::fromStringList(*value.toStringList()) } };
    case DefaultsValue::Type::absent:
        break;
    }
    return {};
}

// The entry must be an object with exactly one member, whose key is the tag and whose JSON type
// fits it: { "int": 5 } gives 5, { "int": "5" } gives an absent value. An entry that is no object
// turns into an empty one and fails the size check.
DefaultsValue decode(const QJsonValue& entry)
{
    const QJsonObject object = entry.toObject();
    if (object.size() != 1)
        return {};
    const QString tag = object.begin().key();
    const QJsonValue held = object.begin().value();
    if (tag == kBool && held.isBool())
        return held.toBool();
    if (tag == kInt && held.isDouble()) {
        // An integer in the file parses as a 64-bit integer; anything with a fraction does not.
        const QVariant number = held.toVariant();
        if (number.typeId() == QMetaType::LongLong)
            return qint64(number.toLongLong());
        return {};
    }
    // JSON has one number type, so the tag decides: { "double": 2 } reads back as a real, not an
    // integer.
    if (tag == kDouble && held.isDouble())
        return held.toDouble();
    if (tag == kString && held.isString())
        return held.toString();
    if (tag == kBytes && held.isString()) {
        // Lenient decoding would skip bad characters and return different bytes for a damaged
        // entry.
        const auto decoded
            = QByteArray::fromBase64Encoding(held.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (decoded)
            return *decoded;
        return {};
    }
    if (tag == kStringList && held.isArray()) {
        QStringList list;
        for (const QJsonValue& item : held.toArray()) {
            // One wrong item rejects the list, rather than returning it shortened.
            if (!item.isString())
                return {};
            list.append(item.toString());
        }
        return list;
    }
    return {};
}

} // namespace

QString JsonFileDefaults::standardPath()
{
    return AppPaths::configFolder() + QStringLiteral("/defaults.json");
}

JsonFileDefaults::JsonFileDefaults(const QString& path, std::chrono::milliseconds writeDelay)
    : m_path(path)
{
    m_writeTimer.setSingleShot(true);
    m_writeTimer.setInterval(writeDelay);
    // The timer is also the context object, so both connections end with it and neither lambda can
    // run on a destroyed object.
    QObject::connect(&m_writeTimer, &QTimer::timeout, &m_writeTimer, [this] { flush(); });
    if (auto* application = QCoreApplication::instance()) {
        QObject::connect(application, &QCoreApplication::aboutToQuit, &m_writeTimer, [this] { flush(); });
    }
    load();
}

JsonFileDefaults::~JsonFileDefaults()
{
    flush();
}

void JsonFileDefaults::load()
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Damaged JSON parses to a null document with an empty object, so it ends in an empty map like
    // a missing file.
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonObject values = root.value(kValuesKey).toObject();
    for (auto it = values.begin(); it != values.end(); ++it) {
        DefaultsValue value = decode(it.value());
        if (!value.isAbsent())
            m_values.insert(it.key(), std::move(value));
    }
}

DefaultsValue JsonFileDefaults::value(const QString& key) const
{
    return m_values.value(key);
}

void JsonFileDefaults::set(const QString& key, const DefaultsValue& value)
{
    // The map holds no absent values: load skips them and here one becomes a removal. encode
    // relies on that.
    if (value.isAbsent()) {
        remove(key);
        return;
    }
    const auto found = m_values.constFind(key);
    // An equal value causes no write and no notice, which also ends the loop of an observer that
    // sets its own key again. The type counts: integer 1 and real 1.0 differ.
    if (found != m_values.constEnd() && *found == value)
        return;
    m_values.insert(key, value);
    scheduleWrite();
    m_observers.notify(key);
}

void JsonFileDefaults::remove(const QString& key)
{
    if (m_values.remove(key) == 0)
        return;
    scheduleWrite();
    m_observers.notify(key);
}

Defaults::ObserverId JsonFileDefaults::observe(const QString& key, std::function<void()> changed)
{
    return m_observers.add(key, std::move(changed));
}

void JsonFileDefaults::unobserve(ObserverId id)
{
    m_observers.remove(id);
}

void JsonFileDefaults::scheduleWrite()
{
    m_dirty = true;
    // A running timer is not restarted, so steady changes cannot put the write off: with 250 ms,
    // changes at 0, 100 and 200 ms are written together at 250 ms.
    if (!m_writeTimer.isActive())
        m_writeTimer.start();
}

bool JsonFileDefaults::flush()
{
    m_writeTimer.stop();
    if (!m_dirty)
        return true;

    QJsonObject values;
    for (auto it = m_values.constBegin(); it != m_values.constEnd(); ++it)
        values.insert(it.key(), encode(it.value()));
    const QJsonObject root { { kVersionKey, 1 }, { kValuesKey, values } };

    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // Screen names and paired devices are nobody else's business. On a full disk the previous
    // file stays whole and the values stay dirty for the next write.
    if (WholeFile::replace(m_path, QJsonDocument(root).toJson(QJsonDocument::Indented), 0600))
        return false;
    // Reached only when replace returned a result that tests false, which here means success.
    m_dirty = false;
    return true;
}

} // namespace mirovane::platform
