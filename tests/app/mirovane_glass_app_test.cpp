#include "app/widgets/mirovane_glass_app.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using mirovane::MirovaneGlassApp;

namespace {

void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(BootstrapLibrary, CopiesTheLegacyFileOnlyWhenMirovaneHasNone)
{
    struct Case {
        const char* name;
        bool current;
        bool legacy;
        QByteArray expected; // content of the current file afterwards; empty: no file
    };
    const Case cases[] = {
        { "only legacy: copied", false, true, "legacy" },
        { "both: current kept even though legacy is newer", true, true, "current" },
        { "neither: nothing made", false, false, {} },
        { "only current: untouched", true, false, "current" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString root = mirovane::test::makeTempDir();
        const QString storage = root + QStringLiteral("/Mirovane");
        const QString legacy = root + QStringLiteral("/Vantriel");
        if (c.current)
            write(storage + QStringLiteral("/library.json"), "current");
        if (c.legacy)
            write(legacy + QStringLiteral("/library.json"), "legacy");

        MirovaneGlassApp::bootstrapLibrary(storage, legacy);

        EXPECT_EQ(read(storage + QStringLiteral("/library.json")), c.expected);
        EXPECT_EQ(QFileInfo::exists(storage), c.current || c.legacy);
        if (c.legacy) {
            EXPECT_EQ(read(legacy + QStringLiteral("/library.json")), "legacy");
        }
    }
}
