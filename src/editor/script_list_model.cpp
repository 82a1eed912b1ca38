/*
 * Presents the model's scripts as a flat Qt list, filtered by a search. m_scripts is a copy of the
 * library's list and m_rows holds indices into it, so the two have to change together; follow()
 * replaces both when the library changes, while setSearch() changes only the rows. Word counts and
 * case-folded texts are cached per script id and checked against the current text before use.
 * Large sets of unfolded scripts are folded on a worker thread, whose result is merged on the
 * model's side before a search reads it.
 */
#include "editor/script_list_model.h"

#include "app/app_model.h"
#include "editor/code_unit_search.h"
#include "model/chapter_document.h"
#include "speech/speech_follower.h"

#include <QCoreApplication>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>
#include <array>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mirovane {

namespace {

// Equal texts; a text still shared with the one it was copied from is equal without a look.
bool sameText(const QString& a, const QString& b)
{
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Compares just the fields the rows are built from; a difference in anything else a script holds
// updates no row.
bool sameScript(const Script& a, const Script& b)
{
    return a.id == b.id && sameText(a.title, b.title) && sameText(a.text, b.text);
}

bool sameScripts(const QList<Script>& a, const QList<Script>& b)
{
    if (a.size() != b.size())
        return false;
    // Lists that still share their data are equal, which spares the walk. The walk itself compares
    // position by position, so a new order counts as a change.
    if (a.constData() == b.constData())
        return true;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!sameScript(a.at(i), b.at(i)))
            return false;
    }
    return true;
}

} // namespace

ScriptListModel::ScriptListModel(AppModel& model, QObject* parent)
    : QAbstractListModel(parent)
    , m_model(model)
    , m_scripts(model.library().scripts)
    , m_selected(model.library().selectedID)
{
    // The search is still empty, so this lists every script.
    m_rows = filtered(std::nullopt);
    prefoldMissing();
    connect(&m_model, &AppModel::libraryChanged, this, &ScriptListModel::follow);
    connect(&m_model, &AppModel::paceChanged, this, [this] {
        QList<int> all;
        for (int row = 0; row < m_rows.size(); ++row)
            all.append(row);
        // A new pace changes the reading time but not the cached counts, so no text is parsed
        // again.
        rowsChanged(all, { DetailRole });
    });
}

int ScriptListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list has rows only under the invalid root index; an item reports no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ScriptListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return {};
    const Script& script = m_scripts.at(m_rows.at(index.row()));
    switch (role) {
    case IdRole:
        return script.id;
    case Qt::DisplayRole:
    case TitleRole:
        return shownTitle(script.title);
    case DetailRole:
        return detailLine(counts(script), m_model.pace());
    case SelectedRole:
        // Without a selection, m_selected is empty and equals no id.
        return m_selected == script.id;
    case Qt::AccessibleTextRole:
        return shownTitle(script.title) + QStringLiteral(", ") + detailLine(counts(script), m_model.pace());
    default:
        return {};
    }
}

void ScriptListModel::setSearch(const QString& search)
{
    if (search == m_search)
        return;
    std::optional<QList<qsizetype>> rows;
    // Growing a search from "a" to "ab" tests only the rows found for "a" and stacks that result.
    // The stacked searches are each a prefix of the next, shortest at the bottom.
    if (!m_search.isEmpty() && search.startsWith(m_search)) {
        // A longer search can only keep scripts that the shorter one found.
        m_narrowed.append({ m_search, m_rows });
        // filtered() reads m_search, so the old search is stacked and the new one set before the
        // call.
        m_search = search;
        rows = filtered(m_rows);
    } else {
        // Deleting the last letters goes back to a result already found.
        while (!m_narrowed.isEmpty() && m_narrowed.constLast().first.size() > search.size())
            m_narrowed.removeLast();
        // After "a", "ab" and "abc" the stack holds "a" and "ab". Going back to "ab" takes its
        // rows from the top and leaves "a" for the next deletion. Any other search empties the
        // stack and tests every script.
        if (!m_narrowed.isEmpty() && m_narrowed.constLast().first == search)
            rows = m_narrowed.takeLast().second;
        else
            m_narrowed.clear();
        m_search = search;
        if (!rows)
            rows = filtered(std::nullopt);
    }
    showRows(std::move(*rows));
}

std::optional<QUuid> ScriptListModel::idAt(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return std::nullopt;
    return m_scripts.at(m_rows.at(row)).id;
}

// Gives the row within the filtered list, so a script hidden by the search yields -1 just like an
// unknown id.
int ScriptListModel::rowOf(const QUuid& id) const
{
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_scripts.at(m_rows.at(row)).id == id)
            return row;
    }
    return -1;
}

ScriptListModel::Counts ScriptListModel::counts(const Script& script) const
{
    auto found = m_counts.find(script.id);
    // The entry keeps the text it was counted from. An edited script fails this comparison and is
    // counted again, replacing its old entry.
    if (found != m_counts.end() && sameText(found->text, script.text))
        return found->counts;
    ++m_countings;
    const Counts made = countsOf(script.text);
    m_counts.insert(script.id, { script.text, made });
    return made;
}

QString ScriptListModel::caseFolded(const QString& text)
{
    // What QString::toCaseFolded() gives, several times faster on the mostly plain letters of a
    // script: runs of ASCII fold eight at a time by arithmetic, Latin-1 through a small table
    // taken from Qt's, the rest through the character tables.
    static const auto latin1 = [] {
        std::array<char16_t, 128> table {};
        for (char16_t c = 0x80; c < 0x100; ++c)
            table[c - 0x80] = QChar(c).toCaseFolded().unicode();
        return table;
    }();
    // Folding gives one unit for each unit read, so the size is known beforehand. The buffer
    // starts uninitialized, and every path of the loop has to write each unit it steps over.
    QString folded(text.size(), Qt::Uninitialized);
    const auto* in = reinterpret_cast<const char16_t*>(text.utf16());
    char16_t* out = reinterpret_cast<char16_t*>(folded.data());
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
#if defined(__SSE2__)
        if (i + 8 <= size) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
            // Masking with 0xFF80 leaves zero only for units below 0x80, so the full mask means
            // that all eight are ASCII. A single other unit sends the loop to the one-unit code
            // below, and the next position tries eight again.
            if (_mm_movemask_epi8(
                    _mm_cmpeq_epi16(_mm_and_si128(units, _mm_set1_epi16(short(0xFF80))), _mm_setzero_si128()))
                == 0xFFFF) {
                // Selects the units from A to Z and adds 32 to those alone: "Q", 81, becomes "q",
                // 113, while a digit stays as it is.
                const __m128i upper = _mm_and_si128(
                    _mm_cmpgt_epi16(units, _mm_set1_epi16(u'A' - 1)), _mm_cmplt_epi16(units, _mm_set1_epi16(u'Z' + 1)));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                    _mm_add_epi16(units, _mm_and_si128(upper, _mm_set1_epi16(32))));
                i += 8;
                continue;
            }
        }
#endif
        const char16_t c = in[i];
        if (c < 0x80) {
            out[i] = (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
        } else if (c < 0x100) {
            out[i] = latin1[c - 0x80];
        } else if (isHighSurrogate(c) && i + 1 < size && isLowSurrogate(in[i + 1])) {
            // A pair is folded as one character: U+10400, stored as D801 DC00, becomes U+10428,
            // stored as D801 DC28. The additional step below skips its second half. A surrogate
            // without its partner goes through the last branch.
            const char32_t code = QChar::toCaseFolded(QChar::surrogateToUcs4(c, in[i + 1]));
            out[i] = QChar::highSurrogate(code);
            out[i + 1] = QChar::lowSurrogate(code);
            ++i;
        } else {
            out[i] = QChar(c).toCaseFolded().unicode();
        }
        ++i;
    }
    return folded;
}

ScriptListModel::Folded ScriptListModel::Folded::of(const Script& script)
{
    // The original texts are kept beside the folded ones so that isOf() can tell whether the fold
    // is still current.
    return { script.title, script.text, caseFolded(script.title), caseFolded(script.text) };
}

bool ScriptListModel::Folded::isOf(const Script& script) const
{
    return sameText(title, script.title) && sameText(text, script.text);
}

// The reference points into the cache, so it is to be used before the next call, which may insert
// another entry.
const ScriptListModel::Folded& ScriptListModel::folded(const Script& script) const
{
    auto found = m_folded.find(script.id);
    if (found != m_folded.end() && found->isOf(script))
        return *found;
    return *m_folded.insert(script.id, Folded::of(script));
}

void ScriptListModel::prefoldMissing()
{
    // Fewer than this are folded at the keystroke as they come: a few milliseconds at most.
    constexpr qsizetype kWorthAThread = 64;
    // Collects a finished run first, so that its scripts are not counted as missing. While a run
    // is still going, no second one starts.
    takePrefolded(false);
    if (m_prefolding.isValid() && !m_prefolding.isFinished())
        return;
    // Only present scripts are kept, so this counts those never folded without a look at each;
    // an edit of one script's text costs nothing here.
    if (m_scripts.size() - m_folded.size() < kWorthAThread)
        return;
    QList<Script> missing;
    for (const Script& script : std::as_const(m_scripts)) {
        const auto found = m_folded.constFind(script.id);
        if (found == m_folded.constEnd() || !found->isOf(script))
            missing.append(script);
    }
    if (missing.size() < kWorthAThread)
        return;
    // Copies of the texts only: the worker touches nothing of the model.
    m_prefolding = QtConcurrent::run([missing] {
        QList<std::pair<QUuid, Folded>> made;
        made.reserve(missing.size());
        for (const Script& script : missing)
            made.append({ script.id, Folded::of(script) });
        return made;
    });
}

void ScriptListModel::takePrefolded(bool wait) const
{
    // With `wait` false an unfinished run is left alone; with true, result() blocks until the
    // worker is done.
    if (!m_prefolding.isValid() || (!wait && !m_prefolding.isFinished()))
        return;
    const QList<std::pair<QUuid, Folded>> made = m_prefolding.result();
    // Resetting the future means that a run's result is merged only once.
    m_prefolding = {};
    QSet<QUuid> present;
    for (const Script& script : std::as_const(m_scripts))
        present.insert(script.id);
    // Scripts removed during the run are skipped. A fold of a text edited since may still go in,
    // but folded() notices the difference and replaces it.
    for (const auto& [id, folded] : made) {
        // A fold made here meanwhile is as new or newer.
        if (present.contains(id) && !m_folded.contains(id))
            m_folded.insert(id, folded);
    }
}

ScriptListModel::Counts ScriptListModel::countsOf(const QString& text)
{
    const ChapterDocument document(text);
    return { document.chapters.size(), SpeechFollower::tokenize(document.text, document.headingRanges).size() };
}

QString ScriptListModel::shownTitle(const QString& title)
{
    return title.isEmpty() ? QCoreApplication::translate("Mirovane", "Ohne Titel") : title;
}

QString ScriptListModel::detailLine(const Counts& counts, const SpeakingPace& pace)
{
    // The rate is in words per second: 300 words at 2.5 make 120 seconds.
    const double seconds = double(counts.words) / AppModel::readingRate(pace);
    // One arg() call with all three values replaces the markers in a single pass, so an inserted
    // value is never searched for markers.
    return QCoreApplication::translate("Mirovane", "%1 Kapitel · %2 Wörter · ≈ %3")
        .arg(QString::asprintf("%lld", static_cast<long long>(counts.chapters)),
            QString::asprintf("%lld", static_cast<long long>(counts.words)), AppModel::durationLabel(seconds));
}

void ScriptListModel::follow()
{
    const Library& library = m_model.library();
    const std::optional<QUuid> oldSelected = m_selected;
    m_selected = library.selectedID;
    if (!sameScripts(m_scripts, library.scripts)) {
        // The stacked results are indices into the old list and mean nothing in the new one.
        m_narrowed.clear();
        // m_rows still refers to the old list, which the comparisons below need beside the new
        // one.
        const QList<Script> old = m_scripts;
        m_scripts = library.scripts;
        // Counts of scripts that are gone are dropped, so the cache stays the library's size.
        QSet<QUuid> present;
        for (const Script& script : std::as_const(m_scripts))
            present.insert(script.id);
        for (auto it = m_counts.begin(); it != m_counts.end();)
            it = present.contains(it.key()) ? std::next(it) : m_counts.erase(it);
        for (auto it = m_folded.begin(); it != m_folded.end();)
            it = present.contains(it.key()) ? std::next(it) : m_folded.erase(it);
        prefoldMissing();
        QList<qsizetype> rows = filtered(std::nullopt);
        bool sameRows = rows.size() == m_rows.size();
        // Rows are compared by id, not by index. If a script hidden by the search goes away, the
        // indices shift but the visible rows stay the same.
        for (qsizetype i = 0; sameRows && i < rows.size(); ++i)
            sameRows = old.at(m_rows.at(i)).id == m_scripts.at(rows.at(i)).id;
        if (!sameRows) {
            beginResetModel();
            m_rows = std::move(rows);
            endResetModel();
            // The reset makes views read every row again, the selection included, so no further
            // signal is needed.
            return;
        }
        QList<int> changed;
        for (int row = 0; row < rows.size(); ++row) {
            if (!sameScript(old.at(m_rows.at(row)), m_scripts.at(rows.at(row))))
                changed.append(row);
        }
        // Needed even when no row changed, because the indices may have shifted.
        m_rows = std::move(rows);
        rowsChanged(changed, { Qt::DisplayRole, TitleRole, DetailRole, Qt::AccessibleTextRole });
    }
    if (oldSelected != m_selected) {
        QList<int> rows;
        for (const auto& id : { oldSelected, m_selected }) {
            // A script hidden by the search has no row and is left out, so between zero and two
            // rows are announced.
            if (const int row = id ? rowOf(*id) : -1; row >= 0)
                rows.append(row);
        }
        rowsChanged(rows, { SelectedRole });
    }
}

void ScriptListModel::rowsChanged(const QList<int>& rows, const QList<int>& roles)
{
    // Each row gets its own signal, since the rows need not be adjacent and those in between did
    // not change.
    for (const int row : rows)
        Q_EMIT dataChanged(index(row), index(row), roles);
}

QList<qsizetype> ScriptListModel::filtered(const std::optional<QList<qsizetype>>& within) const
{
    QList<qsizetype> rows;
    // An empty search matches everything, whatever `within` holds.
    if (m_search.isEmpty()) {
        for (qsizetype i = 0; i < m_scripts.size(); ++i)
            rows.append(i);
        return rows;
    }
    // Folding both sides once makes the search a plain comparison of code units.
    takePrefolded(true);
    const QString search = caseFolded(m_search);
    const auto test = [&](qsizetype i) {
        const Folded& script = folded(m_scripts.at(i));
        if (containsCodeUnits(script.foldedTitle, search) || containsCodeUnits(script.foldedText, search))
            rows.append(i);
    };
    // Both loops go in ascending order, provided that `within` does, so the rows keep the
    // library's order and results can be compared as lists.
    if (within) {
        for (const qsizetype i : *within)
            test(i);
    } else {
        for (qsizetype i = 0; i < m_scripts.size(); ++i)
            test(i);
    }
    return rows;
}

void ScriptListModel::showRows(QList<qsizetype> rows)
{
    // Equal rows cause no reset, so attached views keep their state while a longer search still
    // finds the same scripts. Comparing indices is enough here, since m_scripts has not changed.
    if (rows == m_rows)
        return;
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

} // namespace mirovane
