/*
 * Tests a settings store that keeps typed values in a JSON file: what survives reopening, how
 * damaged content reads, when it writes and what a failed write leaves behind. A restart is played
 * by destroying one JsonFileDefaults and opening another on the same path. Changes live in memory
 * first and reach the file through a delayed write, flush() or destruction. The observer rules run
 * as typed tests against both the file store and FakeDefaults, so code tested with the fake meets
 * the same behaviour.
 */
#include "fakes/fake_defaults.h"
#include "platform/defaults/json_file_defaults.h"
#include "support/full_disk.h"
#include "support/test_environment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace mirovane;
using namespace mirovane::platform;
using namespace std::chrono_literals;

namespace {

// The Mirovane folder is not created here; the store has to do that on its first write.
QString freshFile()
{
    return test::makeTempDir(QStringLiteral("defaults")) + QStringLiteral("/Mirovane/defaults.json");
}

// ASSERT_TRUE returns from this function only, so a failure here is recorded but the calling test
// goes on. The file is closed, and so written out, on return.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Runs the event loop in slices of at most 10 ms. The condition is asked once more at the end, so
// success in the very last slice still counts.
bool processEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 2000ms)
{
    QDeadlineTimer deadline(limit);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

} // namespace

TEST(JsonFileDefaults, EveryValueTypeSurvivesARestart)
{
    const QString path = freshFile();
    // Values that a careless round trip would change: 9007199254740993 is 2^53 + 1 and would turn
    // into ...992 as a double, 1.0 could come back as an integer, and the blob holds a zero byte
    // and bytes that are not UTF-8. The blob's length is given because the leading zero would
    // otherwise end it.
    const QList<std::pair<QString, DefaultsValue>> cases = {
        { QStringLiteral("flag"), DefaultsValue(false) },
        { QStringLiteral("count"), DefaultsValue(qint64(9007199254740993)) },
        { QStringLiteral("whole"), DefaultsValue(1.0) },
        { QStringLiteral("share"), DefaultsValue(0.92) },
        { QStringLiteral("name"), DefaultsValue(QStringLiteral("Eingebauter Bildschirm · ü")) },
        { QStringLiteral("blob"), DefaultsValue(QByteArray("\x00\xff\x10", 3)) },
        { QStringLiteral("list"), DefaultsValue(QStringList { QStringLiteral("a"), QString() }) },
        { QStringLiteral("emptyList"), DefaultsValue(QStringList {}) },
    };
    {
        // Nothing calls flush() and no event loop runs, so the values reach the file when this
        // scope ends.
        JsonFileDefaults defaults(path);
        for (const auto& [key, value] : cases)
            defaults.set(key, value);
    }
    JsonFileDefaults reread(path);
    for (const auto& [key, value] : cases) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(reread.value(key), value);
    }
    EXPECT_EQ(reread.value(QStringLiteral("flag")).type(), DefaultsValue::Type::boolean);
    EXPECT_EQ(reread.value(QStringLiteral("whole")).type(), DefaultsValue::Type::real);
    // Types are not converted into each other: a boolean has no string form.
    EXPECT_FALSE(reread.value(QStringLiteral("flag")).toString().has_value());
    EXPECT_TRUE(reread.value(QStringLiteral("missing")).isAbsent());
}

TEST(JsonFileDefaults, RemovedAndAbsentValuesAreGoneAfterARestart)
{
    const QString path = freshFile();
    {
        JsonFileDefaults defaults(path);
        defaults.set(QStringLiteral("a"), true);
        defaults.set(QStringLiteral("b"), 2);
        defaults.remove(QStringLiteral("a"));
        // Setting an absent value counts as removing the key.
        defaults.set(QStringLiteral("b"), DefaultsValue());
    }
    JsonFileDefaults reread(path);
    EXPECT_TRUE(reread.value(QStringLiteral("a")).isAbsent());
    EXPECT_TRUE(reread.value(QStringLiteral("b")).isAbsent());
}

TEST(JsonFileDefaults, DamagedFileOrEntriesReadAsAbsent)
{
    const QString path = freshFile();
    JsonFileDefaults(path).set(QStringLiteral("seed"), true); // creates the folder

    // A file that cannot be parsed is treated like an empty one.
    writeFile(path, "{ not json");
    EXPECT_TRUE(JsonFileDefaults(path).value(QStringLiteral("seed")).isAbsent());

    // An entry is an object with exactly one known type tag and a matching value. 1.5 is not
    // whole, 1e300 exceeds 64 bits, two tags are ambiguous and a bare value has none. Each bad
    // entry is dropped alone, so "good" must still be readable.
    writeFile(path, R"({"version": 1, "values": {
        "good": {"bool": true},
        "fraction": {"int": 1.5},
        "huge": {"int": 1e300},
        "textBool": {"bool": "yes"},
        "badBase64": {"bytes": "@@@"},
        "mixedList": {"stringList": ["a", 1]},
        "twoTags": {"bool": true, "int": 1},
        "unknownTag": {"date": "2026-01-01"},
        "bare": true
    }})");
    JsonFileDefaults defaults(path);
    EXPECT_EQ(defaults.value(QStringLiteral("good")), DefaultsValue(true));
    for (const char* key :
        { "fraction", "huge", "textBool", "badBase64", "mixedList", "twoTags", "unknownTag", "bare" }) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(defaults.value(QString::fromLatin1(key)).isAbsent());
    }
}

TEST(JsonFileDefaults, WritesShortlyAfterABurstAndKeepsTheFilePrivate)
{
    const QString path = freshFile();
    JsonFileDefaults defaults(path, 5ms);
    for (int i = 0; i < 50; ++i)
        defaults.set(QStringLiteral("mainWindowFrame:X"), QStringLiteral("{{%1, 0}, {800, 600}}").arg(i));
    // The delayed write needs the event loop, which has not run since the first set().
    EXPECT_FALSE(QFileInfo::exists(path));
    ASSERT_TRUE(processEventsUntil([&] { return QFileInfo::exists(path); }));

    // Reads through a second store while the first is still open. The last of the 50 values, i =
    // 49, must have won.
    EXPECT_EQ(JsonFileDefaults(path).value(QStringLiteral("mainWindowFrame:X")),
        DefaultsValue(QStringLiteral("{{49, 0}, {800, 600}}")));
    const auto permissions = QFileInfo(path).permissions();
    EXPECT_EQ(permissions & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
}

TEST(JsonFileDefaults, UnwritableFileKeepsValuesInMemory)
{
    const QString folder = test::makeTempDir(QStringLiteral("defaults-blocked"));
    // An ordinary file in the folder's place makes the write fail even for root, whom missing
    // permissions would not stop.
    writeFile(folder + QStringLiteral("/Mirovane"), "a file where the folder should be");
    JsonFileDefaults defaults(folder + QStringLiteral("/Mirovane/defaults.json"));
    defaults.set(QStringLiteral("ringLight"), true);
    EXPECT_FALSE(defaults.flush());
    EXPECT_EQ(defaults.value(QStringLiteral("ringLight")), DefaultsValue(true));
}

// The notification rules are the same for the file and the fake; both are checked here.
template <typename T> class DefaultsNotification : public ::testing::Test {
protected:
    // The discarded branch of if constexpr is not instantiated, so a type without a default
    // constructor needs only its own branch.
    std::unique_ptr<Defaults> make()
    {
        if constexpr (std::is_same_v<T, JsonFileDefaults>)
            return std::make_unique<JsonFileDefaults>(freshFile());
        else
            return std::make_unique<T>();
    }
};
using Implementations = ::testing::Types<JsonFileDefaults, test::FakeDefaults>;
TYPED_TEST_SUITE(DefaultsNotification, Implementations);

TYPED_TEST(DefaultsNotification, TellsObserversOfTheirKeyOnlyWhenItChanges)
{
    auto defaults = this->make();
    int ring = 0;
    int edge = 0;
    defaults->observe(QStringLiteral("ringLight"), [&] { ++ring; });
    const auto edgeId = defaults->observe(QStringLiteral("studioEdge"), [&] { ++edge; });

    // Two equal calls count as one change, and so do the two removals below, since the second
    // finds nothing. With the change of type in between, the counter goes 1, 2, 3.
    defaults->set(QStringLiteral("ringLight"), true);
    defaults->set(QStringLiteral("ringLight"), true);
    EXPECT_EQ(ring, 1);
    defaults->set(QStringLiteral("ringLight"), 1); // same meaning, other type: a change
    EXPECT_EQ(ring, 2);
    defaults->remove(QStringLiteral("ringLight"));
    defaults->remove(QStringLiteral("ringLight"));
    EXPECT_EQ(ring, 3);
    EXPECT_EQ(edge, 0);

    defaults->unobserve(edgeId);
    defaults->set(QStringLiteral("studioEdge"), QStringLiteral("left"));
    EXPECT_EQ(edge, 0);
}

TYPED_TEST(DefaultsNotification, ObserverRemovedDuringNotificationIsNotCalled)
{
    auto defaults = this->make();
    int second = 0;
    Defaults::ObserverId secondId = 0;
    // Captures the id by reference because the second observer is registered only afterwards. The
    // test needs observers to run in order of registration, and the store must check that an
    // observer is still registered right before calling it.
    defaults->observe(QStringLiteral("k"), [&] { defaults->unobserve(secondId); });
    secondId = defaults->observe(QStringLiteral("k"), [&] { ++second; });
    defaults->set(QStringLiteral("k"), true);
    EXPECT_EQ(second, 0);
}

class JsonFileDefaultsFullDisk : public ::testing::TestWithParam<test::FullDisk::Kind> {};

TEST_P(JsonFileDefaultsFullDisk, AFailedWriteIsReportedAndKeepsTheFileWhole)
{
    const auto disk = test::FullDisk::make(GetParam());
    if (!disk)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    const QString path = disk->folder() + QStringLiteral("/defaults.json");
    // The delay of an hour keeps the timed write out of the way, so only flush() touches the file.
    JsonFileDefaults defaults(path, 1h);
    defaults.set(QStringLiteral("frame"), QStringLiteral("0 0 800 600"));
    ASSERT_TRUE(defaults.flush());
    QFile before(path);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray stored = before.readAll();
    // Filled only after one good write, so there is old content that the failing write could
    // damage.
    disk->fill();

    // Even a removal, which shrinks the content, must fail here and leave the old bytes; emptying
    // the file before rewriting it would lose them.
    defaults.remove(QStringLiteral("frame"));
    EXPECT_FALSE(defaults.flush());
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), stored);
    struct stat status { };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    // The mask drops the file type bits; what remains is read and write for the owner only.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

INSTANTIATE_TEST_SUITE_P(Disks, JsonFileDefaultsFullDisk,
    ::testing::Values(test::FullDisk::Kind::tmpfs, test::FullDisk::Kind::fakeDevice),
    [](const auto& info) { return std::string(test::FullDisk::name(info.param)); });
