/*
 * Exercises the Linux speech toolkit from outside: the checksum guard on model folders, the speech
 * detector with its level gate, the PocketSphinx recognizer, and the Parakeet and Nemotron models
 * run through sherpa-onnx. The tests build throwaway folders, damage or omit something in them,
 * and check that a load is refused with a message naming the model, folder or repository
 * concerned. A Status converts to true when it holds an error, so EXPECT_FALSE on a load means
 * success. Model downloads go either to a LoopbackHub or to port 1 on the loopback interface,
 * where no fetch succeeds. Tests that need installed models or libraries skip themselves when
 * these are absent.
 */
#include "platform/loopback_hub.h"
#include "platform/speech_toolkit/linux_speech_toolkit.h"
#include "platform/speech_toolkit/model_checksums.h"
#include "platform/speech_toolkit/sherpa_streaming_recognizer.h"
#include "support/speech_audio.h"
#include "support/test_environment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace mirovane;
using namespace mirovane::platform;

namespace {

// The folder holds one language; its parent, which one test cuts out of this string, is the root
// that contains the languages.
const QString systemModel = QStringLiteral("/usr/share/pocketsphinx/model/en-us");

// The toolkit is looked up beside the built program, not beside the test binary or in the working
// directory.
QString toolkitFolder()
{
    return QFileInfo(QStringLiteral(MIROVANE_BINARY)).absolutePath() + QStringLiteral("/speech-toolkit");
}

// Toggles the lowest bit of one byte and keeps the file size, so a size check alone cannot notice
// it. Calling it twice with the same position restores the file. A failed ASSERT here leaves only
// this helper; the calling test carries on.
void flipByte(const QString& path, qint64 at)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(at));
    char c = 0;
    ASSERT_TRUE(file.getChar(&c));
    // getChar moved the position on by one, so without this second seek the neighbouring byte
    // would be overwritten.
    ASSERT_TRUE(file.seek(at));
    ASSERT_TRUE(file.putChar(char(c ^ 0x01)));
}

// Rebuilds the tree below the target from relative paths. Only files are walked, so empty folders
// are not carried over. QFile::copy refuses to replace an existing file, so the target should be a
// fresh folder.
void copyFolder(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(path));
        QDir().mkpath(QFileInfo(target).absolutePath());
        ASSERT_TRUE(QFile::copy(path, target)) << target.toStdString();
    }
}

// Writes one line for each file: the hash, two spaces, and the path relative to the folder. Call
// it once the folder has its final content, because whatever is added or altered later no longer
// matches the list.
void writeSums(const QString& folder)
{
    QByteArray list;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        list += ModelChecksums::sha256(path) + "  " + QDir(folder).relativeFilePath(path).toUtf8() + '\n';
    }
    // Opened only after the walk has ended, so in a fresh folder the list does not contain itself.
    QFile file(QDir(folder).filePath(QStringLiteral("SHA256SUMS")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(list);
}

TEST(ModelChecksums, AcceptsAListedFolderAndRefusesAnyChange)
{
    const QString folder = test::makeTempDir();
    QDir().mkpath(folder + QStringLiteral("/sub"));
    for (const QString& name : { QStringLiteral("a.bin"), QStringLiteral("sub/b.bin") }) {
        QFile file(QDir(folder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(64, 'x') + name.toUtf8());
    }
    // A set result is the error, so EXPECT_TRUE expects a refusal here: a folder without a list
    // does not count as valid.
    EXPECT_TRUE(ModelChecksums::verifyFolder(folder)); // no SHA256SUMS
    writeSums(folder);
    EXPECT_FALSE(ModelChecksums::verifyFolder(folder));

    // Byte 3 lies in the run of 64 'x', so 0x78 becomes 0x79 and the file reads "xxxy...". The
    // message must name the path as it is listed, with its subfolder.
    flipByte(QDir(folder).filePath(QStringLiteral("sub/b.bin")), 3);
    const auto changed = ModelChecksums::verifyFolder(folder);
    ASSERT_TRUE(changed);
    EXPECT_TRUE(changed->message.contains(QStringLiteral("sub/b.bin"))) << changed->message.toStdString();
    // The second flip restores the listed content, which leaves the extra file below as the only
    // reason for a refusal.
    flipByte(QDir(folder).filePath(QStringLiteral("sub/b.bin")), 3);

    // Opening for writing creates the file, and closing it at once leaves it empty. Even zero
    // bytes count as a change when the list does not mention them.
    QFile extra(QDir(folder).filePath(QStringLiteral("c.bin")));
    ASSERT_TRUE(extra.open(QIODevice::WriteOnly));
    extra.close();
    const auto unlisted = ModelChecksums::verifyFolder(folder);
    ASSERT_TRUE(unlisted);
    EXPECT_TRUE(unlisted->message.contains(QStringLiteral("c.bin")));
}

TEST(LinuxSpeechToolkit, RefusesAModelOrLibraryWithOneFlippedByte)
{
    if (!QFileInfo::exists(toolkitFolder() + QStringLiteral("/libsherpa-onnx-c-api.so")))
        GTEST_SKIP() << "scripts/bootstrap did not fetch the detector";
    // The untouched folder has to work first. Otherwise the refusals below could come from a
    // broken toolkit instead of the flipped byte.
    LinuxSpeechToolkit intact(toolkitFolder(), {});
    auto detector = intact.makeDetector();
    ASSERT_TRUE(detector.ok()) << detector.error().message.toStdString();
    // Silence keeps the segment closed.
    auto step = detector.value()->step(std::vector<float>(4096));
    ASSERT_TRUE(step.ok());
    EXPECT_FALSE(step.value());

    // Each damaged case gets a copy of its own, so the real toolkit folder stays unchanged and the
    // second copy still has an intact detector model.
    const QString copy = test::makeTempDir();
    copyFolder(toolkitFolder(), copy);
    flipByte(copy + QStringLiteral("/silero_vad.onnx"), 1000);
    LinuxSpeechToolkit changed(copy, {});
    auto refused = changed.makeDetector();
    ASSERT_FALSE(refused.ok());
    // The full path is expected, which shows that the file in the copy was checked and not the one
    // in the real toolkit folder.
    EXPECT_TRUE(refused.error().message.contains(copy + QStringLiteral("/silero_vad.onnx")));

    // The runtime is checked the same way before it is loaded.
    const QString library = test::makeTempDir();
    copyFolder(toolkitFolder(), library);
    flipByte(library + QStringLiteral("/libonnxruntime.so"), 4096);
    auto unloaded = LinuxSpeechToolkit(library, {}).makeDetector();
    ASSERT_FALSE(unloaded.ok());
    EXPECT_TRUE(unloaded.error().message.contains(library + QStringLiteral("/libonnxruntime.so")));
}

TEST(LinuxSpeechToolkit, WithoutTheRuntimeALevelGateDetects)
{
    // An empty folder is not an error for the detector, unlike a folder whose files are present
    // but altered: makeDetector still succeeds.
    LinuxSpeechToolkit toolkit(test::makeTempDir(), {});
    auto detector = toolkit.makeDetector();
    ASSERT_TRUE(detector.ok());
    std::vector<float> loud(4096);
    // A square wave of amplitude 0.3 that changes sign every 20 samples: samples 0 to 19 are -0.3,
    // 20 to 39 are 0.3, and so on.
    for (std::size_t i = 0; i < loud.size(); ++i)
        loud[i] = (i / 20) % 2 ? 0.3f : -0.3f;
    // The four steps share one detector and depend on their order. Silence keeps it closed, the
    // loud block opens it, the first silent block after that still counts as speech, and the
    // second one closes it.
    EXPECT_FALSE(detector.value()->step(std::vector<float>(4096)).value());
    EXPECT_TRUE(detector.value()->step(loud).value());
    EXPECT_TRUE(detector.value()->step(std::vector<float>(4096)).value());
    EXPECT_FALSE(detector.value()->step(std::vector<float>(4096)).value());
}

TEST(LinuxSpeechToolkit, ALocaleWithoutAModelNamesTheFolder)
{
    const QString user = test::makeTempDir();
    // Dropping the last section turns the model path into /usr/share/pocketsphinx/model. The
    // user's root stands first in the list, and its folder is the one the message has to name.
    LinuxSpeechToolkit toolkit(test::makeTempDir(), { user, systemModel.section(QLatin1Char('/'), 0, -2) });
    auto german = toolkit.model(QStringLiteral("de-DE"));
    ASSERT_FALSE(german.ok());
    EXPECT_TRUE(german.error().message.contains(user + QStringLiteral("/de-DE")))
        << german.error().message.toStdString();
    // No PocketSphinx model, but the Parakeet and Nemotron models know German.
    EXPECT_TRUE(toolkit.knowsLanguage(QStringLiteral("de")));
    EXPECT_FALSE(toolkit.knowsLanguage(QStringLiteral("xx")));
    // Read the double negation as "load must return an error": nullopt would mean that it had
    // succeeded.
    EXPECT_FALSE(toolkit.makeCohere()->load({}) == std::nullopt);
}

TEST(LinuxSpeechToolkit, AUserModelLoadsOnlyWhenItsSumsMatch)
{
    if (!QFileInfo::exists(systemModel))
        GTEST_SKIP() << "pocketsphinx-en-us is not installed";
    const QString user = test::makeTempDir();
    // The folder name is the locale that is looked up, so the US English files serve as a model
    // for en-GB here.
    const QString folder = user + QStringLiteral("/en-GB");
    copyFolder(systemModel, folder);
    // A model in the user's folder needs this list to be accepted, and it has to describe the
    // files as they were copied.
    writeSums(folder);
    {
        LinuxSpeechToolkit toolkit(test::makeTempDir(), { user });
        auto model = toolkit.model(QStringLiteral("en-GB"));
        ASSERT_TRUE(model.ok()) << model.error().message.toStdString();
        // The copied tree has a subfolder en-us of its own, so the acoustic model is found one
        // level below the locale's folder.
        EXPECT_EQ(model.value()->acousticModel, folder + QStringLiteral("/en-us"));
    }
    flipByte(folder + QStringLiteral("/en-us/means"), 100);
    // A new toolkit reads the folder afresh, so the outcome does not depend on anything the first
    // one may have kept.
    LinuxSpeechToolkit toolkit(test::makeTempDir(), { user });
    auto refused = toolkit.model(QStringLiteral("en-GB"));
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().message.contains(QStringLiteral("en-us/means")));
}

// How many words of the transcript the read text holds.
int wordsHeard(const QString& transcript, const QString& text)
{
    // Everything except a-z and the apostrophe separates words after lowering the case, so "Don't
    // stop, now" gives don't, stop and now. Transcript words are compared as they come, so one
    // with a capital letter would not count. A word heard twice counts twice.
    const QStringList known = text.toLower().split(QRegularExpression(QStringLiteral("[^a-z']+")), Qt::SkipEmptyParts);
    int heard = 0;
    for (const QString& word : transcript.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        heard += known.contains(word) ? 1 : 0;
    return heard;
}

TEST(LinuxSpeechToolkit, StreamingDecodesSpeechIncrementally)
{
    if (!QFileInfo::exists(systemModel))
        GTEST_SKIP() << "pocketsphinx-en-us is not installed";
    const auto recording = test::humanRecording();
    if (!recording)
        GTEST_SKIP() << "pocketsphinx-testdata missing";
    // At most the first 8 seconds are used, 8 * 16000 = 128000 samples at 16 kHz. The inner min
    // keeps the end iterator inside a shorter recording.
    const auto speech = std::optional(std::vector<float>(recording->samples.begin(),
        recording->samples.begin() + std::ptrdiff_t(std::min<std::size_t>(recording->samples.size(), 8 * 16000))));
    LinuxSpeechToolkit toolkit(test::makeTempDir(), SphinxModel::defaultRoots());
    auto recognizer = toolkit.makeStreaming(StreamingFamily::device, {});
    ASSERT_FALSE(recognizer->load(QStringLiteral("en-US"), 0));
    QStringList partials;
    // Registered before the first block is fed, so that no partial text is missed.
    recognizer->setPartialCallback([&](const QString& text) { partials.append(text); });
    recognizer->setVocabulary({ QStringLiteral("Scrolling") });
    // Feeds blocks of 4096 samples, the last one possibly shorter: 128000 samples make 31 full
    // blocks and one of 1024.
    for (std::size_t at = 0; at < speech->size(); at += 4096) {
        const std::size_t end = std::min(speech->size(), at + 4096);
        ASSERT_FALSE(recognizer->process(
            std::vector<float>(speech->begin() + std::ptrdiff_t(at), speech->begin() + std::ptrdiff_t(end))));
    }
    auto text = recognizer->finish();
    ASSERT_TRUE(text.ok());
    EXPECT_FALSE(partials.isEmpty());
    // Five matching words are enough, because the test is about speech being decoded at all and
    // not about an exact transcript.
    EXPECT_GE(wordsHeard(text.value(), recording->text), 5) << text.value().toStdString();
    // After a reset, finish returns an empty text: nothing of the previous utterance may carry
    // over into the next.
    EXPECT_FALSE(recognizer->reset());
    EXPECT_EQ(recognizer->finish().value(), QString());
}

// No model of these runs here: each says so by its own name instead of running PocketSphinx.
TEST(LinuxSpeechToolkit, MembersWithoutAModelHereNameThemselves)
{
    // Every folder is empty and the hub address is port 1 on the loopback interface, so neither a
    // local file nor a download can let one of these succeed.
    LinuxSpeechToolkit toolkit(
        test::makeTempDir(), {}, ModelStore(test::makeTempDir(), { QStringLiteral("http://127.0.0.1:1"), {} }));
    // Holds the outcome of one start together with two parts its message must contain: the name of
    // the member that was asked for and the name of the model offered in its place.
    struct Case {
        Status status;
        QString title;
        QString instead;
    };
    // The calls run while the array is being filled, and the temporary recognizers are gone
    // afterwards. The loop below only looks at the stored results.
    const Case cases[] = {
        { toolkit.makeStreaming(StreamingFamily::parakeetEou, {})->load({}, 0),
            QStringLiteral("„Parakeet EOU 120M“ ist unter Linux nicht verfügbar"),
            QStringLiteral("„Nemotron Englisch 0.6B“") },
        { toolkit.makeStreaming(StreamingFamily::parakeetUnified, {})->load({}, 0),
            QStringLiteral("„Parakeet Unified 0.6B“ ist unter Linux nicht verfügbar"),
            QStringLiteral("„Nemotron Englisch 0.6B“") },
        { toolkit.makeSlidingWindow()->start(ParakeetModel::tdtCtc110m, {}, QStringLiteral("en-US"), {}),
            QStringLiteral("„Parakeet TDT-CTC 110M“ ist unter Linux nicht verfügbar"),
            QStringLiteral("„Nemotron Englisch 0.6B“") },
    };
    for (const Case& c : cases) {
        // An ASSERT, because the next lines dereference the status and must not run when a start
        // unexpectedly succeeded.
        ASSERT_TRUE(c.status) << c.title.toStdString();
        EXPECT_TRUE(c.status->message.contains(c.title)) << c.status->message.toStdString();
        EXPECT_TRUE(c.status->message.contains(c.instead)) << c.status->message.toStdString();
    }
}

// The Parakeet models lie nowhere and the hub refuses them, as it does on the machine this was
// built on: the window and the batch recognizer each fail by their menu name with the hub's
// answer and the repository, before sherpa-onnx is given anything.
TEST(LinuxSpeechToolkit, ParakeetWithoutItsModelFailsByNameWithTheHubsAnswer)
{
    test::LoopbackHub hub;
    // Set before any load, so the first request already gets the refusal. The hub is declared
    // ahead of the toolkit and therefore outlives it.
    hub.answerWith(403);
    LinuxSpeechToolkit toolkit(toolkitFolder(), {}, ModelStore(test::makeTempDir(), { hub.endpoint(), {} }));
    struct Case {
        Status status;
        QString title;
        QString repository;
    };
    // The first and third case share a repository but not a name: the batch recognizer has to
    // report its own menu entry, with the "Blockmodus" suffix.
    const Case cases[] = {
        { toolkit.makeSlidingWindow()->start(ParakeetModel::tdtV3, {}, QStringLiteral("de-DE"), {}),
            QStringLiteral("„Parakeet TDT v3“ kann nicht starten. "),
            QStringLiteral("csukuangfj/sherpa-onnx-nemo-parakeet-tdt-0.6b-v3-int8") },
        { toolkit.makeSlidingWindow()->start(ParakeetModel::tdtV2, {}, QStringLiteral("en-US"), {}),
            QStringLiteral("„Parakeet TDT v2“ kann nicht starten. "),
            QStringLiteral("csukuangfj/sherpa-onnx-nemo-parakeet-tdt-0.6b-v2-int8") },
        { toolkit.makeBatch()->load(ParakeetModel::tdtV3, QStringLiteral("de-DE")),
            QStringLiteral("„Parakeet TDT v3 · Blockmodus“ kann nicht starten. "),
            QStringLiteral("csukuangfj/sherpa-onnx-nemo-parakeet-tdt-0.6b-v3-int8") },
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.status) << c.title.toStdString();
        // startsWith, not contains: the model's name leads the message, and the repository and the
        // HTTP status come somewhere after it.
        EXPECT_TRUE(c.status->message.startsWith(c.title)) << c.status->message.toStdString();
        EXPECT_TRUE(c.status->message.contains(c.repository)) << c.status->message.toStdString();
        EXPECT_TRUE(c.status->message.contains(QStringLiteral("HTTP 403"))) << c.status->message.toStdString();
    }
    // An unloaded batch recognizer decodes nothing and fails at nothing.
    EXPECT_EQ(toolkit.makeBatch()->transcribe(std::vector<float>(8000), DecodeLanguage::german).value(), QString());
}

// A hand-filled folder whose file differs from its pinned sum never reaches sherpa-onnx, which
// would end the process on a model it cannot read.
TEST(LinuxSpeechToolkit, AParakeetFolderWithAWrongFileIsRefusedBeforeLoading)
{
    const QString root = test::makeTempDir();
    const QString repository = QStringLiteral("csukuangfj/sherpa-onnx-nemo-parakeet-tdt-0.6b-v3-int8");
    ModelCatalog catalog;
    // Gives the same manifest whichever model is asked for. The lambda holds the repository by
    // reference, so that string has to outlive the toolkit that is given the catalog.
    catalog.parakeet = [&](ParakeetModel) {
        ModelManifest manifest { repository, {}, 0 };
        for (const char* name : { "encoder.int8.onnx", "decoder.int8.onnx", "joiner.int8.onnx", "tokens.txt" }) {
            // Size and hash are pinned from a text such as "pinned tokens.txt", so no real model
            // is needed to get a manifest that can be checked.
            const QByteArray content = QByteArray("pinned ") + name;
            manifest.files.push_back({ QString::fromLatin1(name), content.size(),
                QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex() });
        }
        return std::optional(manifest);
    };
    // Files are expected under the store's root in a folder named after the repository, owner and
    // model name being two levels.
    QDir().mkpath(root + QLatin1Char('/') + repository);
    for (const char* name : { "encoder.int8.onnx", "decoder.int8.onnx", "joiner.int8.onnx", "tokens.txt" }) {
        QFile file(root + QLatin1Char('/') + repository + QLatin1Char('/') + QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Same size as the pinned file, other bytes.
        file.write(QByteArray("pinned ").replace('p', 'q') + name);
    }
    // With no reachable hub, the wrong files cannot be exchanged for good ones by a download, so
    // the load has to end in a refusal.
    LinuxSpeechToolkit toolkit(
        toolkitFolder(), {}, ModelStore(root, { QStringLiteral("http://127.0.0.1:1"), {} }), catalog);
    const Status refused = toolkit.makeSlidingWindow()->start(ParakeetModel::tdtV3, {}, QStringLiteral("de-DE"), {});
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->message.startsWith(QStringLiteral("„Parakeet TDT v3“ kann nicht starten. ")))
        << refused->message.toStdString();
    EXPECT_TRUE(refused->message.contains(repository)) << refused->message.toStdString();
}

// The model lies nowhere and the hub cannot be reached: the load ends with the repository named,
// before sherpa-onnx is given anything.
TEST(LinuxSpeechToolkit, NemotronWithoutItsModelFailsByName)
{
    // Kept in a variable so that the end of the test can check what the failed loads left in the
    // store.
    const QString root = test::makeTempDir();
    LinuxSpeechToolkit toolkit(toolkitFolder(), {}, ModelStore(root, { QStringLiteral("http://127.0.0.1:1"), {} }));
    const auto multilingual = toolkit.makeStreaming(StreamingFamily::nemotronMultilingual, {});
    const Status german = multilingual->load(QStringLiteral("de-DE"), 1120);
    ASSERT_TRUE(german);
    EXPECT_TRUE(german->message.startsWith(QStringLiteral("„Nemotron mehrsprachig 0.6B“ kann nicht starten. ")))
        << german->message.toStdString();
    EXPECT_TRUE(german->message.contains(
        QStringLiteral("csukuangfj2/sherpa-onnx-nemotron-3.5-asr-streaming-0.6b-1120ms-int8-2026-06-11")))
        << german->message.toStdString();
    // The family asked for decides the name in the message, even though load receives no locale.
    const auto english = toolkit.makeStreaming(StreamingFamily::nemotronEnglish, { 2240, 0 });
    const Status refused = english->load({}, 0);
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->message.startsWith(QStringLiteral("„Nemotron Englisch 0.6B“")))
        << refused->message.toStdString();
    // 2240 ms is not published for English: the nearest tier is asked for.
    EXPECT_TRUE(refused->message.contains(
        QStringLiteral("csukuangfj2/sherpa-onnx-nemotron-speech-streaming-en-0.6b-1120ms-int8-2026-04-25")))
        << refused->message.toStdString();
    // Unfed and unfinished, they stay harmless.
    EXPECT_FALSE(multilingual->process(std::vector<float>(4096)));
    EXPECT_EQ(multilingual->finish().value(), QString());
    // A failed fetch leaves no folder behind, not even the one for the repository's owner.
    EXPECT_FALSE(QDir(root).exists(QStringLiteral("csukuangfj2")));
}

TEST(LinuxSpeechToolkit, TheDeviceRecognizerAsksForNemotronWhereSphinxHasNoModel)
{
    // PocketSphinx gets an empty root and the store is empty too, so no recognizer for German is
    // on disk.
    LinuxSpeechToolkit toolkit(test::makeTempDir(), { test::makeTempDir() },
        ModelStore(test::makeTempDir(), { QStringLiteral("http://127.0.0.1:1"), {} }));
    const Status german = toolkit.makeStreaming(StreamingFamily::device, {})->load(QStringLiteral("de-DE"), 0);
    ASSERT_TRUE(german);
    // The whole message is compared: the device recognizer answers with a hint to choose another
    // model, not with the report of a failed download. With a Nemotron model on disk it takes that
    // one instead, as a later test shows.
    EXPECT_EQ(german->message,
        QStringLiteral("Für diese Sprache bitte „Nemotron mehrsprachig 0.6B“ wählen (einmalig etwa 650 MB)."));
}

// Small stand-ins for a model's files, pinned as a real manifest would be. No folder below has
// the sherpa-onnx library: a recognizer is never created from them.
ModelManifest pinnedFakeModel(const QString& repository, QHash<QString, QByteArray>* bytes)
{
    // Fills the manifest and the map from the same bytes, so both always agree. The caller decides
    // whether the bytes go to the hub or straight to disk.
    ModelManifest manifest { repository, {}, 0 };
    for (const char* name : { "encoder.int8.onnx", "decoder.int8.onnx", "joiner.int8.onnx", "tokens.txt" }) {
        // Each content repeats the file's own name, so files mixed up with one another would fail
        // their hashes. The lengths are 17000, 17000, 16000 and 10000 bytes, 60000 together.
        const QByteArray content = QByteArray(name).repeated(1000);
        bytes->insert(QString::fromLatin1(name), content);
        manifest.files.push_back({ QString::fromLatin1(name), content.size(),
            QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex() });
    }
    return manifest;
}

TEST(LinuxSpeechToolkit, NemotronFetchesAndChecksItsFilesBeforeTheLibraryIsAsked)
{
    test::LoopbackHub hub;
    QHash<QString, QByteArray> bytes;
    const ModelManifest manifest = pinnedFakeModel(QStringLiteral("someone/nemotron-de"), &bytes);
    for (auto it = bytes.cbegin(); it != bytes.cend(); ++it)
        hub.put(manifest.repository, it.key(), it.value());
    const ModelStore store(test::makeTempDir(), { hub.endpoint(), {} });
    ModelCatalog catalog;
    int asked = 0;
    // Records the chunk length that reaches the catalog, which shows below that the 2240 passed to
    // load arrives unchanged.
    catalog.multilingual = [&](int chunkMs) {
        asked = chunkMs;
        return manifest;
    };
    // An empty toolkit folder makes the load fail at the library. As the message names this
    // folder, the fetch before it must have gone through.
    const QString withoutLibrary = test::makeTempDir();
    LinuxSpeechToolkit toolkit(withoutLibrary, {}, store, catalog);
    auto recognizer = toolkit.makeStreaming(StreamingFamily::nemotronMultilingual, {});
    qint64 lastDone = 0;
    // Has to be set before load, which does the fetching. The first argument is the number of
    // bytes done so far.
    recognizer->setFetchControl({ [&](qint64 done, qint64) { lastDone = done; }, {} });
    const Status failed = recognizer->load(QStringLiteral("de-DE"), 2240);
    ASSERT_TRUE(failed);
    EXPECT_EQ(asked, 2240);
    EXPECT_TRUE(failed->message.contains(withoutLibrary)) << failed->message.toStdString();
    // No error from verify: all files are in the store and match their hashes, although the load
    // as a whole failed.
    EXPECT_FALSE(store.verify(manifest));
    // Progress is counted across the whole model, so the last report equals the total and not the
    // size of the last file.
    EXPECT_EQ(lastDone, manifest.totalBytes());
    // One request for each of the four files, with no repeats.
    EXPECT_EQ(hub.requests().size(), 4u);
}

TEST(LinuxSpeechToolkit, TheDeviceRecognizerTakesANemotronOnDiskWithoutAskingTheHub)
{
    test::LoopbackHub hub;
    QHash<QString, QByteArray> bytes;
    const ModelManifest manifest = pinnedFakeModel(QStringLiteral("someone/nemotron-on-disk"), &bytes);
    // The hub is running but has no files. It is there for its request log, which must still be
    // empty at the end.
    const ModelStore store(test::makeTempDir(), { hub.endpoint(), {} });
    // The store itself says where the model belongs, so the files written by hand lie exactly
    // where it will look for them.
    QDir().mkpath(store.folder(manifest));
    for (auto it = bytes.cbegin(); it != bytes.cend(); ++it) {
        QFile file(QDir(store.folder(manifest)).filePath(it.key()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(it.value());
    }
    ModelCatalog catalog;
    // The load below passes 0, which multilingualTier turns into 560, so the model is found only
    // if the recognizer asks for 1120.
    catalog.multilingual = [&](int chunkMs) {
        // Only the 1120 ms tier lies on disk.
        return chunkMs == 1120 ? manifest : ModelManifest { QStringLiteral("someone/absent"), {}, 0 };
    };
    const QString withoutLibrary = test::makeTempDir();
    // The PocketSphinx root is empty, which is what makes the device recognizer turn to Nemotron
    // for German.
    LinuxSpeechToolkit toolkit(withoutLibrary, { test::makeTempDir() }, store, catalog);
    const Status failed = toolkit.makeStreaming(StreamingFamily::device, {})->load(QStringLiteral("de-DE"), 0);
    ASSERT_TRUE(failed);
    // It went for Nemotron (and stopped only for the missing library), asking nobody.
    EXPECT_TRUE(failed->message.contains(QStringLiteral("someone/nemotron-on-disk"))) << failed->message.toStdString();
    EXPECT_TRUE(hub.requests().empty());
}

TEST(SherpaStreamingRecognizer, TakesTheLanguageFromTheLocale)
{
    // The part before the hyphen is taken and lowered in case, so "EN-us" gives "en". An empty
    // locale stays empty.
    EXPECT_EQ(SherpaStreamingRecognizer::languageOption(QStringLiteral("de-DE")), QStringLiteral("de"));
    EXPECT_EQ(SherpaStreamingRecognizer::languageOption(QStringLiteral("EN-us")), QStringLiteral("en"));
    EXPECT_EQ(SherpaStreamingRecognizer::languageOption(QString()), QString());
    // Pairs of the chosen chunk length and the tier it leads to, in milliseconds. A length between
    // tiers goes to the nearest, so 1000 becomes 1120, and 0 gives 560.
    const QList<std::pair<int, int>> multilingual { { 0, 560 }, { 560, 560 }, { 1120, 1120 }, { 2240, 2240 },
        { 1000, 1120 } };
    for (const auto& [chosen, tier] : multilingual)
        EXPECT_EQ(ModelManifests::multilingualTier(chosen), tier) << chosen;
    // English differs in two places: 0 gives 1120, and 2240 falls back to 1120.
    const QList<std::pair<int, int>> english { { 0, 1120 }, { 560, 560 }, { 1120, 1120 }, { 2240, 1120 } };
    for (const auto& [chosen, tier] : english)
        EXPECT_EQ(ModelManifests::englishTier(chosen), tier) << chosen;
    const ModelManifest manifest = ModelManifests::nemotronMultilingual(560);
    QStringList names;
    for (const ModelFile& file : manifest.files)
        names.append(file.name);
    // The comparison includes the order of the files, not just their presence.
    EXPECT_EQ(names, (QStringList { "encoder.int8.onnx", "decoder.int8.onnx", "joiner.int8.onnx", "tokens.txt" }));
    // Not yet read from the hub: such a manifest never loads.
    EXPECT_FALSE(manifest.pinned());
    // The total is known even without pinned files, and it agrees with the 650 MB named in the
    // device recognizer's hint.
    EXPECT_EQ(manifest.totalBytes(), 650'000'000);
}

} // namespace
