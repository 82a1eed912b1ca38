/*
 * Checks that fileManagerItem() turns a local path into a file URI that QUrl decodes back to the
 * same path.
 */
#include "platform/workspace/file_manager.h"

#include <QUrl>
#include <gtest/gtest.h>

namespace mirovane::platform {
namespace {

TEST(FileManagerItem, IsAPercentEncodedFileUri)
{
    // Unescaped, # would start a fragment and % an escape sequence. Letters outside ASCII are
    // encoded as their UTF-8 bytes, so Ü becomes %C3%9C.
    const struct {
        const char* path;
        const char* item;
    } cases[] = {
        { "/home/anna/My Data/library.json", "file:///home/anna/My%20Data/library.json" },
        { "/home/anna/Daten #1/100%.json", "file:///home/anna/Daten%20%231/100%25.json" },
        { "/home/anna/Übung/Skript.txt", "file:///home/anna/%C3%9Cbung/Skript.txt" },
        { "/tmp/plain/library.json", "file:///tmp/plain/library.json" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const QString item = fileManagerItem(QString::fromUtf8(c.path));
        EXPECT_EQ(item, QString::fromUtf8(c.item));
        // Decoding gives the path back, so the file manager finds the very file.
        EXPECT_EQ(QUrl(item).toLocalFile(), QString::fromUtf8(c.path));
    }
}

} // namespace
} // namespace mirovane::platform
