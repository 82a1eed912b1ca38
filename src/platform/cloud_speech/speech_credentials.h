#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace mirovane::platform {

// The cloud speech key in the user's keyring (Secret Service through QtKeychain). Read only:
// nothing here writes, shows or logs it, and there is no fallback to a file.
namespace SpeechCredentials {

inline constexpr const char* service = "design.hollend.mirovane.deepgram";
inline constexpr const char* account = "api-key";

// Where a key comes from; tests put a source of their own in the keyring's place.
using Source = std::function<std::optional<QString>()>;

// The stored key, unchanged; none on any keyring error (no session bus, a locked or missing
// item, no answer within 10 s), for data that is not strict UTF-8, or for no data.
std::optional<QString> load();

// The text of the keyring's data by the same rules.
std::optional<QString> decode(const std::optional<QByteArray>& data);

} // namespace SpeechCredentials

} // namespace mirovane::platform
