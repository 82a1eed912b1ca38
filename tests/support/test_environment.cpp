/*
 * Gives the test process a private temporary root and points the home and XDG variables into it.
 * Other helpers make their folders below that root, so isolation has to come first.
 */
#include "support/test_environment.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

namespace mirovane::test {

namespace {
// Held in a function-local static, so the folder is removed when the process ends normally.
std::unique_ptr<QTemporaryDir>& root()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}
} // namespace

void isolateEnvironment()
{
    root() = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/mirovane-test-XXXXXX"));
    const QString base = root()->path();
    const auto set = [&](const char* name, const QString& sub) {
        const QString path = base + QLatin1Char('/') + sub;
        QDir().mkpath(path);
        // Owner-only access, which the XDG rules demand of the runtime folder.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(name, path.toLocal8Bit());
    };
    set("HOME", QStringLiteral("home"));
    set("XDG_DATA_HOME", QStringLiteral("home/.local/share"));
    set("XDG_CONFIG_HOME", QStringLiteral("home/.config"));
    set("XDG_CACHE_HOME", QStringLiteral("home/.cache"));
    set("XDG_RUNTIME_DIR", QStringLiteral("runtime"));
    // A value set by the caller wins, for instance to watch a test on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
}

QString isolatedRoot()
{
    return root() ? root()->path() : QString();
}

QString makeTempDir(const QString& prefix)
{
    static int counter = 0;
    // The counter is shared by all prefixes: "pulse-1" may be followed by "speech-2".
    const QString path = isolatedRoot() + QStringLiteral("/%1-%2").arg(prefix).arg(++counter);
    QDir().mkpath(path);
    return path;
}

} // namespace mirovane::test
