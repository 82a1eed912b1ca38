/*
 * Checks the list model that turns the scripts of an AppModel into filtered rows. The fixture
 * fills an AppModel with four scripts, its tests build a ScriptListModel on it, and edits go
 * through the AppModel, so that what is seen is how the rows follow. Results are read back through
 * the title, detail and selection roles and through the signals a view would listen to. The
 * remaining tests call the helpers for counting, case folding and code-unit search without any
 * library, and compare the last two with Qt's own results.
 */
#include "app/app_model.h"
#include "editor/code_unit_search.h"
#include "editor/script_list_model.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

using namespace mirovane;
using namespace std::chrono_literals;

namespace {

QString words(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(QStringLiteral("wort"));
    return list.join(QLatin1Char(' '));
}

// Each call makes a new id, so scripts with equal titles and texts still are different scripts.
Script script(const QString& title, const QString& text)
{
    return { QUuid::createUuid(), title, text, {} };
}

// Reads the rows in the order shown, so a comparison checks the order as well as the matches. A
// script without a title appears here as its placeholder.
QStringList titles(const ScriptListModel& rows)
{
    QStringList shown;
    for (int row = 0; row < rows.rowCount(); ++row)
        shown.append(rows.index(row).data(ScriptListModel::TitleRole).toString());
    return shown;
}

// The AppModel is a member and the list models are locals of the test bodies, so the AppModel
// outlives every list model built on it.
class ScriptListModelTest : public ::testing::Test {
protected:
    ScriptListModelTest()
        : model(test::makeTempDir(), AppModel::Timing { 50ms, 20ms })
    {
        Library library;
        library.scripts = {
            script(QStringLiteral("Hauptversammlung"), QStringLiteral("Guten Morgen")),
            script(QStringLiteral("Grün denken"), QStringLiteral("Über die Wiese")),
            script(QString(), QStringLiteral("Ohne Namen, aber mit Inhalt")),
            script(QStringLiteral("Einwort"), QStringLiteral("Einzeiler")),
        };
        // With the first script selected, updateText edits row 0 until a test selects another one.
        library.selectedID = library.scripts.first().id;
        model.setLibrary(library);
    }

    AppModel model;
};

} // namespace

TEST_F(ScriptListModelTest, FiltersAsTypedIgnoringCaseButNotAccents)
{
    ScriptListModel rows(model);
    // Title and text are both searched: "über" finds "Grün denken" through its text "Über die
    // Wiese". Blanks count as typed, so " haupt" finds nothing, since no blank stands before
    // "Haupt".
    const struct {
        const char* search;
        QStringList found;
    } cases[] = {
        { "", { "Hauptversammlung", "Grün denken", "Ohne Titel", "Einwort" } },
        { "HAUPT", { "Hauptversammlung" } },
        { "haupt", { "Hauptversammlung" } },
        { "Grun", {} },
        { "GRÜN", { "Grün denken" } },
        { "über", { "Grün denken" } },
        // A single blank is a search of its own: every script that contains a blank.
        { " ", { "Hauptversammlung", "Grün denken", "Ohne Titel" } },
        { " haupt", {} },
        // An empty title is found by its text only, never by the shown placeholder.
        { "inhalt", { "Ohne Titel" } },
        { "Ohne Titel", {} },
    };
    // One list model goes through all cases, so each search must also bring back rows the one
    // before had dropped: "Grun" leaves none, then "GRÜN" has to show one.
    for (const auto& c : cases) {
        rows.setSearch(QString::fromUtf8(c.search));
        EXPECT_EQ(titles(rows), c.found) << c.search;
    }
}

TEST_F(ScriptListModelTest, TypingLetterByLetterFindsWhatAFreshSearchFinds)
{
    ScriptListModel typed(model);
    // Grows the search, shrinks it, then turns to another ending. "ei" leaves only "Einwort",
    // going back to "e" must return all four scripts, and "en" then keeps the first three, so
    // narrowing the last result is right only while letters are added.
    for (const QString& step : { QStringLiteral("e"), QStringLiteral("ei"), QStringLiteral("ein"), QStringLiteral("ei"),
             QStringLiteral("e"), QStringLiteral("en") }) {
        typed.setSearch(step);
        // This one has no earlier search to build on, which makes it the measure for the typed
        // one.
        ScriptListModel fresh(model);
        fresh.setSearch(step);
        EXPECT_EQ(titles(typed), titles(fresh)) << step.toStdString();
    }
}

TEST(ScriptListModelDetail, CountsWordsWithoutHeadingsAndDirectionsAndEstimatesAtTheNominalRate)
{
    const SpeakingPace none;
    // The times fit 2.2 words a second: 44 words take 20 seconds, 9900 take 4500 seconds or 1 hour
    // 15 minutes, and 4 words take 1.8, shown as 2. From a minute on the seconds are dropped, so
    // the 70 seconds of 154 words read "1 Min". Words in "##" and ">" lines are not counted.
    const struct {
        QString text;
        const char* detail;
    } cases[] = {
        { words(44), "1 Kapitel · 44 Wörter · ≈ 20 Sek" },
        { words(154), "1 Kapitel · 154 Wörter · ≈ 1 Min" },
        { words(9900), "1 Kapitel · 9900 Wörter · ≈ 1 Std 15 Min" },
        { QStringLiteral("## Einstieg heute\nEins zwei drei\n> bitte lächeln\n## Schluss\nvier"),
            "2 Kapitel · 4 Wörter · ≈ 2 Sek" },
        { QString(), "0 Kapitel · 0 Wörter · ≈ 0 Sek" },
        { QStringLiteral("> nur eine Regieanweisung"), "0 Kapitel · 0 Wörter · ≈ 0 Sek" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScriptListModel::detailLine(ScriptListModel::countsOf(c.text), none), QString::fromUtf8(c.detail))
            << c.detail;
    }
    SpeakingPace measured;
    // A measured pace replaces the nominal one: 44 words at 4.4 a second take 10 seconds, half of
    // the 20 above.
    measured.measured = 4.4;
    EXPECT_EQ(ScriptListModel::detailLine({ 0, 44 }, measured), QStringLiteral("0 Kapitel · 44 Wörter · ≈ 10 Sek"));
    EXPECT_EQ(ScriptListModel::shownTitle(QString()), QStringLiteral("Ohne Titel"));
}

TEST_F(ScriptListModelTest, CountsAreMadeOncePerTextAndASettingsChangeTouchesNoRow)
{
    ScriptListModel rows(model);
    // The counting is set off by asking for the detail, once for each of the four rows; the second
    // pass must be served from the counts already made.
    for (int row = 0; row < rows.rowCount(); ++row)
        rows.index(row).data(ScriptListModel::DetailRole);
    EXPECT_EQ(rows.countings(), 4);
    for (int row = 0; row < rows.rowCount(); ++row)
        rows.index(row).data(ScriptListModel::DetailRole);
    EXPECT_EQ(rows.countings(), 4);

    QList<int> changed;
    int resets = 0;
    // Only the first row of each signal is noted, so one signal spanning several rows would show
    // up as a single entry.
    QObject::connect(&rows, &QAbstractItemModel::dataChanged,
        [&](const QModelIndex& first, const QModelIndex&) { changed.append(first.row()); });
    QObject::connect(&rows, &QAbstractItemModel::modelReset, [&] { ++resets; });
    model.updateSettings([](PrompterSettings& s) { s.fontSize = 61; });
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_EQ(resets, 0);

    // One script's text: its row alone, counted anew once.
    model.updateText(QStringLiteral("Ganz neuer Text"));
    EXPECT_EQ(changed, QList<int> { 0 });
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(
        rows.index(0).data(ScriptListModel::DetailRole).toString(), QStringLiteral("1 Kapitel · 3 Wörter · ≈ 1 Sek"));
    // Row 1 kept its text, so its detail comes from the earlier count. The total is 5: four from
    // the first pass and one for the edited row 0.
    rows.index(1).data(ScriptListModel::DetailRole);
    EXPECT_EQ(rows.countings(), 5);
}

TEST_F(ScriptListModelTest, ASelectionChangeUpdatesTheTwoRowsConcerned)
{
    ScriptListModel rows(model);
    QList<int> touched;
    QObject::connect(&rows, &QAbstractItemModel::dataChanged,
        [&](const QModelIndex& first, const QModelIndex&) { touched.append(first.row()); });
    model.select(model.library().scripts.at(2).id);
    // One signal for the row that loses the selection, then one for the row that gains it. Row 1
    // between them must not be reported.
    EXPECT_EQ(touched, (QList<int> { 0, 2 }));
    EXPECT_FALSE(rows.index(0).data(ScriptListModel::SelectedRole).toBool());
    EXPECT_TRUE(rows.index(2).data(ScriptListModel::SelectedRole).toBool());
}

TEST_F(ScriptListModelTest, AddedAndDeletedScriptsChangeTheRowsAndKeepTheSearch)
{
    ScriptListModel rows(model);
    // No script contains "neu" yet, so the list starts empty, and the added script has to pass the
    // search that is already set.
    rows.setSearch(QStringLiteral("neu"));
    EXPECT_EQ(rows.rowCount(), 0);
    model.add(QStringLiteral("Neuer Text"), QString());
    EXPECT_EQ(titles(rows), QStringList { QStringLiteral("Neuer Text") });
    model.deleteSelected();
    EXPECT_EQ(rows.rowCount(), 0);
    // Four rows without a search show that the added script was the one deleted and the fixture's
    // scripts are all still there.
    rows.setSearch(QString());
    EXPECT_EQ(rows.rowCount(), 4);
}

TEST(ScriptListModelFolding, FoldsAsQtDoes)
{
    const QString samples[] = {
        QStringLiteral("Haupt HAUPT haupt"),
        QStringLiteral("Grün GRÜN Ärger Öl Übung"),
        QStringLiteral("Straße STRASSE ẞ"),
        QStringLiteral("ΣΊΣΥΦΟΣ Ǆ ǅ İ ı"),
        QString::fromUcs4(U"\U00010400\U00010428 😀 a"), // Deseret capitals and smalls, an emoji
        QString(QChar(0xD801)) + QStringLiteral("x"), // a lone surrogate
        QString(),
    };
    // Qt's result is the measure, so no folding is spelled out here. The lone surrogate is the
    // first half of the Deseret letters above, followed by a plain letter instead of its second
    // half.
    for (const QString& sample : samples)
        EXPECT_EQ(ScriptListModel::caseFolded(sample), sample.toCaseFolded()) << sample.toStdString();
    // Every unit of ASCII, Latin-1 and Latin Extended, alone and in runs of plain letters.
    QString every;
    // Each round adds 20 units with the tested one after eight letters, so its place within a
    // block of eight alternates between 0 and 4.
    for (char16_t c = 1; c < 0x250; ++c)
        every += QStringLiteral("Abcdefgh") + QChar(c) + QStringLiteral("IJKLMNOPqrs");
    EXPECT_EQ(ScriptListModel::caseFolded(every), every.toCaseFolded());
}

TEST_F(ScriptListModelTest, DeletingLettersAfterALibraryChangeSearchesTheNewTexts)
{
    ScriptListModel rows(model);
    rows.setSearch(QStringLiteral("mo"));
    rows.setSearch(QStringLiteral("mor"));
    EXPECT_EQ(titles(rows), QStringList { QStringLiteral("Hauptversammlung") });
    // "mo" was searched before this edit, when "Einwort" did not match. Its new text "Moment mal"
    // matches "mo" but not "mor", so reusing the earlier result for "mo" would miss it.
    model.select(model.library().scripts.at(3).id);
    model.updateText(QStringLiteral("Moment mal"));
    rows.setSearch(QStringLiteral("mo"));
    EXPECT_EQ(titles(rows), (QStringList { QStringLiteral("Hauptversammlung"), QStringLiteral("Einwort") }));
}

TEST(ScriptListModelFolding, CodeUnitSearchFindsWhatQtFinds)
{
    // Needles at the start, across and at the end of eight-unit blocks, in texts of every length
    // around them, with the first and last units found often where no match is.
    const QString text = QStringLiteral("aXbaaXbXaXb ü ßxü abaXXa ") + QString::fromUcs4(U"\U00010428") + QStringLiteral("ende");
    // None of these is empty. The last is one unit longer than the whole text and can never be
    // found, while the text itself is found only in the full slice.
    const QString needles[] = { QStringLiteral("a"), QStringLiteral("aXb"), QStringLiteral("aXXa"),
        QStringLiteral("ü ßxü"), QStringLiteral("ende"), QStringLiteral("aXbX"), QStringLiteral("Xa X"),
        QStringLiteral("ab"), QString::fromUcs4(U"\U00010428e"), QStringLiteral("x"), text,
        text + QStringLiteral("!") };
    for (qsizetype length = 0; length <= text.size(); ++length) {
        // The text has 31 units, so steps of five start at 0, 5, 10 up to 30, which are seven
        // different offsets within a block of eight. Some slices also end between the two halves
        // of the surrogate pair.
        for (qsizetype from = 0; from + length <= text.size(); from += 5) {
            const QStringView haystack = QStringView(text).sliced(from, length);
            for (const QString& needle : needles) {
                EXPECT_EQ(containsCodeUnits(haystack, needle), haystack.contains(needle))
                    << haystack.toString().toStdString() << " / " << needle.toStdString();
            }
        }
    }
    // An empty needle is found even in an empty text.
    EXPECT_TRUE(containsCodeUnits(QStringView(), QStringView()));
}

TEST_F(ScriptListModelTest, ALargeLibraryFoldedAsideIsSearchedWithItsCurrentTexts)
{
    // Enough scripts that they are folded on a worker; an edit and a new library arrive while it
    // may still run, and every search sees the texts as they are now.
    const auto library = [](const QString& word) {
        // Every call makes new ids, so the second library shares no script with the first,
        // although the titles are the same.
        Library made;
        for (int i = 0; i < 300; ++i)
            made.scripts.append(script(QStringLiteral("Skript %1").arg(i), QStringLiteral("%1 Nummer %2.").arg(word).arg(i)));
        made.selectedID = made.scripts.first().id;
        return made;
    };
    model.setLibrary(library(QStringLiteral("Apfel")));
    ScriptListModel rows(model);
    // Comes right after the list model is built and without running the event loop, so the search
    // below must not depend on a result delivered later.
    model.updateText(QStringLiteral("BIRNE als Nummer 0."));
    rows.setSearch(QStringLiteral("birne"));
    EXPECT_EQ(titles(rows), QStringList { QStringLiteral("Skript 0") });
    // Finds number 29 and 290 to 299. "Nummer 129" does not match, because the blank has to stand
    // directly before "29".
    rows.setSearch(QStringLiteral("apfel nummer 29"));
    EXPECT_EQ(titles(rows), (QStringList { QStringLiteral("Skript 29"), QStringLiteral("Skript 290"),
                                QStringLiteral("Skript 291"), QStringLiteral("Skript 292"), QStringLiteral("Skript 293"),
                                QStringLiteral("Skript 294"), QStringLiteral("Skript 295"), QStringLiteral("Skript 296"),
                                QStringLiteral("Skript 297"), QStringLiteral("Skript 298"), QStringLiteral("Skript 299") }));

    model.setLibrary(library(QStringLiteral("Kirsche")));
    // The old library's word must find nothing, which fails if texts folded for that library are
    // still searched.
    rows.setSearch(QStringLiteral("apfel"));
    EXPECT_EQ(rows.rowCount(), 0);
    rows.setSearch(QStringLiteral("KIRSCHE NUMMER 123."));
    EXPECT_EQ(titles(rows), QStringList { QStringLiteral("Skript 123") });
}
