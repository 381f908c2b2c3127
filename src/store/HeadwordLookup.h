#pragma once

#include "common/Constants.h"
#include "common/UiPort.h"
#include "store/AbbreviationRow.h"
#include "store/ReferenceLists.h"
#include "store/StoreCaches.h"
#include "store/StoreConnection.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

namespace qw::store {

struct RunLookups;

// The headword numbers a lookup found; 0 when not found.
struct Treffer {
    quint32 TrefferNrWB = 0;
    quint32 TrefferNrCust = 0;
};

// The inputs of one abbreviation-row list.
struct StenogrammListeAnfrage {
    quint32 userHeadword = 0;  // lfd_Nr in cuWB, 0 for none
    quint32 mainHeadword = 0;  // lfd_Nr in WB, 0 for none
    int system = StenoSystemNr;
    int level = 3;             // DEK level 1 to 3
    QString noteText;          // selects a row by its note when not empty
    bool useCache = true;
    bool highestLevelFirst = true;
    bool filterSystem = true;
    QString language1;
    QString language2;
    bool StufeBeachten = false;  // exact level instead of cumulative
};

// The lookups of headwords, abbreviation rows and their notes, from the
// dictionary caches when they are loaded, from the databases otherwise.
class HeadwordLookup {
public:
    HeadwordLookup(UiPort& ui, StoreConnection& connection, const StoreCaches& caches, const ReferenceLists& lists,
                   std::atomic<bool>& abortRequested);
    HeadwordLookup(const HeadwordLookup&) = delete;
    HeadwordLookup& operator=(const HeadwordLookup&) = delete;

    // Whether Wort is a headword of "WB" or "cuWB" (exact, case-sensitive);
    // sets that dictionary's number in treffer and leaves the other alone.
    bool ImWBsuchen(const QString& Buch, const QString& Wort, Treffer& treffer);
    // The dictionary name of the last lookup.
    QString AktuellesBuch() const;
    // The abbreviation rows of a headword, user rows first.
    QVector<AbbreviationRow> StenogrammListe(const StenogrammListeAnfrage& anfrage);

    // The note text of abbreviation row lfdNrKuerzel of the main dictionary
    // (main) or the user's, from the database; empty when it has none or
    // the databases are not open. Throws Failure when the query fails.
    QString KuerzelNotiz(bool main, quint32 lfdNrKuerzel);

    // The unknown writing systems already reported are reported again
    // (after a re-opening).
    void forgetReportedSystems();

    // How long a lookup waits for a dictionary another program has locked
    // before it fails.
    void setLockWaitMs(int ms) { m_lockWaitMs = ms; }
    int lockWaitMs() const { return m_lockWaitMs; }

private:
    friend class RunLookupScope;
    friend class LookupFailureScope;

    // Runs body in the error convention of method; while a failure scope
    // lives, the first failure is kept for it instead of shown.
    template <typename Body>
    void guardedLookup(const QString& method, Body&& body);
    void failed(const QString& method, const QString& message);
    // Runs a statement's work again while a dictionary is locked, for at
    // most the lock wait; work throws Failure when its statement fails.
    // False when a cancel ended the wait.
    template <typename Work>
    bool whileLocked(Work&& work) const;

    void reportUnknownSystems(const std::set<int>& numbers);
    // The run lookups of the calling thread; null when it has none.
    RunLookups* runLookups() const;

    UiPort& m_ui;
    StoreConnection& m_connection;
    const StoreCaches& m_caches;
    const ReferenceLists& m_lists;
    std::atomic<bool>& AbortRequested;

    mutable std::mutex m_buchMutex;  // guards m_aktuellesBuch
    QString m_aktuellesBuch;         // when it is neither of the two dictionaries
    // The dictionary of the last lookup: 0 "WB", 1 "cuWB", 2 m_aktuellesBuch.
    std::atomic<int> m_aktuellesBuchNr{2};

    mutable std::mutex m_reportedMutex;  // guards the reported systems
    std::set<int> m_reportedSystems;

    int m_lockWaitMs = 10000;
    std::atomic<int> m_failureScopes{0};
    mutable std::mutex m_failureMutex;  // guards m_failure
    std::optional<QString> m_failure;
};

// While one lives, a lookup that fails (a statement error, a missing table,
// a dictionary locked past the lock wait) shows nothing: the first failure
// is kept as a message for the user and the cancel flag is set, so that a
// transfer run stops and reports it once.
class LookupFailureScope {
public:
    explicit LookupFailureScope(HeadwordLookup& lookups);
    ~LookupFailureScope();
    LookupFailureScope(const LookupFailureScope&) = delete;
    LookupFailureScope& operator=(const LookupFailureScope&) = delete;

    // The first failure since the scope began.
    std::optional<QString> failure() const;

private:
    HeadwordLookup& m_lookups;
};

// The user's message for a failed lookup: a locked dictionary or a missing
// table in German, anything else as the method's error.
QString lookupFailureText(const QString& method, const QString& message);

// While one lives, the lookups made on the thread that made it are answered
// from a read-only connection of its own, inside one read transaction, with
// statements prepared once; each answer is remembered until it ends.
// Nothing may change the dictionaries meanwhile. Without open databases it
// does nothing. One per thread: each thread of a run may have its own; a
// second one on the same thread does nothing.
class RunLookupScope {
public:
    explicit RunLookupScope(HeadwordLookup& lookups);
    ~RunLookupScope();
    RunLookupScope(const RunLookupScope&) = delete;
    RunLookupScope& operator=(const RunLookupScope&) = delete;
    bool active() const { return m_lookups != nullptr; }

private:
    std::optional<StoreConnection::Connection> m_connection;  // no re-opening meanwhile
    std::unique_ptr<RunLookups> m_lookups;
};

} // namespace qw::store
