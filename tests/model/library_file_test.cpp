/*
 * Checks the library file from its bytes up to its behaviour on disk. A library built in code and
 * a golden JSON file hold the same data, and many tests alter one of them and look at what encode
 * or decode makes of it. The disk tests use temporary folders and follow save and load through
 * missing, unreadable, full and changed files. A LibraryFile object remembers what it last read or
 * wrote, so the order of calls on one object matters there. A failed save must leave the previous
 * file whole.
 */
#include "file_bytes.h"
#include "model/library_error.h"
#include "model/library_file.h"
#include "support/full_disk.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/stat.h>

using namespace mirovane;

namespace {

using test::readFile;
using test::writeFile;

// The library the golden file holds: two scripts, one with rich text, a selection, a hold binding
// and a few settings away from their defaults.
Library goldenLibrary()
{
    Library library;
    Script first;
    first.id = QUuid::fromString(QStringLiteral("3f2504e0-4f89-41d3-9a0c-0305e82c3301"));
    first.title = QStringLiteral("Begrüßung");
    // The text holds characters that test the escaping: a slash, quotes, line breaks, a tab, and
    // an emoji outside the 16-bit range.
    first.text = QStringLiteral("Hallo und/oder \"du\"\n## Einstieg\n> lächeln\n😀 Text\ttab");
    Script second;
    second.id = QUuid::fromString(QStringLiteral("0b8e4c1a-2d3f-4e5a-8b9c-0d1e2f3a4b5c"));
    second.title = QStringLiteral("Mit RTF");
    second.text = QStringLiteral("Zeile");
    // Only this script has rich text, so the golden file shows the optional member both present
    // and absent.
    second.richTextData = QByteArray("{\\rtf1 Zeile}");
    library.scripts = { first, second };
    library.selectedID = first.id;
    library.settings.speed = 37.5;
    library.settings.lineSpacing = -3.25;
    library.settings.wheelMode = WheelMode::chapters;
    library.settings.fontFamily = QStringLiteral("DejaVu Sans");
    library.settings.holdBindings.insert(QStringLiteral("toggleSpeech"),
        InputBinding { InputBinding::Kind::mouse, 3, InputBinding::shift, QStringLiteral("Maus 4") });
    return library;
}

QByteArray golden()
{
    return readFile(QStringLiteral(MIROVANE_TEST_DATA "/library_golden.json"));
}

QJsonObject goldenObject()
{
    // Qt's parser is used here, not the project's own, so that preparing test input does not
    // depend on the code under test.
    return QJsonDocument::fromJson(golden()).object();
}

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Replaces the member at a dotted path ("settings.layout.alignment", "scripts.0.id"); an
// undefined value removes it.
QJsonValue withMember(const QJsonValue& root, QStringList path, const QJsonValue& value)
{
    // Each call uses up one step of its own copy of the path. For "scripts.0.id" the calls handle
    // the top object, then the array, then the script, and the changed copies are put together on
    // the way back.
    const QString head = path.takeFirst();
    if (root.isArray()) {
        QJsonArray array = root.toArray();
        const int index = head.toInt();
        // Removal works for object members only; an array element can be replaced but keeps its
        // place.
        array[index] = path.isEmpty() ? value : withMember(array[index], path, value);
        return array;
    }
    // A value that is no object gives an empty one here, so missing steps of a path are created.
    QJsonObject object = root.toObject();
    if (path.isEmpty()) {
        if (value.isUndefined())
            object.remove(head);
        else
            object[head] = value;
    } else {
        object[head] = withMember(object[head], path, value);
    }
    return object;
}

QByteArray goldenWith(const QString& path, const QJsonValue& value)
{
    // The path is split at dots, so a member whose name contains a dot cannot be reached.
    return compact(withMember(goldenObject(), path.split(QLatin1Char('.')), value).toObject());
}

} // namespace

TEST(LibraryFile, EncodesTheGoldenFileByteForByte)
{
    // An empty result means the data file was not read, which is better reported here than as a
    // long byte difference.
    ASSERT_FALSE(golden().isEmpty());
    EXPECT_EQ(LibraryFile::encode(goldenLibrary()), golden());
}

TEST(LibraryFile, DecodesTheGoldenFileAndWritesItBackUnchanged)
{
    const Library decoded = LibraryFile::decode(golden());
    EXPECT_EQ(decoded, goldenLibrary());
    EXPECT_EQ(LibraryFile::encode(decoded), golden());
}

TEST(LibraryFile, ByteFormRules)
{
    const QByteArray bytes = golden();
    EXPECT_TRUE(bytes.contains("\"selectedID\" : \"3F2504E0-4F89-41D3-9A0C-0305E82C3301\""));
    EXPECT_TRUE(bytes.contains("und\\/oder"));
    EXPECT_TRUE(bytes.contains("\"richTextData\" : \"e1xydGYxIFplaWxlfQ==\""));
    // The comma belongs to the check: it shows that the number ends there, so 37.50 or 48.0 would
    // not pass.
    EXPECT_TRUE(bytes.contains("\"speed\" : 37.5,"));
    EXPECT_TRUE(bytes.contains("\"fontSize\" : 48,"));
    EXPECT_LT(bytes.indexOf("\"smoothing\""), bytes.indexOf("\"smoothScrolling\""));
    EXPECT_LT(bytes.indexOf("\"recordingEnabled\""), bytes.indexOf("\"recordStart\""));
    // The first script has no rich text, and that must appear as a missing member, not as null.
    EXPECT_FALSE(bytes.contains("null"));
    EXPECT_TRUE(bytes.startsWith("{\n  \"scripts\" : [\n    {\n      \"id\" : "));
}

TEST(LibraryFile, OptionalMembersAreOmittedAndReadAsNone)
{
    Library library;
    Script script;
    script.id = QUuid::createUuid();
    script.title = QStringLiteral("T");
    script.text = QStringLiteral("x");
    library.scripts = { script };

    const QByteArray bytes = LibraryFile::encode(library);
    EXPECT_FALSE(bytes.contains("selectedID"));
    EXPECT_FALSE(bytes.contains("richTextData"));
    const QJsonObject top = QJsonDocument::fromJson(bytes).object();
    // QJsonObject lists its keys sorted, so this compares which members exist, not their order in
    // the file.
    EXPECT_EQ(top.keys(), (QStringList { "scripts", "settings", "version" }));
    EXPECT_EQ(top.value("scripts").toArray().at(0).toObject().keys(), (QStringList { "id", "text", "title" }));

    const Library back = LibraryFile::decode(bytes);
    EXPECT_FALSE(back.selectedID.has_value());
    EXPECT_FALSE(back.scripts.at(0).richTextData.has_value());
    EXPECT_EQ(back, library);
}

TEST(LibraryFile, NullOptionalsReadAsNone)
{
    EXPECT_FALSE(LibraryFile::decode(goldenWith("selectedID", QJsonValue::Null)).selectedID.has_value());
    EXPECT_FALSE(
        LibraryFile::decode(goldenWith("scripts.1.richTextData", QJsonValue::Null)).scripts.at(1).richTextData);
}

TEST(LibraryFile, ReadsUuidsInEitherCaseAndSlashesInEitherForm)
{
    // The writer gives UUIDs in upper case, so the lower-case form has to be tested by hand.
    const Library library = LibraryFile::decode(goldenWith("selectedID", "3f2504e0-4f89-41d3-9a0c-0305e82c3301"));
    EXPECT_EQ(library.selectedID, goldenLibrary().selectedID);
    // The compact form written by QJsonDocument leaves "/" unescaped.
    EXPECT_EQ(LibraryFile::decode(compact(goldenObject())), goldenLibrary());
}

TEST(LibraryFile, EmptySettingsObjectReadsAsDefaults)
{
    const Library library = LibraryFile::decode(goldenWith("settings", QJsonObject()));
    PrompterSettings expected;
    // A missing floatingLayout must read as false, whatever a newly built PrompterSettings holds.
    expected.floatingLayout = false;
    EXPECT_EQ(library.settings, expected);
}

TEST(LibraryFile, UnknownMembersAreIgnoredAndDropped)
{
    QJsonValue root = goldenObject();
    // Unknown members are added at the top, in a script, in the layout and in a binding, because
    // each level is decoded separately in the data and must tolerate them.
    root = withMember(root, { "future" }, 1);
    root = withMember(root, { "scripts", "0", "future" }, QJsonObject { { "deep", QJsonArray { 1, 2 } } });
    root = withMember(root, { "settings", "layout", "future" }, "x");
    root = withMember(root, { "settings", "bindings", "stop", "future" }, true);
    const Library library = LibraryFile::decode(compact(root.toObject()));
    EXPECT_EQ(library, goldenLibrary());
    // Ignoring also means losing: once such a file is loaded and encoded, the unknown members are
    // gone.
    EXPECT_EQ(LibraryFile::encode(library), golden());
}

namespace {

struct BrokenMember {
    const char* path;
    QJsonValue value; // Undefined removes the member
};

// Prints the path as the case's name in failure output, so cases that share a path look alike
// there.
void PrintTo(const BrokenMember& c, std::ostream* os)
{
    *os << c.path;
}

class LibraryFileBroken : public ::testing::TestWithParam<BrokenMember> { };

} // namespace

TEST_P(LibraryFileBroken, MakesTheWholeFileUnreadable)
{
    const BrokenMember& c = GetParam();
    try {
        LibraryFile::decode(goldenWith(QString::fromLatin1(c.path), c.value));
        FAIL() << "decoded although " << c.path << " is broken";
    } catch (const Error& error) {
        EXPECT_EQ(error.domain, LibraryError::domain());
        // The changed text is still well-formed JSON, so the error must be about the content and
        // not notJson.
        EXPECT_EQ(error.code, LibraryError::invalidContent);
        EXPECT_FALSE(error.message.isEmpty());
    }
}

// An empty settings object gives defaults, but a missing or null one is an error. UUIDs are
// accepted only with hyphens and without braces, though Qt itself takes braces. Base64 must be
// strict: dropping the final "==" or adding a line break breaks the file. Optional members may be
// null, yet a wrong type in them is still refused.
INSTANTIATE_TEST_SUITE_P(Members, LibraryFileBroken,
    ::testing::Values(BrokenMember { "version", QJsonValue::Undefined }, BrokenMember { "version", 1.5 },
        BrokenMember { "version", "1" }, BrokenMember { "scripts", QJsonValue::Undefined },
        BrokenMember { "scripts", QJsonObject() }, BrokenMember { "scripts.0", "script" },
        BrokenMember { "settings", QJsonValue::Undefined }, BrokenMember { "settings", QJsonValue::Null },
        BrokenMember { "settings", QJsonArray() }, BrokenMember { "scripts.0.id", QJsonValue::Undefined },
        BrokenMember { "scripts.0.id", "not-a-uuid" },
        BrokenMember { "scripts.0.id", "{3f2504e0-4f89-41d3-9a0c-0305e82c3301}" },
        BrokenMember { "scripts.0.id", "3f2504e04f8941d39a0c0305e82c3301" }, BrokenMember { "scripts.0.id", 7 },
        BrokenMember { "scripts.0.title", QJsonValue::Undefined }, BrokenMember { "scripts.0.text", QJsonValue::Null },
        BrokenMember { "scripts.0.text", 3 }, BrokenMember { "scripts.1.richTextData", "not base64!" },
        BrokenMember { "scripts.1.richTextData", "e1xydGYxIFplaWxlfQ" },
        BrokenMember { "scripts.1.richTextData", "e1xy\nZGYx" }, BrokenMember { "scripts.1.richTextData", 5 },
        BrokenMember { "selectedID", "nope" }, BrokenMember { "selectedID", 1 },
        BrokenMember { "settings.speed", "fast" }, BrokenMember { "settings.countdownSeconds", 2.5 },
        BrokenMember { "settings.wheelMode", "spin" },
        BrokenMember { "settings.layout.alignment", QJsonValue::Undefined },
        BrokenMember { "settings.bindings.stop.label", QJsonValue::Undefined },
        BrokenMember { "settings.bindings.stop", 1 }));

TEST(LibraryFile, ErrorMessageNamesTheMember)
{
    try {
        LibraryFile::decode(goldenWith("settings.layout.alignment", QJsonValue::Undefined));
        FAIL();
    } catch (const Error& error) {
        // The full dotted path is required, since "alignment" alone would not say where to look.
        EXPECT_TRUE(error.message.contains(QStringLiteral("settings.layout.alignment"))) << error.message.toStdString();
    }
}

namespace {

struct BadBytes {
    const char* name;
    QByteArray bytes;
};

void PrintTo(const BadBytes& c, std::ostream* os)
{
    *os << c.name;
}

class LibraryFileBadBytes : public ::testing::TestWithParam<BadBytes> { };

} // namespace

TEST_P(LibraryFileBadBytes, FailCleanly)
{
    try {
        LibraryFile::decode(GetParam().bytes);
        FAIL() << "decoded " << GetParam().name;
    } catch (const Error& error) {
        EXPECT_EQ(error.domain, LibraryError::domain());
        // Both codes are allowed because the table mixes text that is no JSON, such as "Hallo",
        // with JSON of the wrong shape, such as "[]".
        EXPECT_TRUE(error.code == LibraryError::notJson || error.code == LibraryError::invalidContent);
    }
}

QByteArray nested(int depth)
{
    // Apart from the unknown member x this is a complete library, so only the depth can make it
    // fail. nested(2) ends in "x":[[]]}.
    return "{\"version\":1,\"scripts\":[],\"settings\":{},\"x\":" + QByteArray(depth, '[') + QByteArray(depth, ']')
        + "}";
}

// The broken UTF-8 sits inside a string of an otherwise complete library, so nothing but those
// bytes can be the cause. The truncated case cuts the golden file in half.
INSTANTIATE_TEST_SUITE_P(Bytes, LibraryFileBadBytes,
    ::testing::Values(BadBytes { "empty", "" }, BadBytes { "text", "Hallo" }, BadBytes { "array", "[]" },
        BadBytes { "number", "1" }, BadBytes { "truncated", golden().left(golden().size() / 2) },
        BadBytes { "trailing garbage", golden() + "x" },
        BadBytes { "invalid utf-8", "{\"version\":1,\"scripts\":[],\"settings\":{\"fontFamily\":\"\xff\xfe\"}}" },
        BadBytes { "utf-8 surrogate", "{\"version\":1,\"scripts\":[],\"settings\":{\"fontFamily\":\"\xed\xa0\x80\"}}" },
        BadBytes { "deep nesting", nested(100000) }, BadBytes { "number too large", "{\"version\":1e400}" }));

TEST(LibraryFile, AcceptsNestingWithinTheParserLimitInUnknownMembers)
{
    // The 500 arrays and the object around them make 501 levels, which must load even though the
    // member is then ignored.
    EXPECT_NO_THROW(LibraryFile::decode(nested(500)));
}

TEST(LibraryFile, RefusesHugeInputBeforeParsing)
{
    // Blank input would be reported as notJson by the parser, so the code tooLarge proves that the
    // size is checked first.
    const QByteArray huge(LibraryFile::maximumSize + 1, ' ');
    try {
        LibraryFile::decode(huge);
        FAIL();
    } catch (const Error& error) {
        EXPECT_EQ(error.code, LibraryError::tooLarge);
    }
}

TEST(LibraryFile, LoneSurrogatesSurviveTheRoundTrip)
{
    Library library = goldenLibrary();
    library.scripts[0].text = QString(QChar(0xD800)) + QStringLiteral("x") + QChar(0xDC00);
    const QByteArray bytes = LibraryFile::encode(library);
    EXPECT_TRUE(bytes.contains("\\ud800x\\udc00"));
    EXPECT_EQ(LibraryFile::decode(bytes), library);
}

TEST(LibraryFile, ControlCharactersAreEscaped)
{
    Library library = goldenLibrary();
    library.scripts[0].text = QStringLiteral("a\u0001b\r\n\f\b\\");
    const QByteArray bytes = LibraryFile::encode(library);
    // In the raw string the backslashes stand as they do in the file: U+0001 needs the long
    // escape, the others have short ones.
    EXPECT_TRUE(bytes.contains(R"("a\u0001b\r\n\f\b\\")"));
    EXPECT_EQ(LibraryFile::decode(bytes), library);
}

TEST(LibraryFile, EncodingANumberThatIsNotFiniteThrows)
{
    Library library;
    // Any double member would do; this one lies in a nested part of the settings.
    library.settings.notch.width = std::numeric_limits<double>::infinity();
    try {
        LibraryFile::encode(library);
        FAIL();
    } catch (const Error& error) {
        EXPECT_EQ(error.code, LibraryError::encode);
    }
}

TEST(LibraryFile, SaveCreatesTheFolderAndTwoSavesGiveIdenticalBytes)
{
    // None of the three folders below the temporary one exists yet, so save has to create the
    // whole chain.
    const QString folder = test::makeTempDir() + QStringLiteral("/a/b/Mirovane");
    const LibraryFile file { folder + QStringLiteral("/library.json") };
    file.save(goldenLibrary());
    const QByteArray first = readFile(file.path);
    EXPECT_EQ(first, golden());
    file.save(file.load());
    EXPECT_EQ(readFile(file.path), first);
    // Hidden files are listed too, so a temporary file left by either save would show up.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList { "library.json" });
}

TEST(LibraryFile, FailedSaveThrowsAndKeepsThePreviousFile)
{
    const QString folder = test::makeTempDir();
    const LibraryFile file { folder + QStringLiteral("/library.json") };
    file.save(goldenLibrary());

    Library broken = goldenLibrary();
    // NaN cannot be encoded, so this save must fail before the file in place is touched.
    broken.settings.speed = std::nan("");
    EXPECT_THROW(file.save(broken), Error);
    EXPECT_EQ(readFile(file.path), golden());

    // Without write permission on the folder no file can be created in it or moved into it, even
    // if library.json itself is writable.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool writable = QFileInfo(folder).isWritable(); // root may write anyway
    if (!writable) {
        try {
            file.save(Library());
            ADD_FAILURE() << "saved into a read-only folder";
        } catch (const Error& error) {
            EXPECT_EQ(error.code, LibraryError::write);
        }
        EXPECT_EQ(readFile(file.path), golden());
    }
    // The permission is given back so that the folder can be cleaned up afterwards.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(LibraryFile, SaveRefusesALibraryTheLoaderWouldRefuse)
{
    const QString folder = test::makeTempDir();
    LibraryFile file { folder + QStringLiteral("/library.json") };
    file.save(goldenLibrary());
    // The limit belongs to the object, so it can be lowered here and tested with a small library.
    file.sizeLimit = golden().size() + 100;

    Library bigger = goldenLibrary();
    // One "x" takes one byte in the file. Replacing the 5 letters of "Zeile" by 100 adds 95 bytes,
    // which leaves 5 to reach the limit of 100 above the golden size; the next lines add those.
    bigger.scripts[1].text = QString(100, QLatin1Char('x'));
    const QByteArray exact = LibraryFile::encode(bigger);
    bigger.scripts[1].text += QString(file.sizeLimit - exact.size(), QLatin1Char('x'));
    ASSERT_EQ(LibraryFile::encode(bigger).size(), file.sizeLimit);
    // The limit is inclusive: a file of exactly that size must be saved and loaded again.
    file.save(bigger);
    EXPECT_EQ(file.load(), bigger);

    // One byte more must be refused, otherwise save would write a file that load then rejects.
    bigger.scripts[1].text += QLatin1Char('x');
    try {
        file.save(bigger);
        FAIL() << "saved a library above the limit";
    } catch (const Error& error) {
        EXPECT_EQ(error.code, LibraryError::tooLarge);
        EXPECT_FALSE(error.message.isEmpty());
    }
    // Taking the extra letter off restores the library saved before, which must still be what the
    // file holds.
    bigger.scripts[1].text.chop(1);
    EXPECT_EQ(file.load(), bigger);
}

TEST(LibraryFile, SaveOverAFolderOfTheSameNameFails)
{
    const QString folder = test::makeTempDir();
    // The object has neither read nor written this path before, so the failure is reported as
    // write, not as changed.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/library.json")));
    try {
        LibraryFile { folder + QStringLiteral("/library.json") }.save(goldenLibrary());
        FAIL();
    } catch (const Error& error) {
        EXPECT_EQ(error.code, LibraryError::write);
    }
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/library.json")).isDir());
}

TEST(LibraryFile, SaveFailsWhenTheFolderCannotBeMade)
{
    const QString folder = test::makeTempDir();
    // No folder can be made below a plain file, so save must stop with the code folder before it
    // tries to write.
    writeFile(folder + QStringLiteral("/blocker"), "x");
    const LibraryFile file { folder + QStringLiteral("/blocker/library.json") };
    try {
        file.save(Library());
        FAIL();
    } catch (const Error& error) {
        EXPECT_EQ(error.code, LibraryError::folder);
    }
}

TEST(LibraryFile, LoadTellsAMissingFileFromABrokenOne)
{
    const QString folder = test::makeTempDir();
    const LibraryFile file { folder + QStringLiteral("/library.json") };
    try {
        file.load();
        FAIL();
    } catch (const Error& error) {
        // Separate codes let a caller treat a library that does not exist yet differently from one
        // that is damaged.
        EXPECT_EQ(error.code, LibraryError::notFound);
    }
    writeFile(file.path, "{\"version\":1");
    try {
        file.load();
        FAIL();
    } catch (const Error& error) {
        EXPECT_EQ(error.code, LibraryError::notJson);
    }
    // A folder exists but cannot be read as a file, which must not be taken for a missing library.
    QDir().mkpath(folder + QStringLiteral("/dir.json"));
    try {
        LibraryFile { folder + QStringLiteral("/dir.json") }.load();
        FAIL();
    } catch (const Error& error) {
        EXPECT_EQ(error.code, LibraryError::unreadable);
    }
}

class LibraryFileFullDisk : public ::testing::TestWithParam<test::FullDisk::Kind> {};

// A write smaller than any buffer fails only when it reaches the disk: it must still be seen, and
// the file in place must never be replaced by a shorter one.
TEST_P(LibraryFileFullDisk, SaveFailsAndKeepsThePreviousFileWhole)
{
    const auto disk = test::FullDisk::make(GetParam());
    if (!disk)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    const LibraryFile file { disk->folder() + QStringLiteral("/library.json") };
    // The first save has to come before the disk is filled, so that there is a good file to lose.
    file.save(goldenLibrary());
    disk->fill();

    Library smaller;
    smaller.version = 1;
    Library larger = goldenLibrary();
    larger.scripts.append({ QUuid::createUuid(), QStringLiteral("Mehr"), QString(20000, 'x'), std::nullopt });
    // The sizes differ on purpose. A smaller or equal file might fit into the space the old one
    // holds, so writing in place could seem to work, while the larger one needs new space. Saving
    // unchanged content must report the failure as well.
    for (const Library& next : { smaller, goldenLibrary(), larger }) {
        try {
            file.save(next);
            ADD_FAILURE() << "a save on a full disk reported success";
        } catch (const Error& error) {
            EXPECT_EQ(error.code, LibraryError::write);
            EXPECT_FALSE(error.message.isEmpty());
        }
        // Checked after each attempt, so that a later save cannot hide damage done by an earlier
        // one.
        EXPECT_EQ(readFile(file.path), golden());
    }
    EXPECT_EQ(file.load(), goldenLibrary());
    QStringList left = QDir(disk->folder()).entryList(QDir::Files | QDir::Hidden);
    // Apart from the file that fills the disk, only the library may remain; a failed save has to
    // remove its temporary file, or it would keep taking up space.
    left.removeAll(QStringLiteral(".filler"));
    EXPECT_EQ(left, QStringList { "library.json" });
}

// The last argument names the tests after the kind of disk, where GoogleTest would otherwise
// number them.
INSTANTIATE_TEST_SUITE_P(Disks, LibraryFileFullDisk,
    ::testing::Values(test::FullDisk::Kind::tmpfs, test::FullDisk::Kind::fakeDevice),
    [](const auto& info) { return std::string(test::FullDisk::name(info.param)); });

TEST(LibraryFile, LoadRefusesAFifoWithoutWaitingForAWriter)
{
    const QString path = test::makeTempDir() + QStringLiteral("/library.json");
    // Opening a FIFO for reading normally waits until someone opens it for writing. Nobody does
    // here, so a load that simply opened the path would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    try {
        LibraryFile { path }.load();
        FAIL() << "read a FIFO";
    } catch (const Error& error) {
        EXPECT_EQ(error.code, LibraryError::unreadable);
    }
}

// Another program, or a second copy of this one, wrote the file after this object last read or
// wrote it: its scripts would be lost by a blind save.
TEST(LibraryFile, AFileChangedByAnotherWriterIsNeverReplaced)
{
    struct Case {
        const char* name;
        bool loadedFirst; // else saved first
        // Plays the other writer: it runs between the first load or save and the save under test.
        std::function<void(const QString& path)> meanwhile;
        bool refused;
    };
    Library other = goldenLibrary();
    other.scripts.first().title = QStringLiteral("Aus der zweiten Sitzung");
    const QByteArray otherBytes = LibraryFile::encode(other);
    // Same size, other bytes: only the content tells it apart.
    QByteArray sameSize = golden();
    // The golden text has "Zeile" in plain form only as the second script's text, as the rich text
    // is in base64. The file stays valid and keeps its length.
    sameSize.replace("Zeile", "Zeilf");
    // The last two cases must be allowed: the same bytes written again lose nothing, and neither
    // does a file that is gone. The decision therefore rests on content, not on the time of the
    // change. The lambdas refer to local variables, which outlive the loop below.
    const QList<Case> cases {
        { "rewritten after a load", true, [&](const QString& p) { writeFile(p, otherBytes); }, true },
        { "rewritten after a save", false, [&](const QString& p) { writeFile(p, otherBytes); }, true },
        { "same size, other bytes", true, [&](const QString& p) { writeFile(p, sameSize); }, true },
        { "a folder in its place", false,
            [](const QString& p) {
                // The file has to go first, because a folder cannot be made under a name already
                // in use.
                QFile::remove(p);
                QDir().mkpath(p);
            },
            true },
        { "rewritten with the same bytes", true, [&](const QString& p) { writeFile(p, golden()); }, false },
        { "removed", false, [](const QString& p) { QFile::remove(p); }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = test::makeTempDir() + QStringLiteral("/library.json");
        const LibraryFile file { path };
        // Both branches leave the object knowing the golden bytes, once from reading and once from
        // writing them.
        if (c.loadedFirst) {
            writeFile(path, golden());
            EXPECT_EQ(file.load(), goldenLibrary());
        } else {
            file.save(goldenLibrary());
        }
        c.meanwhile(path);
        // Where a folder or nothing is at the path, this stays empty, and the comparison further
        // down is skipped.
        const QByteArray before = QFileInfo(path).isFile() ? readFile(path) : QByteArray();
        Library mine = goldenLibrary();
        mine.settings.speed = 80;
        try {
            file.save(mine);
            // Reached only if save did not throw, which is right just for the cases that need not
            // be refused.
            EXPECT_FALSE(c.refused) << "overwrote another writer's file";
            EXPECT_EQ(file.load(), mine);
        } catch (const Error& error) {
            EXPECT_TRUE(c.refused) << qPrintable(error.message);
            EXPECT_EQ(error.code, LibraryError::changed);
            if (QFileInfo(path).isFile()) {
                // Refusing is not enough: the other writer's bytes must be left as they were.
                EXPECT_EQ(readFile(path), before);
            }
        }
    }
    // A file that was missing at the load and then appears is another writer's, too.
    const QString path = test::makeTempDir() + QStringLiteral("/library.json");
    const LibraryFile file { path };
    // The load fails, but the object must still remember that there was no file, so that the one
    // appearing next counts as a change.
    EXPECT_THROW(file.load(), Error);
    writeFile(path, otherBytes);
    EXPECT_THROW(file.save(goldenLibrary()), Error);
    EXPECT_EQ(readFile(path), otherBytes);
}
