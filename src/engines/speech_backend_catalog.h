#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace mirovane {

// The fixed list of speech backends a user can choose, in menu order. Pure data; built once on
// first use and never changed, so it may be read from any thread.
namespace SpeechBackendCatalog {

enum class Kind { apple, streaming, window, batch };

struct Entry {
    QString id;
    QString title;
    QString languages;
    Kind kind = Kind::apple;
    std::vector<int> tiers; // chunk sizes in milliseconds, ascending
    QString note;
};

const std::vector<Entry>& entries();
// The first entry with exactly this id.
const Entry* entry(const QString& id);
std::vector<Entry> entries(Kind kind);
// The chunk size a newly chosen backend starts with; 0 leaves it to the recognizer.
int defaultTier(const QString& id);

const std::vector<Kind>& allKinds();
QString rawValue(Kind kind);
std::optional<Kind> kindFromRawValue(const QString& raw);

// Every id a stored setting may hold: the entries' and the cloud backend's.
QStringList storableIds();

} // namespace SpeechBackendCatalog

} // namespace mirovane
