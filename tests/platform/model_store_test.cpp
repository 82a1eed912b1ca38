/*
 * Runs the model store against a loopback hub and a temporary root folder, and judges it by the
 * requests the hub recorded and the files left on disk. The fixture makes random content, derives
 * the manifest from it and puts the same bytes on the hub; tests then change the manifest, the hub
 * or the disk before they call ensure. ensure gives a folder or an error, while verify gives an
 * optional error, so a false verify means that the files match. The last two tests use no hub and
 * check the environment settings and the library's version gate.
 */
#include "platform/loopback_hub.h"
#include "platform/speech_toolkit/model_checksums.h"
#include "platform/speech_toolkit/model_store.h"
#include "platform/speech_toolkit/sherpa_library.h"
#include "support/test_environment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace mirovane;
using namespace mirovane::platform;
using test::LoopbackHub;

namespace {

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

QByteArray sumOf(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

class ModelStoreTest : public ::testing::Test {
protected:
    ModelStoreTest()
    {
        // Large enough that a cut or a cancel can land in the middle of it, unlike the 8 bytes of
        // tokens.
        encoder = randomBytes(300'000);
        tokens = QByteArray("a 0\nb 1\n");
        manifest.repository = QStringLiteral("someone/model-%1").arg(QRandomGenerator::global()->generate());
        manifest.files = { { QStringLiteral("encoder.int8.onnx"), encoder.size(), sumOf(encoder) },
            { QStringLiteral("tokens.txt"), tokens.size(), sumOf(tokens) } };
        hub.put(manifest.repository, QStringLiteral("encoder.int8.onnx"), encoder);
        hub.put(manifest.repository, QStringLiteral("tokens.txt"), tokens);
    }

    // Every call builds a new store on the same root, so a later call has to recognise finished
    // and partial files from the folder, not from an earlier object.
    ModelStore store(const QByteArray& token = {}) { return ModelStore(root, { hub.endpoint(), token }); }
    QString path(const QString& name) const { return QDir(root).filePath(manifest.repository + '/' + name); }

    LoopbackHub hub;
    QString root = test::makeTempDir();
    QByteArray encoder;
    QByteArray tokens;
    ModelManifest manifest;
};

TEST_F(ModelStoreTest, FetchesEveryFileAndResumesAfterACutConnection)
{
    // The cut falls inside the encoder with its 300000 bytes; the token file is too short to reach
    // it.
    hub.cutAfter(100'000, 1);
    std::vector<std::pair<qint64, qint64>> progress;
    ModelStore::Control control;
    control.progress = [&](qint64 done, qint64 total) { progress.emplace_back(done, total); };
    const auto fetched = store("secret").ensure(manifest, control);
    ASSERT_TRUE(fetched.ok()) << fetched.error().message.toStdString();
    EXPECT_EQ(fetched.value(), QDir(root).filePath(manifest.repository));
    EXPECT_FALSE(store().verify(manifest));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("encoder.int8.onnx.part"))));

    const auto requests = hub.requests();
    std::string asked;
    std::vector<LoopbackHub::Request> encoder;
    for (const auto& request : requests) {
        asked += request.path.toStdString() + " " + request.range.toStdString() + "\n";
        if (request.path.endsWith("encoder.int8.onnx"))
            encoder.push_back(request);
        // The resumed request has to carry the token as well, not just the first one.
        EXPECT_EQ(request.authorization, QByteArray("Bearer secret"));
    }
    // Qt may send the cut request once more by itself before it reports the cut.
    ASSERT_GE(encoder.size(), 2u) << asked;
    ASSERT_LE(encoder.size(), 3u) << asked;
    EXPECT_EQ(encoder.front().range, QByteArray()) << asked;
    // The last request goes on where the cut left the file.
    ASSERT_TRUE(encoder.back().range.startsWith("bytes=")) << asked;
    // Takes the offset out of an open range: "bytes=65536-" loses its first six characters and the
    // closing dash and gives 65536.
    const qint64 resumedAt = encoder.back().range.mid(6).chopped(1).toLongLong();
    EXPECT_GT(resumedAt, 0);
    EXPECT_LE(resumedAt, 100'000);
    // One request more than the encoder took, for the tokens: with sums in the manifest nothing
    // else is asked.
    EXPECT_EQ(requests.size(), encoder.size() + 1) << asked;
    ASSERT_FALSE(progress.empty());
    // 300000 bytes of encoder and 8 of tokens. The total spans both files, and bytes from before
    // the cut are counted once.
    EXPECT_EQ(progress.back(), (std::pair<qint64, qint64>(300008, 300008)));

    // In place and checked: the next prepare asks nothing.
    ASSERT_TRUE(store().ensure(manifest, {}).ok());
    EXPECT_EQ(hub.requests().size(), requests.size());
}

TEST_F(ModelStoreTest, FetchesFromAThreadOfItsOwnWithoutATokenSent)
{
    // The engine prepares on a plain thread that has no event loop of its own.
    std::optional<Status> verified;
    std::thread([&] {
        const auto fetched = store().ensure(manifest, {});
        // The join comes before the test reads what the thread wrote, so the captured variable
        // needs no lock.
        verified = fetched.ok() ? store().verify(manifest) : Status(fetched.error());
    }).join();
    ASSERT_TRUE(verified);
    EXPECT_FALSE(*verified) << (*verified)->message.toStdString();
    EXPECT_EQ(hub.requests().size(), 2u);
    for (const auto& request : hub.requests())
        EXPECT_TRUE(request.authorization.isEmpty());
}

TEST_F(ModelStoreTest, AFileWithTheWrongSumIsRefusedByNameAndNotKept)
{
    // Only the sum is changed, the size still fits, so the refusal has to come from hashing the
    // content.
    manifest.files[1].sha256 = sumOf("something else");
    const auto fetched = store().ensure(manifest, {});
    ASSERT_FALSE(fetched.ok());
    EXPECT_TRUE(fetched.error().message.contains(path(QStringLiteral("tokens.txt"))))
        << fetched.error().message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("tokens.txt"))));
    // A fetch goes on from a part file, so one left here would carry the refused bytes into the
    // next attempt.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("tokens.txt.part"))));
    EXPECT_TRUE(store().verify(manifest));
}

TEST_F(ModelStoreTest, ACancelledFetchLeavesNothingThatLoadsAndResumesLater)
{
    // Slows the hub so that the cancel arrives while the encoder is still incomplete.
    hub.slowDown(20);
    ModelStore::Control control;
    std::atomic<bool> cancel { false };
    control.progress = [&](qint64 done, qint64) {
        // Waits for the first bytes, because a cancel before them would leave no part file to
        // resume from.
        if (done > 0)
            cancel.store(true);
    };
    control.cancelled = [&] { return cancel.load(); };
    const auto cancelled = store().ensure(manifest, control);
    ASSERT_FALSE(cancelled.ok());
    EXPECT_TRUE(store().verify(manifest));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("encoder.int8.onnx"))));
    // QFileInfo reports size 0 for a missing file, so the check for more than 0 also proves that
    // the part file exists.
    const qint64 kept = QFileInfo(path(QStringLiteral("encoder.int8.onnx.part"))).size();
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, encoder.size());

    hub.slowDown(0);
    ASSERT_TRUE(store().ensure(manifest, {}).ok());
    EXPECT_FALSE(store().verify(manifest));
    EXPECT_EQ(hub.requests().back().path.endsWith("tokens.txt"), true);
    // The encoder is asked for before the tokens, so its resumed request is the last but one. With
    // 65536 bytes kept, its range must read "bytes=65536-".
    EXPECT_EQ(hub.requests()[hub.requests().size() - 2].range, "bytes=" + QByteArray::number(kept) + '-');
}

TEST_F(ModelStoreTest, AHandFilledFolderLoadsWithoutTheNetwork)
{
    // No store has run yet, so the test has to make the repository folder itself.
    QDir().mkpath(QFileInfo(path(QStringLiteral("tokens.txt"))).absolutePath());
    for (const auto& [name, bytes] : { std::pair { QStringLiteral("encoder.int8.onnx"), encoder },
             std::pair { QStringLiteral("tokens.txt"), tokens } }) {
        // Each file closes at the end of its turn in the loop, which flushes it before the store
        // reads it.
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    ModelStore::Control offline;
    offline.download = false;
    EXPECT_TRUE(store().ensure(manifest, offline).ok());
    EXPECT_TRUE(store().ensure(manifest, {}).ok());
    // Holds for both calls: files that match the manifest cause no request even when downloading
    // is allowed.
    EXPECT_TRUE(hub.requests().empty());

    // One changed byte: refused by name when only the disk counts.
    QFile file(path(QStringLiteral("tokens.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Again 8 bytes, with b turned into c, so the size alone cannot give the change away.
    file.write("a 0\nc 1\n");
    // The file object lives on to the end of the test, so it must be closed here for the bytes to
    // reach the disk before ensure reads them.
    file.close();
    const auto refused = store().ensure(manifest, offline);
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().message.contains(path(QStringLiteral("tokens.txt"))));
}

TEST_F(ModelStoreTest, ARefusingHubIsNamedWithItsStatus)
{
    for (const int status : { 403, 404 }) {
        hub.answerWith(status);
        const auto refused = store().ensure(manifest, {});
        ASSERT_FALSE(refused.ok());
        const QString message = refused.error().message;
        EXPECT_TRUE(message.contains(manifest.repository)) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("HTTP %1").arg(status))) << message.toStdString();
        // The body of an error answer must not end up in a part file, or a later fetch would
        // continue from it.
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("encoder.int8.onnx.part"))));
    }
}

TEST_F(ModelStoreTest, UnpinnedSumsAskTheHubButNeverKeepAFile)
{
    ModelManifest unpinned = manifest;
    for (ModelFile& file : unpinned.files)
        file = { file.name, 0, {} };
    const auto served = store().ensure(unpinned, {});
    ASSERT_FALSE(served.ok());
    EXPECT_TRUE(served.error().message.contains(QStringLiteral("Prüfsummen"))) << served.error().message.toStdString();
    EXPECT_EQ(hub.requests().size(), 1u);
    // The fetch stops after that single request, before even the repository's folder is made.
    EXPECT_FALSE(QDir(QDir(root).filePath(unpinned.repository)).exists());

    hub.answerWith(403);
    const auto refused = store().ensure(unpinned, {});
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().message.contains(QStringLiteral("HTTP 403"))) << refused.error().message.toStdString();

    ModelStore::Control offline;
    offline.download = false;
    EXPECT_FALSE(store().ensure(unpinned, offline).ok());
    // One request from the first call, one from the refused call and none from the offline call.
    EXPECT_EQ(hub.requests().size(), 2u);
}

TEST(ModelStore, TheEndpointAndTokenComeFromTheEnvironment)
{
    // The closing slash is given on purpose: the endpoint is expected back without it.
    qputenv("HF_ENDPOINT", "http://mirror.example/");
    qputenv("HF_TOKEN", "t");
    EXPECT_EQ(ModelStore::hubFromEnvironment().endpoint, QStringLiteral("http://mirror.example"));
    EXPECT_EQ(ModelStore::hubFromEnvironment().token, QByteArray("t"));
    // Environment variables belong to the whole process, so they are removed both for the default
    // checks below and for tests that run later.
    qunsetenv("HF_ENDPOINT");
    qunsetenv("HF_TOKEN");
    EXPECT_EQ(ModelStore::hubFromEnvironment().endpoint, QStringLiteral("https://huggingface.co"));
    EXPECT_TRUE(ModelStore::hubFromEnvironment().token.isEmpty());
    EXPECT_TRUE(ModelStore::defaultRoot().endsWith(QStringLiteral("/Mirovane/Models")));
}

TEST(SherpaLibrary, OnlyTheBoundVersionIsTaken)
{
    // The result is an optional error, so false means that the version is accepted.
    EXPECT_FALSE(SherpaLibrary::checkVersion("2.0.3", QStringLiteral("/x.so")));
    // Covers an older version, one that differs in the last digit only, an empty text and a null
    // pointer, which must be refused without being read.
    for (const char* other : { "1.13.8", "2.0.4", "", static_cast<const char*>(nullptr) }) {
        const Status refused = SherpaLibrary::checkVersion(other, QStringLiteral("/x.so"));
        ASSERT_TRUE(refused);
        EXPECT_TRUE(refused->message.contains(QStringLiteral("/x.so")));
        EXPECT_TRUE(refused->message.contains(QStringLiteral("2.0.3")));
    }
}

} // namespace
