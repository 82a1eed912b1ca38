#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace mirovane {

// Writes the control server's discovery file so that no other user can read it at any moment:
// a fresh file in the same folder, created 0600 and checked, written, synced and renamed over the
// target. When a step fails the temporary file is removed and the target is left as it was.
class DiscoveryFile {
public:
    // `created` sees the temporary file's path right after it was opened (for tests).
    static bool write(
        const QString& path, const QByteArray& bytes, const std::function<void(const QString&)>& created = {});
};

} // namespace mirovane
