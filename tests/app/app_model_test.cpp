/*
 * Checks how the model stores its library, hides windows from screen sharing and sets up voice
 * control, using real files in temporary folders and fake windows and controllers. An edit turns
 * the storage message to saving and starts a delay, so the event loop must run before the file
 * appears, while save() writes at once. Loading schedules a rewrite too. A file that cannot be
 * loaded or was changed from outside locks saving, whereas a failed write leaves the model
 * writable. Several tests count writes by watching the storage message return to saved.
 */
#include "app/app_model.h"
#include "fakes/fake_notch_control.h"
#include "fakes/fake_platform_window.h"
#include "fakes/fake_voice_control.h"
#include "model/library_file.h"
#include "support/event_loop.h"
#include "support/full_disk.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace mirovane;
using namespace std::chrono_literals;

namespace {

// Compared whole with the script a fresh model shows, so a change of that wording has to be made
// here too.
const QString kWelcomeText = QStringLiteral(
    "Willkommen bei deinem Teleprompter.\n\nSchreibe deinen eigenen Text links im Editor.\n\nStarte den Lauftext "
    "und passe das Tempo mit dem Mausrad über der Vorschau an.\n\nText und Kamerabild lassen sich unabhängig "
    "spiegeln.\n\nDeine Texte werden automatisch lokal gespeichert.");
const QString kSaved = QStringLiteral("Automatisch lokal gespeichert");
const QString kSaving = QStringLiteral("Änderungen werden gespeichert …");
const QString kLocked = QStringLiteral("Speichern gesperrt: Bibliothek prüfen");
const QString kLoadFailedPrefix = QStringLiteral(
    "Bibliothek konnte nicht geladen werden. Die vorhandene Datei bleibt unangetastet. Bitte sichere sie und prüfe "
    "sie: ");

// Short enough for quick tests, long enough that a busy machine does not split a burst of changes.
constexpr auto kSaveDelay = 200ms;
// The same delay as kSaveDelay, as a plain number for spin(); change both together.
constexpr int kSaveDelayMs = 200;

// Sets only the first two timing values. The longest wait and the clock keep their defaults; one
// test further down sets those as well.
AppModel::Timing fastTiming()
{
    return AppModel::Timing { kSaveDelay, 20ms };
}

// A file that cannot be opened gives empty bytes, and so does a folder, so an empty result alone
// does not tell whether the path exists.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Makes the parent folder first and replaces earlier content. The file is closed, and so flushed,
// on return, before a model reads it. ASSERT_TRUE needs a void function and on failure leaves only
// this helper, not the test.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The one script is selected and holds a heading, and the speed differs from the default, so
// settings lost in loading would be noticed.
Library sampleLibrary()
{
    Library library;
    Script script;
    script.id = QUuid::createUuid();
    script.title = QStringLiteral("Rede");
    script.text = QStringLiteral("Guten Abend.\n## Teil eins\nErster Teil.");
    library.scripts = { script };
    library.selectedID = script.id;
    library.settings.speed = 62.0;
    return library;
}

// A library file as another program would write it: compact and with a member we do not know.
QByteArray foreignForm(const Library& library)
{
    QJsonObject object = library.toJson();
    // Loading ignores this member and the rewrite drops it. Together with the compact form it
    // makes the bytes differ from LibraryFile::encode(), so a test can tell whether the file was
    // rewritten.
    object.insert(QStringLiteral("futureMember"), true);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Counts the writes of the library by the saved message they publish.
struct SaveCounter {
    int writes = 0;
    // Counts only messages published after its creation, so make it before the event loop runs.
    // The connection holds a pointer to this object, which must stay in place while the model can
    // still signal.
    explicit SaveCounter(AppModel& model)
    {
        QObject::connect(&model, &AppModel::storageMessageChanged, &model, [this, &model] {
            if (model.storageMessage() == kSaved)
                ++writes;
        });
    }
};

// A step of 1.0 makes a real change; settings equal to the present ones would start no save.
void editSomething(AppModel& model)
{
    model.updateSettings([](PrompterSettings& settings) { settings.speed += 1.0; });
}

} // namespace

// The welcome library lives in memory until the first edit, so merely creating a model leaves no
// file behind.
TEST(AppModelStorage, WithoutAFileTheWelcomeLibraryIsShownAndNothingIsWritten)
{
    const QString folder = test::makeTempDir();
    AppModel model(folder, fastTiming());

    const Library& library = model.library();
    EXPECT_EQ(library.version, 1);
    ASSERT_EQ(library.scripts.size(), 1);
    EXPECT_EQ(library.scripts[0].title, QStringLiteral("Willkommen"));
    EXPECT_EQ(library.scripts[0].text, kWelcomeText);
    EXPECT_FALSE(library.scripts[0].richTextData.has_value());
    EXPECT_FALSE(library.scripts[0].id.isNull());
    EXPECT_EQ(library.selectedID, library.scripts[0].id);
    EXPECT_EQ(library.settings, PrompterSettings {});
    EXPECT_EQ(model.storageMessage(), kSaved);
    EXPECT_FALSE(model.error().has_value());
    EXPECT_TRUE(model.writable());
    EXPECT_EQ(model.file().path, folder + QStringLiteral("/library.json"));

    // Twice the delay: a save scheduled at the start would have written by now.
    test::spin(kSaveDelayMs * 2);
    EXPECT_FALSE(QFileInfo::exists(model.file().path));

    editSomething(model);
    EXPECT_EQ(model.storageMessage(), kSaving);
    EXPECT_FALSE(QFileInfo::exists(model.file().path));
    ASSERT_TRUE(test::spinUntil([&] { return QFileInfo::exists(model.file().path); }));
    EXPECT_EQ(model.storageMessage(), kSaved);
    EXPECT_EQ(LibraryFile::decode(readBytes(model.file().path)), model.library());
}

TEST(AppModelStorage, TwoModelsGetDifferentWelcomeScripts)
{
    AppModel first(test::makeTempDir(), fastTiming());
    AppModel second(test::makeTempDir(), fastTiming());
    EXPECT_NE(first.library().scripts[0].id, second.library().scripts[0].id);
}

// Loading alone schedules a rewrite in the program's own form. The first read still finds the
// foreign bytes, because the write waits for the event loop; afterwards they equal the encoded
// library.
TEST(AppModelStorage, AValidFileIsLoadedAndRewrittenWithoutAnEdit)
{
    const QString folder = test::makeTempDir();
    const Library stored = sampleLibrary();
    const QString path = folder + QStringLiteral("/library.json");
    writeBytes(path, foreignForm(stored));

    AppModel model(folder, fastTiming());
    SaveCounter counter(model);
    EXPECT_EQ(model.library(), stored);
    EXPECT_TRUE(model.writable());
    EXPECT_FALSE(model.error().has_value());
    EXPECT_EQ(model.storageMessage(), kSaving);
    EXPECT_EQ(readBytes(path), foreignForm(stored));

    ASSERT_TRUE(test::spinUntil([&] { return counter.writes == 1; }));
    EXPECT_EQ(readBytes(path), LibraryFile::encode(stored));
}

// Ten changes with 10 ms between them last about 100 ms, less than the 200 ms delay, so no write
// may fall inside the burst.
TEST(AppModelStorage, ABurstOfChangesIsWrittenOnceAfterTheLastOne)
{
    const QString folder = test::makeTempDir();
    AppModel model(folder, fastTiming());
    SaveCounter counter(model);

    for (int change = 0; change < 10; ++change) {
        editSomething(model);
        EXPECT_EQ(model.storageMessage(), kSaving);
        test::spin(10);
    }
    EXPECT_EQ(counter.writes, 0);
    EXPECT_FALSE(QFileInfo::exists(model.file().path));

    ASSERT_TRUE(test::spinUntil([&] { return counter.writes == 1; }));
    test::spin(kSaveDelayMs * 2);
    EXPECT_EQ(counter.writes, 1);
    // Ten steps of 1.0 from the default speed of 45.0; finding 55.0 on disk means the last change
    // was included.
    EXPECT_EQ(LibraryFile::decode(readBytes(model.file().path)).settings.speed, 55.0);
}

// save() writes without the event loop. The edit has already started a delayed save, which must
// then be dropped and not written a second time.
TEST(AppModelStorage, SaveWritesAtOnceAndCancelsThePendingSave)
{
    AppModel model(test::makeTempDir(), fastTiming());
    SaveCounter counter(model);
    editSomething(model);
    model.save();
    EXPECT_EQ(counter.writes, 1);
    EXPECT_EQ(model.storageMessage(), kSaved);
    EXPECT_EQ(LibraryFile::decode(readBytes(model.file().path)), model.library());

    test::spin(kSaveDelayMs * 2);
    EXPECT_EQ(counter.writes, 1);
}

// Equality decides, not the call: equal values send no signal and leave the storage message at
// saved.
TEST(AppModelStorage, AnUnchangedWriteIsNoChange)
{
    AppModel model(test::makeTempDir(), fastTiming());
    int changes = 0;
    QObject::connect(&model, &AppModel::libraryChanged, &model, [&] { ++changes; });
    model.setLibrary(model.library());
    model.updateSettings([](PrompterSettings&) {});
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(model.storageMessage(), kSaved);
}

// Whatever makes the file unusable, the model falls back to the welcome library in memory and
// locks saving. Edits and even save() must then leave the path as it was, since writing would
// replace the user's file with the welcome text.
TEST(AppModelStorage, BadFilesLockSavingAndAreNeverTouched)
{
    struct Case {
        const char* name;
        std::function<void(const QString& path)> prepare;
    };
    const Library valid = sampleLibrary();
    // Otherwise complete and readable, so only the version number can cause the refusal.
    Library otherVersion = valid;
    otherVersion.version = 2;
    const Case cases[] = {
        { "version 2", [&](const QString& path) { writeBytes(path, LibraryFile::encode(otherVersion)); } },
        { "truncated",
            [&](const QString& path) {
                const QByteArray whole = LibraryFile::encode(valid);
                writeBytes(path, whole.left(whole.size() / 2));
            } },
        { "not JSON", [](const QString& path) { writeBytes(path, "\xff\xfe not a library"); } },
        { "missing settings", [](const QString& path) { writeBytes(path, R"({"version":1,"scripts":[]})"); } },
        { "a folder", [](const QString& path) { QDir().mkpath(path + QStringLiteral("/inside")); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = test::makeTempDir();
        const QString path = folder + QStringLiteral("/library.json");
        c.prepare(path);
        // For the folder case this is empty before and after, which is why the loop also checks at
        // its end that the path is still a folder.
        const QByteArray before = readBytes(path);

        AppModel model(folder, fastTiming());
        EXPECT_FALSE(model.writable());
        EXPECT_EQ(model.storageMessage(), kLocked);
        ASSERT_TRUE(model.error().has_value());
        EXPECT_TRUE(model.error()->startsWith(kLoadFailedPrefix + path + QStringLiteral(". ")))
            << model.error()->toStdString();
        EXPECT_GT(model.error()->size(), (kLoadFailedPrefix + path + QStringLiteral(". ")).size());
        ASSERT_EQ(model.library().scripts.size(), 1);
        EXPECT_EQ(model.library().scripts[0].title, QStringLiteral("Willkommen"));

        for (int edit = 0; edit < 3; ++edit)
            editSomething(model);
        model.add(QStringLiteral("Neu"), QStringLiteral("Text"));
        EXPECT_EQ(model.storageMessage(), kLocked);
        model.save();
        test::spin(kSaveDelayMs + 50);
        EXPECT_EQ(model.storageMessage(), kLocked);
        EXPECT_EQ(readBytes(path), before);
        EXPECT_EQ(QFileInfo(path).isDir(), QString::fromLatin1(c.name) == QStringLiteral("a folder"));
    }
}

TEST(AppModelStorage, AFileWithoutReadPermissionLocksSaving)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind the superuser";
    const QString folder = test::makeTempDir();
    const QString path = folder + QStringLiteral("/library.json");
    writeBytes(path, LibraryFile::encode(sampleLibrary()));
    // The owner may still write, so the file permissions alone would not stop an overwrite; the
    // lock has to.
    QFile::setPermissions(path, QFileDevice::WriteOwner);

    AppModel model(folder, fastTiming());
    EXPECT_FALSE(model.writable());
    EXPECT_EQ(model.storageMessage(), kLocked);
    model.save();
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(readBytes(path), LibraryFile::encode(sampleLibrary()));
}

// A failed write is treated as passing, unlike a bad file: the edits stay in memory, the model
// stays writable, and the next change starts another attempt.
TEST(AppModelStorage, AFailedWriteKeepsTheLibraryAndTriesAgainOnTheNextChange)
{
    // A plain file where the storage folder should be: the folder cannot be made, whoever runs the test.
    const QString blocker = test::makeTempDir() + QStringLiteral("/blocker");
    writeBytes(blocker, "x");

    AppModel model(blocker, fastTiming());
    // A path below a plain file counts as no library yet, not as a bad one, so saving starts
    // unlocked.
    EXPECT_TRUE(model.writable());
    editSomething(model);
    const Library edited = model.library();
    model.save();
    EXPECT_EQ(model.storageMessage(), QStringLiteral("Speichern fehlgeschlagen"));
    ASSERT_TRUE(model.error().has_value());
    EXPECT_TRUE(model.error()->startsWith(QStringLiteral("Speichern fehlgeschlagen: ")));
    EXPECT_GT(model.error()->size(), QStringLiteral("Speichern fehlgeschlagen: ").size());
    EXPECT_EQ(model.library(), edited);
    EXPECT_TRUE(model.writable());

    editSomething(model);
    EXPECT_EQ(model.storageMessage(), kSaving);
}

TEST(AppModelStorage, AReadOnlyFolderReportsTheFailedWrite)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "folder permissions do not bind the superuser";
    const QString folder = test::makeTempDir();
    // Without the write right no file can be made in the folder; the execute right stays so that
    // paths inside can still be looked up.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    AppModel model(folder, fastTiming());
    editSomething(model);
    model.save();
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(model.storageMessage(), QStringLiteral("Speichern fehlgeschlagen"));
    EXPECT_FALSE(QFileInfo::exists(model.file().path));
}

class AppModelFullDisk : public ::testing::TestWithParam<test::FullDisk::Kind> {};

// The rewrite after the load, and any later save, fail on a full disk: the user is told and the
// library on disk stays whole.
TEST_P(AppModelFullDisk, SavesFailVisiblyAndTheFileStaysWhole)
{
    const auto disk = test::FullDisk::make(GetParam());
    if (!disk)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    const QString path = disk->folder() + QStringLiteral("/library.json");
    const QByteArray stored = foreignForm(sampleLibrary());
    // Written before the disk is filled, so that there is a whole library to lose.
    writeBytes(path, stored);
    disk->fill();

    AppModel model(disk->folder(), fastTiming());
    ASSERT_TRUE(test::spinUntil([&] { return model.storageMessage() != kSaving; }));
    EXPECT_EQ(model.storageMessage(), QStringLiteral("Speichern fehlgeschlagen"));
    ASSERT_TRUE(model.error().has_value());
    EXPECT_TRUE(model.error()->startsWith(QStringLiteral("Speichern fehlgeschlagen: "))) << qPrintable(*model.error());
    EXPECT_EQ(readBytes(path), stored);

    // Cleared so that the error checked below must come from the second failure.
    model.setError(std::nullopt);
    // Without its script the library is shorter than the stored one, yet even this small write has
    // to fail and leave the old bytes alone.
    model.updateLibrary([](Library& library) { library.scripts.clear(); });
    EXPECT_FALSE(model.save());
    EXPECT_TRUE(model.error().has_value());
    EXPECT_EQ(readBytes(path), stored);
    EXPECT_TRUE(model.writable());
}

INSTANTIATE_TEST_SUITE_P(Disks, AppModelFullDisk,
    ::testing::Values(test::FullDisk::Kind::tmpfs, test::FullDisk::Kind::fakeDevice),
    [](const auto& info) { return std::string(test::FullDisk::name(info.param)); });

// A change every 250 ms for 15 s (a speed dial held down, a remote stepping) is on disk at most
// the longest wait after it was made, not only once the stream ends.
TEST(AppModelStorage, ASteadyStreamOfChangesIsWrittenWithinTheLongestWait)
{
    // The clock passed to the model reads this variable by reference, so it is declared before the
    // model and outlives it. Time on it moves only when the test moves it.
    std::chrono::milliseconds now { 1000000 };
    // A write is due 300 ms after the last change, and at the latest 2000 ms after the first
    // unsaved one.
    AppModel::Timing timing { 300ms, 20ms, 2000ms, [&] { return now; } };
    AppModel model(test::makeTempDir(), timing);
    SaveCounter counter(model);

    double lastOnDisk = 0;
    std::chrono::milliseconds lastWrite = now;
    std::chrono::milliseconds longestGap { 0 };
    for (int change = 0; change < 60; ++change) {
        editSomething(model);
        now += 250ms;
        const int before = counter.writes;
        // Time on the fake clock only: a real 300 ms never passes here, so a write happens only
        // at the first change past the longest wait.
        test::spin(1);
        if (counter.writes > before) {
            // Taken after the clock has moved on by one step, hence the extra 250 ms allowed
            // below.
            longestGap = std::max(longestGap, now - lastWrite);
            lastWrite = now;
            lastOnDisk = LibraryFile::decode(readBytes(model.file().path)).settings.speed;
        }
    }
    // One stretch between writes lasts at most 2250 ms, and 15000 / 2250 is 6.67, so at least six
    // full ones fit into the 15 seconds.
    EXPECT_GE(counter.writes, 6);
    EXPECT_LE(longestGap, 2000ms + 250ms);
    // At most nine changes of 1.0 fall into one stretch, 2250 / 250 = 9, so the speed on disk lags
    // by no more than 9.0.
    EXPECT_GE(lastOnDisk, model.settings().speed - 9.0);
    // A burst still ends in one write after the last change.
    model.save();
    // save() has left nothing pending, so a write counted from here on belongs to the two edits.
    // The fake clock now stands still, which leaves the real 300 ms delay to trigger it.
    const int writes = counter.writes;
    editSomething(model);
    editSomething(model);
    ASSERT_TRUE(test::spinUntil([&] { return counter.writes == writes + 1; }, 2000));
}

// Another program (or a second copy of this one) wrote the file: saving it over would lose that
// work, so the model stops saving and says why.
TEST(AppModelStorage, AFileChangedByAnotherProgramIsNotOverwrittenAndSavingLocks)
{
    const QString folder = test::makeTempDir();
    const QString path = folder + QStringLiteral("/library.json");
    writeBytes(path, LibraryFile::encode(sampleLibrary()));
    AppModel model(folder, fastTiming());
    // Gets the rewrite after the load out of the way, so the file on disk is the model's own until
    // the other program's bytes replace it.
    ASSERT_TRUE(model.save());

    Library theirs = sampleLibrary();
    theirs.scripts.first().title = QStringLiteral("Aus dem anderen Fenster");
    const QByteArray other = LibraryFile::encode(theirs);
    writeBytes(path, other);
    int errors = 0;
    QObject::connect(&model, &AppModel::errorChanged, &model, [&] { ++errors; });

    editSomething(model);
    EXPECT_FALSE(model.save());
    EXPECT_EQ(readBytes(path), other);
    EXPECT_FALSE(model.writable());
    EXPECT_EQ(model.storageMessage(), kLocked);
    ASSERT_TRUE(model.error().has_value());
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(model.error()->contains(path)) << qPrintable(*model.error());
    EXPECT_TRUE(model.error()->contains(QStringLiteral("Die vorhandene Datei bleibt unangetastet")));

    // Locked for the rest of the run: no later change or save touches the file.
    editSomething(model);
    EXPECT_EQ(model.storageMessage(), kLocked);
    EXPECT_FALSE(model.save());
    test::spin(kSaveDelayMs * 2);
    EXPECT_EQ(readBytes(path), other);
}

// Two switches act together: the feature flag decides whether windows are touched at all, and the
// setting then chooses between none and readOnly. The main window and the notch panel get the same
// type.
TEST(AppModelPrivacy, SharingTypeFollowsTheSettingWhileTheFeatureIsOn)
{
    AppModel model(test::makeTempDir(), fastTiming());
    auto window = std::make_shared<test::FakePlatformWindow>();
    auto notch = std::make_unique<test::FakeNotchControl>();
    test::FakeNotchControl* notchSeen = notch.get();
    notch->panelWindow = std::make_unique<test::FakePlatformWindow>();
    model.setMainWindow(window);
    model.setNotch(std::move(notch));

    // Off: nothing is applied and prompter windows stay visible to capture whatever the setting says.
    ASSERT_TRUE(model.settings().hideFromScreenSharing);
    // Preset to the opposite of what the switched-off feature reports, so a write by the call
    // would show.
    window->type = platform::SharingType::none;
    model.applyScreenSharingPrivacy();
    EXPECT_EQ(window->type, platform::SharingType::none);
    EXPECT_EQ(model.prompterSharingType(), platform::SharingType::readOnly);

    model.setScreenSharingPrivacyEnabled(true);
    window->type = platform::SharingType::readOnly;
    EXPECT_EQ(model.prompterSharingType(), platform::SharingType::none);
    model.applyScreenSharingPrivacy();
    EXPECT_EQ(window->type, platform::SharingType::none);
    EXPECT_EQ(notchSeen->panelWindow->type, platform::SharingType::none);

    model.updateSettings([](PrompterSettings& settings) { settings.hideFromScreenSharing = false; });
    EXPECT_EQ(model.prompterSharingType(), platform::SharingType::readOnly);
    model.applyScreenSharingPrivacy();
    EXPECT_EQ(window->type, platform::SharingType::readOnly);
    EXPECT_EQ(notchSeen->panelWindow->type, platform::SharingType::readOnly);
}

// The model holds the main window weakly, so dropping the test's pointer is enough to lose it. The
// notch has not been given a panel window. Applying must pass over both without a crash.
TEST(AppModelPrivacy, WindowsThatAreGoneOrNotYetMadeAreSkipped)
{
    AppModel model(test::makeTempDir(), fastTiming());
    model.setScreenSharingPrivacyEnabled(true);
    auto window = std::make_shared<test::FakePlatformWindow>();
    model.setMainWindow(window);
    model.setNotch(std::make_unique<test::FakeNotchControl>());
    window.reset();
    EXPECT_EQ(model.mainWindow(), nullptr);
    model.applyScreenSharingPrivacy();
}

// The settings reach the controller together through configureVoice(). The opt-in is tried on and
// then off, so a value left over from the first round would be noticed.
TEST(AppModelVoice, ConfigurationPassesTheCloudOptIn)
{
    AppModel model(test::makeTempDir(), fastTiming());
    auto voice = std::make_unique<test::FakeVoiceControl>();
    test::FakeVoiceControl* seen = voice.get();
    model.setVoice(std::move(voice));
    model.updateSettings([](PrompterSettings& settings) {
        settings.microphoneID = QStringLiteral("mic-7");
        settings.speechSensitivity = 0.3;
        settings.speechLocale = QStringLiteral("en-US");
        settings.speechBackend = QStringLiteral("deepgram");
        settings.speechChunkMs = 320;
    });

    for (const bool optIn : { true, false }) {
        model.updateSettings([&](PrompterSettings& settings) { settings.speechCloudEnabled = optIn; });
        model.configureVoice();
        ASSERT_TRUE(seen->configured.has_value());
        EXPECT_EQ(seen->configured->deviceID, QStringLiteral("mic-7"));
        EXPECT_EQ(seen->configured->sensitivity, 0.3);
        EXPECT_EQ(seen->configured->locale, QStringLiteral("en-US"));
        EXPECT_EQ(seen->configured->backend, QStringLiteral("deepgram"));
        EXPECT_EQ(seen->configured->cloudEnabled, optIn);
        EXPECT_EQ(seen->configured->chunkMs, 320);
    }
}

// Playback was started directly here, not by voice, and a failure stops it all the same.
TEST(AppModelVoice, ARecognitionFailureStopsTheTransport)
{
    AppModel model(test::makeTempDir(), fastTiming());
    auto voice = std::make_unique<test::FakeVoiceControl>();
    test::FakeVoiceControl* seen = voice.get();
    model.setVoice(std::move(voice));
    ASSERT_TRUE(seen->onFailure);
    model.setPlaying(true);
    seen->onFailure(QStringLiteral("Mikrofon kann nicht geöffnet werden."));
    EXPECT_FALSE(model.playing());
    // Following was off: a failure of the microphone alone raises no alert.
    EXPECT_FALSE(model.error());
}

// Following that cannot start does not stay switched on, and the presenter is told why, once.
TEST(AppModelVoice, FollowingThatCannotStartIsSwitchedOffAndTellsWhy)
{
    const QString folder = test::makeTempDir();
    const QString reason = QStringLiteral("Für diese Sprache ist keine Erkennung installiert.");
    {
        AppModel model(folder, fastTiming());
        auto voice = std::make_unique<test::FakeVoiceControl>();
        test::FakeVoiceControl* seen = voice.get();
        model.setVoice(std::move(voice));
        model.updateSettings([](PrompterSettings& s) { s.speechTracking = true; });
        model.configureSpeechListening();
        ASSERT_TRUE(model.playing());
        // One failure does three things: it stops playback, switches the setting off and passes
        // the reason on word for word.
        seen->onFailure(reason);
        EXPECT_FALSE(model.playing());
        EXPECT_FALSE(model.settings().speechTracking);
        EXPECT_EQ(model.error(), reason);
        model.setError(std::nullopt);
        // A later failure of the microphone alone, with following off, is not told again.
        seen->onFailure(QStringLiteral("Mikrofon konnte nicht gestartet werden."));
        EXPECT_FALSE(model.error());
        model.save();
    }
    // Opened on the same folder after the first model is gone, so the value comes from the file:
    // following must still be off at the next start.
    AppModel reopened(folder, fastTiming());
    EXPECT_FALSE(reopened.settings().speechTracking);
}
