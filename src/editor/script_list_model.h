#pragma once

#include "model/script.h"

#include <QAbstractListModel>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>
#include <utility>

namespace mirovane {

class AppModel;
struct SpeakingPace;

// The scripts of the model's library that match the search, one row each, for the script list.
// It follows the library: a change of one script's text or title updates only that script's row,
// a change of the selection only the two rows concerned, and a change of settings alone touches
// no row. The chapter and word counts of a script are kept until its text changes. Main thread.
class ScriptListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        TitleRole, // the shown title: "Ohne Titel" for an empty one
        DetailRole, // "2 Kapitel · 310 Wörter · ≈ 2 Min"
        SelectedRole,
    };

    struct Counts {
        qsizetype chapters = 0;
        qsizetype words = 0; // chapter headings and stage directions not counted
        bool operator==(const Counts&) const = default;
    };

    explicit ScriptListModel(AppModel& model, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    QString search() const { return m_search; }
    // Used as typed: not trimmed, so a single blank finds every script that contains one. A script
    // matches when its title or whole text contains the search, ignoring case as
    // Qt::CaseInsensitive folds it; accents and umlauts count.
    void setSearch(const QString& search);

    std::optional<QUuid> idAt(int row) const;
    // The row that shows the script, or −1.
    int rowOf(const QUuid& id) const;
    // The counts of a script of the library, from the cache while its text is unchanged.
    Counts counts(const Script& script) const;
    // How often counts were made from a text rather than taken from the cache.
    int countings() const { return m_countings; }

    static Counts countsOf(const QString& text);
    // The text in simple case folding, as QString::toCaseFolded() makes it.
    static QString caseFolded(const QString& text);
    static QString shownTitle(const QString& title);
    static QString detailLine(const Counts& counts, const SpeakingPace& pace);

private:
    struct CachedCounts {
        QString text;
        Counts counts;
    };
    // Title and text in case-folded form, so that a search compares code units directly.
    struct Folded {
        QString title;
        QString text;
        QString foldedTitle;
        QString foldedText;

        static Folded of(const Script& script);
        // Whether this was folded from the script's present title and text.
        bool isOf(const Script& script) const;
    };
    const Folded& folded(const Script& script) const;
    // A library that brings many scripts not yet folded has them folded on a worker thread, so
    // that the first keystroke after start or after a new library does not fold them all.
    void prefoldMissing();
    // The worker's folds, once done or, with `wait`, once it is; stale ones are checked on use.
    void takePrefolded(bool wait) const;

    void follow();
    void rowsChanged(const QList<int>& rows, const QList<int>& roles);
    // The library indexes that match the search; `within` narrows a previous result.
    QList<qsizetype> filtered(const std::optional<QList<qsizetype>>& within) const;
    void showRows(QList<qsizetype> rows);

    AppModel& m_model;
    QString m_search;
    // The library's scripts as last shown; shared with the library while nothing changed.
    QList<Script> m_scripts;
    std::optional<QUuid> m_selected;
    QList<qsizetype> m_rows; // indexes into m_scripts
    // The results of the shorter searches that the current one narrowed, shortest first.
    QList<std::pair<QString, QList<qsizetype>>> m_narrowed;
    mutable QHash<QUuid, CachedCounts> m_counts;
    mutable QHash<QUuid, Folded> m_folded;
    mutable QFuture<QList<std::pair<QUuid, Folded>>> m_prefolding;
    mutable int m_countings = 0;
};

} // namespace mirovane
