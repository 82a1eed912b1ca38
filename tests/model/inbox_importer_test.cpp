#include "file_bytes.h"
#include "model/inbox_importer.h"
#include "support/test_environment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace mirovane;
using namespace std::chrono_literals;

namespace {

bool processEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 3000ms)
{
    QDeadlineTimer deadline(limit);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// The model operations the import relies on, kept in memory.
class FakeModel : public QObject {
public:
    InboxImporter::Target target()
    {
        InboxImporter::Target target;
        target.owner = this;
        target.library = [this] { return library; };
        target.add = [this](const QString& title, const QString& text) {
            Script script { QUuid::createUuid(), title, text, std::nullopt };
            library.scripts.append(script);
            library.selectedID = script.id;
            if (afterAdd)
                afterAdd();
        };
        target.select = [this](const QUuid& id) { library.selectedID = id; };
        target.updateText = [this](const QString& text) {
            for (Script& script : library.scripts) {
                if (script.id == library.selectedID) {
                    script.text = text;
                    script.richTextData.reset();
                }
            }
        };
        target.setStorageMessage = [this](const QString& message) {
            storageMessage = message;
            ++messages;
        };
        return target;
    }

    const Script* selected() const
    {
        for (const Script& script : library.scripts) {
            if (script.id == library.selectedID)
                return &script;
        }
        return nullptr;
    }

    Library library;
    QString storageMessage;
    int messages = 0;
    std::function<void()> afterAdd;
};

const QDateTime kStamp(QDate(2026, 3, 1), QTime(14, 5, 9));
const QString kStampPrefix = QStringLiteral("2026-03-01 14-05-09 ");

class InboxImporterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = test::makeTempDir(QStringLiteral("inbox"));
        inbox = root + QStringLiteral("/Inbox");
        importer.setClock([] { return kStamp; });
    }

    void start() { importer.start(root + QStringLiteral("/library.json"), model.target()); }

    static void write(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        test::writeFile(path, bytes);
    }
    static QByteArray read(const QString& path) { return test::readFile(path); }
    void drop(const QString& name, const QByteArray& bytes) { write(inbox + QLatin1Char('/') + name, bytes); }
    bool inInbox(const QString& name) const { return QFileInfo::exists(inbox + QLatin1Char('/') + name); }
    QString importedPath(const QString& name) const
    {
        return inbox + QStringLiteral("/Importiert/") + kStampPrefix + name;
    }
    QStringList titles() const
    {
        QStringList list;
        for (const Script& script : model.library.scripts)
            list.append(script.title);
        return list;
    }

    QString root;
    QString inbox;
    FakeModel model;
    InboxImporter importer { nullptr, 30ms };
};

} // namespace

TEST_F(InboxImporterTest, StartLaysOutTheFolderWithTheReadme)
{
    start();
    EXPECT_TRUE(importer.isWatching());
    EXPECT_EQ(importer.folder(), inbox);
    EXPECT_TRUE(QFileInfo(inbox + QStringLiteral("/Importiert")).isDir());
    EXPECT_EQ(read(inbox + QStringLiteral("/README.md")), read(QStringLiteral(MIROVANE_TEST_DATA "/inbox/README.md")));
    EXPECT_EQ(InboxImporter::readmeText().split(QLatin1Char('\n')).size(), 33);
    EXPECT_TRUE(model.library.scripts.isEmpty());
    EXPECT_EQ(model.messages, 0);
}

TEST_F(InboxImporterTest, ReadmeIsRestoredWhenEditedAndLeftAloneWhenCurrent)
{
    write(inbox + QStringLiteral("/README.md"), "Meine Notizen");
    start();
    EXPECT_EQ(read(inbox + QStringLiteral("/README.md")), InboxImporter::readmeText().toUtf8());

    QFile readme(inbox + QStringLiteral("/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadWrite));
    const QDateTime old(QDate(2020, 1, 1), QTime(0, 0));
    ASSERT_TRUE(readme.setFileTime(old, QFileDevice::FileModificationTime));
    readme.close();
    InboxImporter second(nullptr, 30ms);
    second.start(root + QStringLiteral("/library.json"), model.target());
    EXPECT_EQ(QFileInfo(readme.fileName()).lastModified(), old);
}

TEST_F(InboxImporterTest, FilePresentAtStartBecomesTheSelectedScript)
{
    drop(QStringLiteral("begruessung.md"), "\n# Guten Morgen\n\n\n## Einstieg\nHallo zusammen.\n\n");
    start();
    ASSERT_EQ(titles(), QStringList { QStringLiteral("Guten Morgen") });
    ASSERT_NE(model.selected(), nullptr);
    EXPECT_EQ(model.selected()->title, QStringLiteral("Guten Morgen"));
    EXPECT_EQ(model.selected()->text, QStringLiteral("## Einstieg\nHallo zusammen."));
    EXPECT_FALSE(inInbox(QStringLiteral("begruessung.md")));
    EXPECT_TRUE(QFileInfo::exists(importedPath(QStringLiteral("begruessung.md"))));
    EXPECT_EQ(model.storageMessage, QStringLiteral("Aus dem Ablagefach übernommen: Guten Morgen"));
}

TEST_F(InboxImporterTest, TitleFallsBackToTheFileNameAndEmptyFilesAreScriptsToo)
{
    drop(QStringLiteral("Notizen.v2.txt"), "Nur Text.\n");
    drop(QStringLiteral("Leer.md"), "");
    start();
    EXPECT_EQ(titles().size(), 2);
    EXPECT_TRUE(titles().contains(QStringLiteral("Notizen.v2")));
    EXPECT_TRUE(titles().contains(QStringLiteral("Leer")));
    EXPECT_FALSE(inInbox(QStringLiteral("Leer.md")));
}

TEST_F(InboxImporterTest, SameTitleReplacesTheScriptsTextAndDropsItsRichText)
{
    const QUuid id = QUuid::createUuid();
    model.library.scripts.append({ QUuid::createUuid(), QStringLiteral("Andere"), QStringLiteral("bleibt"), {} });
    model.library.scripts.append({ id, QStringLiteral("Rede"), QStringLiteral("alt"), QByteArray("{\\rtf1 alt}") });
    model.library.selectedID = model.library.scripts.first().id;
    drop(QStringLiteral("rede.md"), "# Rede\n\nneu");
    start();
    EXPECT_EQ(titles(), (QStringList { QStringLiteral("Andere"), QStringLiteral("Rede") }));
    EXPECT_EQ(model.library.selectedID, id);
    EXPECT_EQ(model.selected()->text, QStringLiteral("neu"));
    EXPECT_FALSE(model.selected()->richTextData.has_value());
    EXPECT_EQ(model.library.scripts.first().text, QStringLiteral("bleibt"));
}

TEST_F(InboxImporterTest, TitlesMatchCharacterForCharacterButNotAcrossCase)
{
    model.library.scripts.append({ QUuid::createUuid(), QStringLiteral("Grüße"), QStringLiteral("alt"), {} });
    model.library.scripts.append({ QUuid::createUuid(), QStringLiteral("rede"), QStringLiteral("alt"), {} });
    // The same title with its umlaut written as u and a combining diaeresis.
    drop(QStringLiteral("a.md"), QStringLiteral("# Gru\u0308ße\n\nneu").toUtf8());
    drop(QStringLiteral("b.md"), "# Rede\n\nneu");
    start();
    EXPECT_EQ(titles(), (QStringList { QStringLiteral("Grüße"), QStringLiteral("rede"), QStringLiteral("Rede") }));
    EXPECT_EQ(model.library.scripts.first().text, QStringLiteral("neu"));
    EXPECT_EQ(model.library.scripts.at(1).text, QStringLiteral("alt"));
}

TEST_F(InboxImporterTest, OnlyRegularTextFilesAreCandidates)
{
    const QStringList taken { "a.TXT", "b.Md", "c.markdown", "d.MarkDown", "e.txt" };
    const QStringList left { "README.md", "readme.MD", ".versteckt.md", "f.rtf", "g", "h.md.bak", "link.md" };
    for (const QString& name : taken)
        drop(name, name.toUtf8());
    for (const QString& name : left) {
        if (name != QLatin1String("link.md"))
            drop(name, name.toUtf8());
    }
    QDir().mkpath(inbox + QStringLiteral("/ordner.md"));
    QFile::link(inbox + QStringLiteral("/f.rtf"), inbox + QStringLiteral("/link.md"));
    write(root + QStringLiteral("/draussen.md"), "outside");
    QFile::link(root + QStringLiteral("/draussen.md"), inbox + QStringLiteral("/draussen.md"));

    start();
    EXPECT_EQ(model.library.scripts.size(), taken.size());
    for (const QString& name : taken)
        EXPECT_FALSE(inInbox(name)) << name.toStdString();
    for (const QString& name : left)
        EXPECT_TRUE(QFileInfo(inbox + QLatin1Char('/') + name).exists()
            || QFileInfo(inbox + QLatin1Char('/') + name).isSymLink())
            << name.toStdString();
    EXPECT_TRUE(QFileInfo(inbox + QStringLiteral("/ordner.md")).isDir());
    EXPECT_TRUE(QFileInfo(inbox + QStringLiteral("/draussen.md")).isSymLink());
    EXPECT_EQ(read(inbox + QStringLiteral("/README.md")), InboxImporter::readmeText().toUtf8());
}

TEST_F(InboxImporterTest, OldestFileFirstAndTheStatusListsBothInThatOrder)
{
    drop(QStringLiteral("a.md"), "# Neuer\n\nzwei");
    drop(QStringLiteral("b.md"), "# Älter\n\neins");
    const auto age = [&](const QString& name, const QDateTime& when) {
        QFile file(inbox + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
    };
    age(QStringLiteral("a.md"), QDateTime(QDate(2026, 2, 2), QTime(10, 0)));
    age(QStringLiteral("b.md"), QDateTime(QDate(2026, 2, 1), QTime(10, 0)));
    start();
    EXPECT_EQ(titles(), (QStringList { QStringLiteral("Älter"), QStringLiteral("Neuer") }));
    EXPECT_EQ(model.selected()->title, QStringLiteral("Neuer"));
    EXPECT_EQ(model.storageMessage, QStringLiteral("Aus dem Ablagefach übernommen: Älter, Neuer"));
    EXPECT_EQ(model.messages, 1);
}

TEST_F(InboxImporterTest, FileInAnotherEncodingStaysAndIsTriedAgain)
{
    drop(QStringLiteral("latin1.txt"),
        "Gr\xFC\xDF"
        "e aus K\xF6ln");
    start();
    EXPECT_TRUE(model.library.scripts.isEmpty());
    EXPECT_TRUE(model.storageMessage.isEmpty());
    EXPECT_TRUE(inInbox(QStringLiteral("latin1.txt")));

    drop(QStringLiteral("latin1.txt"), QStringLiteral("Grüße aus Köln").toUtf8());
    importer.importPending();
    EXPECT_EQ(titles(), QStringList { QStringLiteral("latin1") });
}

TEST_F(InboxImporterTest, FileThatVanishesBeforeItIsReadIsSkipped)
{
    drop(QStringLiteral("a.md"), "# Erster\n\neins");
    drop(QStringLiteral("b.md"), "# Zweiter\n\nzwei");
    // Whichever is read first takes the other away.
    model.afterAdd = [&] {
        QFile::remove(inbox + QStringLiteral("/a.md"));
        QFile::remove(inbox + QStringLiteral("/b.md"));
    };
    start();
    EXPECT_EQ(model.library.scripts.size(), 1);
    EXPECT_EQ(model.storageMessage, QStringLiteral("Aus dem Ablagefach übernommen: ") + titles().first());
}

TEST_F(InboxImporterTest, ItemWithTheSameStampedNameIsReplaced)
{
    write(importedPath(QStringLiteral("rede.md")), "frueher importiert");
    drop(QStringLiteral("rede.md"), "# Rede\n\njetzt");
    start();
    EXPECT_EQ(read(importedPath(QStringLiteral("rede.md"))), QByteArray("# Rede\n\njetzt"));
    EXPECT_FALSE(inInbox(QStringLiteral("rede.md")));
}

TEST_F(InboxImporterTest, FileThatCannotBeMovedStaysAndUpdatesTheSameScriptAgain)
{
    QDir().mkpath(importedPath(QStringLiteral("rede.md")) + QStringLiteral("/inhalt"));
    drop(QStringLiteral("rede.md"), "# Rede\n\nText");
    start();
    EXPECT_TRUE(inInbox(QStringLiteral("rede.md")));
    EXPECT_EQ(titles(), QStringList { QStringLiteral("Rede") });
    importer.importPending();
    EXPECT_EQ(titles(), QStringList { QStringLiteral("Rede") });
    EXPECT_TRUE(QFileInfo(importedPath(QStringLiteral("rede.md")) + QStringLiteral("/inhalt")).isDir());
}

TEST_F(InboxImporterTest, DeletedImportFolderIsMadeAgain)
{
    start();
    QDir(inbox + QStringLiteral("/Importiert")).removeRecursively();
    drop(QStringLiteral("a.md"), "a");
    importer.importPending();
    EXPECT_TRUE(QFileInfo::exists(importedPath(QStringLiteral("a.md"))));
}

TEST_F(InboxImporterTest, BurstOfFolderEventsLeadsToOneImportAfterTheLastOne)
{
    // The real interval: a shorter one lets a loaded machine's scheduling split the burst.
    InboxImporter importer(nullptr, 600ms);
    importer.start(root + QStringLiteral("/library.json"), model.target());
    QElapsedTimer clock;
    clock.start();
    qint64 lastEvent = 0;
    for (int i = 0; i < 5; ++i) {
        drop(QStringLiteral("datei%1.md").arg(i), "Text");
        importer.scheduleImport();
        lastEvent = clock.elapsed();
        processEventsUntil([] { return false; }, 20ms);
    }
    EXPECT_TRUE(model.library.scripts.isEmpty());
    ASSERT_TRUE(processEventsUntil([&] { return model.messages > 0; }));
    // Each event put the import off again; Qt's coarse timers may fire a few per cent early.
    EXPECT_GE(clock.elapsed() - lastEvent, 540);
    EXPECT_EQ(model.library.scripts.size(), 5);
    // The moves out of the inbox are folder events too; the import they cause finds nothing.
    processEventsUntil([&] { return !importer.isImportScheduled(); });
    EXPECT_EQ(model.messages, 1);
}

TEST_F(InboxImporterTest, FileDroppedWhileWatchingIsImported)
{
    start();
    drop(QStringLiteral("neu.md"), "# Spaeter\n\nText");
    ASSERT_TRUE(processEventsUntil([&] { return !model.library.scripts.isEmpty(); }));
    EXPECT_EQ(titles(), QStringList { QStringLiteral("Spaeter") });
    EXPECT_TRUE(processEventsUntil([&] { return !inInbox(QStringLiteral("neu.md")); }));
}

TEST_F(InboxImporterTest, NothingHappensOnceTheModelIsGone)
{
    auto owner = std::make_unique<QObject>();
    InboxImporter::Target target = model.target();
    target.owner = owner.get();
    importer.start(root + QStringLiteral("/library.json"), target);
    owner.reset();
    drop(QStringLiteral("a.md"), "a");
    importer.importPending();
    EXPECT_TRUE(model.library.scripts.isEmpty());
    EXPECT_TRUE(inInbox(QStringLiteral("a.md")));
}

TEST_F(InboxImporterTest, StartsOnceAndRetriesWhenTheFolderCouldNotBeWatched)
{
    write(inbox, "a file where the inbox should be");
    start();
    EXPECT_FALSE(importer.isWatching());

    QFile::remove(inbox);
    drop(QStringLiteral("a.md"), "a");
    start();
    EXPECT_TRUE(importer.isWatching());
    EXPECT_EQ(model.library.scripts.size(), 1);

    drop(QStringLiteral("b.md"), "b");
    importer.start(test::makeTempDir(QStringLiteral("elsewhere")) + QStringLiteral("/library.json"), model.target());
    EXPECT_EQ(importer.folder(), inbox);
    EXPECT_EQ(model.library.scripts.size(), 1);
}
