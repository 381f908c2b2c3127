#include "store/HeadwordLookup.h"

#include "common/UiPort.h"
#include "store/RowReading.h"

#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <list>
#include <optional>
#include <unordered_map>

namespace qw::store {

// The lookups of one run: its own read-only connection with the
// dictionaries attached, one read transaction, kept statements and the
// answers so far.
struct RunLookups {
    const HeadwordLookup* owner = nullptr;
    std::unique_ptr<Database> db;
    std::unique_ptr<Transaction> read;
    std::unordered_map<QString, std::unique_ptr<Statement>> statements;
    QHash<QString, quint32> mainHeadwords;
    QHash<QString, quint32> userHeadwords;
    QHash<QString, QVector<AbbreviationRow>> lists;
    int buchNr = -1;  // the dictionary of the thread's last lookup, as m_aktuellesBuchNr
    // Whether the user dictionary has headwords, seen once in the read
    // transaction: -1 not yet asked.
    int userHeadwordsExist = -1;
    QHash<quint64, QString> notes;  // row number, bit 32 set for the main dictionary

    // The read transaction and the kept statements hold the run's own
    // connection, which no other thread ever waits for; they are not counted
    // as held database locks, so the run may still hand a question to the
    // main thread.
    int uncounted = 0;

    // The kept statement of the SQL, reset and without bindings.
    Statement& statement(const QString& sql) {
        auto it = statements.find(sql);
        if (it == statements.end() || !it->second->succeeded()) {
            if (it != statements.end()) {
                noteDatabaseLock(+1);  // the replaced one counts itself off
                --uncounted;
                for (Statement*& k : headwordQueries)
                    if (k == it->second.get()) k = nullptr;
            }
            it = statements.insert_or_assign(sql, std::make_unique<Statement>(db->prepare(sql))).first;
            noteDatabaseLock(-1);
            ++uncounted;
        }
        it->second->reset();
        return *it->second;
    }

    // The same for a statement asked for word after word, kept at hand in
    // slot without finding its SQL among the others.
    Statement& statement(Statement*& slot, const QString& sql) {
        if (slot && slot->succeeded()) {
            slot->reset();
            return *slot;
        }
        Statement& st = statement(sql);
        slot = &st;
        return st;
    }
    Statement* headwordQueries[2] = {nullptr, nullptr};  // main, user

    ~RunLookups() {
        noteDatabaseLock(uncounted);
        statements.clear();  // before the transaction ends
        read.reset();
    }
};

namespace {

// The run lookups of this thread, one per store.
thread_local std::vector<RunLookups*> t_runLookups;

// Hands out the statements of one lookup: fresh ones on the shared
// connection, or the run's kept ones.
class Statements {
public:
    Statements(Database& db, RunLookups* run) : m_db(db), m_run(run) {}
    Statement& get(const QString& sql) {
        if (m_run) return m_run->statement(sql);
        return m_fresh.emplace_back(m_db.prepare(sql));
    }

private:
    Database& m_db;
    RunLookups* m_run;
    std::list<Statement> m_fresh;  // no allocation while none is asked for
};

const QString kMainBook = QStringLiteral("WB");
const QString kUserBook = QStringLiteral("cuWB");

// One listed abbreviation row with its two marks for the note selection.
struct ListedRow {
    TDictWBKuerzelEintrag entry;
    bool user = false;
    int levelMark = 0;     // the highest level the row is marked for
    bool noteMark = false;  // its note contains the note text
};

bool passesLevel(const TDictWBKuerzelEintrag& e, int level, bool exact) {
    const bool s1 = e.Stufe1 != 0, s2 = e.Stufe2 != 0, s3 = e.Stufe3 != 0;
    switch (level) {
    case 1: return s1;
    case 2: return exact ? s2 : s1 || s2;
    case 3: return exact ? s3 : s1 || s2 || s3;
    default: return false;
    }
}

// The same test as SQL, from fixed texts only.
QString levelCondition(int level, bool exact) {
    switch (level) {
    case 1: return QStringLiteral("Stufe1 = -1");
    case 2: return exact ? QStringLiteral("Stufe2 = -1") : QStringLiteral("(Stufe1 = -1 OR Stufe2 = -1)");
    case 3:
        return exact ? QStringLiteral("Stufe3 = -1") : QStringLiteral("(Stufe1 = -1 OR Stufe2 = -1 OR Stufe3 = -1)");
    default: return QStringLiteral("0");
    }
}

int levelMark(const TDictWBKuerzelEintrag& e) { return e.Stufe3 ? 3 : e.Stufe2 ? 2 : e.Stufe1 ? 1 : 0; }

// The rows of one dictionary from its cache, walking the computed keys to the first gap.
void listFromCache(const OutlineRowCache& rows, const NoteCache& notes, quint32 headword, bool user,
                   const StenogrammListeAnfrage& a, const QString& passLanguage, std::vector<ListedRow>& out) {
    if (headword == 0) return;
    const bool languageFilter = !a.language1.isEmpty() || !a.language2.isEmpty();
    for (int n = 0; n < OutlineRowCache::MaxRowsPerHeadword; ++n) {
        const TDictWBKuerzelEintrag* e = rows.find(headword, n);
        if (!e) break;
        if (a.filterSystem && e->System != a.system) continue;
        if (!passesLevel(*e, a.level, a.StufeBeachten)) continue;
        if (languageFilter && e->Sprache != passLanguage && e->Sprache != SpracheOhneInhalt) continue;
        ListedRow r{*e, user, levelMark(*e), false};
        if (!a.noteText.isEmpty() && e->Notiz != 0) {
            const auto note = notes.constFind(e->Notiz);
            r.noteMark = note != notes.constEnd() && note->contains(a.noteText);
        }
        out.push_back(std::move(r));
    }
}

std::vector<ListedRow> listByStatement(Statements& db, bool user, quint32 headword, const StenogrammListeAnfrage& a,
                                       const QString& language) {
    QString sql = QStringLiteral("SELECT * FROM %1 WHERE lfd_Nr_WB = :h")
                      .arg(user ? QStringLiteral("cuWBKuerzel") : QStringLiteral("WBKuerzel"));
    if (a.filterSystem) sql += QStringLiteral(" AND lfd_Nr_System = :system");
    sql += QStringLiteral(" AND ") + levelCondition(a.level, a.StufeBeachten);
    if (!language.isEmpty()) sql += QStringLiteral(" AND (Sprache = :language OR Sprache = 'zxx')");
    sql += a.highestLevelFirst ? QStringLiteral(" ORDER BY Stufe3, Stufe2, Stufe1, lfd_Nr")
                               : QStringLiteral(" ORDER BY Stufe1, Stufe2, Stufe3, lfd_Nr");
    std::vector<ListedRow> out;
    {
        Statement& st = db.get(sql);
        st.bind(":h", qint64(headword));
        if (a.filterSystem) st.bind(":system", qint64(a.system));
        if (!language.isEmpty()) st.bind(":language", language);
        while (st.step()) {
            const TDictWBKuerzelEintrag e = kuerzelEntry(st);
            out.push_back(ListedRow{e, user, levelMark(e), false});
        }
        if (!st.succeeded()) throw Failure(st.error());
    }
    if (a.noteText.isEmpty()) return out;
    Statement& note = db.get(user ? QStringLiteral("SELECT Notiz FROM cuWBNotizen WHERE lfd_Nr = ?1")
                                     : QStringLiteral("SELECT Notiz FROM WBNotizen WHERE lfd_Nr = ?1"));
    for (ListedRow& r : out) {
        if (r.entry.Notiz == 0) continue;
        note.reset();
        note.bind(1, qint64(r.entry.Notiz));
        if (note.step()) r.noteMark = note.text(0).contains(a.noteText);
        if (!note.succeeded()) throw Failure(note.error());
    }
    return out;
}

std::vector<ListedRow> listOneDictionary(Statements& db, bool user, quint32 headword, const StenogrammListeAnfrage& a) {
    if (headword == 0) return {};
    auto rows = listByStatement(db, user, headword, a, a.language1);
    if (rows.empty() && !a.language2.isEmpty() && a.language2 != a.language1)
        rows = listByStatement(db, user, headword, a, a.language2);
    return rows;
}

AbbreviationRow listedRow(const ListedRow& r, const QString& systemName) {
    const TDictWBKuerzelEintrag& e = r.entry;
    const std::array<bool, 3> levels{e.Stufe1 != 0, e.Stufe2 != 0, e.Stufe3 != 0};
    return AbbreviationRow{r.user, e.nrDB, e.Sprache, e.Land, e.Region, levels, systemName, e.Engine,
                           AbbreviationRow::readCode(e.Kuerzel)};
}

// Within the leading run of rows that share a level mark, the first row
// whose note contains the note text becomes the whole list.
const ListedRow* selectedByNote(const std::vector<ListedRow>& rows, const QString& noteText) {
    if (noteText.isEmpty() || rows.size() < 2) return nullptr;
    if (std::none_of(rows.begin(), rows.end(), [](const ListedRow& r) { return r.noteMark; })) return nullptr;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].noteMark) return &rows[i];
        if (i + 1 == rows.size() || rows[i + 1].levelMark != rows[i].levelMark) return nullptr;
    }
    return nullptr;
}

QString listKey(const StenogrammListeAnfrage& a) {
    QString k;
    k.reserve(48 + a.language1.size() + a.language2.size() + a.noteText.size());
    for (qint64 n : {qint64(a.userHeadword), qint64(a.mainHeadword), qint64(a.system), qint64(a.level)}) {
        k += QString::number(n);
        k += QLatin1Char('|');
    }
    k += QLatin1Char(a.highestLevelFirst ? '1' : '0');
    k += QLatin1Char(a.filterSystem ? '1' : '0');
    k += QLatin1Char(a.StufeBeachten ? '1' : '0');
    k += QLatin1Char('|');
    k += a.language1;
    k += QLatin1Char('|');
    k += a.language2;
    k += QLatin1Char('|');
    k += a.noteText;
    return k;
}

// The connection reports a file another connection holds as this one text.
bool isLock(const QString& message) { return message == DatabaseLockedMessage; }

} // namespace

QString lookupFailureText(const QString& method, const QString& message) {
    if (isLock(message)) return DatabaseLockedMessage;
    static const QRegularExpression missing(QStringLiteral("no such table: (?:\\w+\\.)?(\\w+)"));
    const QRegularExpressionMatch m = missing.match(message);
    if (m.hasMatch()) return QStringLiteral("Die Tabelle [%1] fehlt in den Datenbanken.").arg(m.captured(1));
    return methodErrorText(method, message);
}

template <typename Body>
void HeadwordLookup::guardedLookup(const QString& method, Body&& body) {
    try {
        body();
    } catch (const std::exception& e) {
        failed(method, QString::fromUtf8(e.what()));
    } catch (...) {
        failed(method, QStringLiteral("Unbekannter Fehler"));
    }
}

void HeadwordLookup::failed(const QString& method, const QString& message) {
    if (m_failureScopes.load() == 0) {
        showMethodError(m_ui, method, message);
        return;
    }
    {
        std::lock_guard lock(m_failureMutex);
        if (!m_failure) m_failure = lookupFailureText(method, message);
    }
    AbortRequested = true;
}

template <typename Work>
bool HeadwordLookup::whileLocked(Work&& work) const {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        try {
            work();
            return true;
        } catch (const Failure& f) {
            if (!isLock(f.message()) || waited.elapsed() >= m_lockWaitMs) throw;
        }
        // A cancel meanwhile ends the wait; the lookup answers nothing.
        if (AbortRequested) return false;
        QThread::msleep(50);
    }
}

LookupFailureScope::LookupFailureScope(HeadwordLookup& lookups) : m_lookups(lookups) {
    if (m_lookups.m_failureScopes.fetch_add(1) == 0) {
        std::lock_guard lock(m_lookups.m_failureMutex);
        m_lookups.m_failure.reset();
    }
}

LookupFailureScope::~LookupFailureScope() { m_lookups.m_failureScopes.fetch_sub(1); }

std::optional<QString> LookupFailureScope::failure() const {
    std::lock_guard lock(m_lookups.m_failureMutex);
    return m_lookups.m_failure;
}

HeadwordLookup::HeadwordLookup(UiPort& ui, StoreConnection& connection, const StoreCaches& caches,
                               const ReferenceLists& lists, std::atomic<bool>& abortRequested)
    : m_ui(ui), m_connection(connection), m_caches(caches), m_lists(lists), AbortRequested(abortRequested) {}

RunLookupScope::RunLookupScope(HeadwordLookup& owner) {
    StoreConnection& connection = owner.m_connection;
    if (!connection.ensureOpen()) return;
    m_connection.emplace(connection.connection());
    if (!*m_connection) return;
    const QString data = connection.DataFile();
    const QString main = connection.MainDictionaryFile();
    const QString user = connection.UserDictionaryFile();
    auto opened = Database::open(data, Database::Mode::ReadOnly);
    if (!opened.ok()) return;
    auto lookups = std::make_unique<RunLookups>();
    lookups->db = std::move(opened).value();
    // A locked dictionary is waited for by the lookups themselves, for their lock wait.
    lookups->db->exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(std::clamp(owner.m_lockWaitMs, 0, 2000)));
    if (!lookups->db->attach(main, QStringLiteral("haupt"), Database::Mode::ReadOnly).ok() ||
        !lookups->db->attach(user, QStringLiteral("cust"), Database::Mode::ReadOnly).ok())
        return;
    // A small page cache each: a run has a connection per thread, and the
    // system keeps the file's pages anyway.
    for (const char* schema : {"main", "haupt", "cust"})
        lookups->db->exec(QStringLiteral("PRAGMA %1.cache_size = -512").arg(QLatin1StringView(schema)));

    lookups->read = std::make_unique<Transaction>(*lookups->db, Transaction::Kind::Deferred);
    noteDatabaseLock(-1);  // the run's own connection, as its statements
    ++lookups->uncounted;
    if (!lookups->read->active()) return;
    if (owner.runLookups()) return;  // this thread has its own already
    lookups->owner = &owner;
    t_runLookups.push_back(lookups.get());
    m_lookups = std::move(lookups);
}

RunLookupScope::~RunLookupScope() {
    if (m_lookups) std::erase(t_runLookups, m_lookups.get());
}

RunLookups* HeadwordLookup::runLookups() const {
    for (RunLookups* r : t_runLookups)
        if (r->owner == this) return r;
    return nullptr;
}

QString HeadwordLookup::AktuellesBuch() const {
    const RunLookups* run = runLookups();
    switch (run && run->buchNr >= 0 ? run->buchNr : m_aktuellesBuchNr.load()) {
    case 0: return kMainBook;
    case 1: return kUserBook;
    default: {
        std::lock_guard lock(m_buchMutex);
        return m_aktuellesBuch;
    }
    }
}

bool HeadwordLookup::ImWBsuchen(const QString& Buch, const QString& Wort, Treffer& treffer) {
    bool found = false;
    guardedLookup(QStringLiteral("ImWBsuchen"), [&] {
        const bool main = Buch == kMainBook;
        if (!main && Buch != kUserBook) {
            std::lock_guard lock(m_buchMutex);
            m_aktuellesBuch = Buch;
            m_aktuellesBuchNr = 2;
            if (RunLookups* run = runLookups()) run->buchNr = 2;
            return;
        }
        // A run's thread keeps its own: no line of memory all of them write.
        RunLookups* run = runLookups();
        if (run)
            run->buchNr = main ? 0 : 1;
        else
            m_aktuellesBuchNr = main ? 0 : 1;
        quint32& number = main ? treffer.TrefferNrWB : treffer.TrefferNrCust;
        number = 0;
        // An empty user dictionary answers no word in the run's transaction:
        // nothing to look up or to keep.
        if (run && !main && run->userHeadwordsExist == 0) return;
        QHash<QString, quint32>* memo = run ? (main ? &run->mainHeadwords : &run->userHeadwords) : nullptr;
        if (memo) {
            const auto known = memo->constFind(Wort);
            if (known != memo->constEnd()) {
                number = *known;
                found = number != 0;
                return;
            }
        }

        const bool fromCache = m_caches.readDictionaryCaches([&](const DictionaryCaches& c) {
            if (Wort.isEmpty()) return;
            const auto it = c.headwords.constFind(Wort);
            if (it == c.headwords.constEnd()) return;
            number = main ? it->nrWB : it->nrCust;
        });
        if (fromCache) {
            found = number != 0;
            if (memo) memo->insert(Wort, number);
            return;
        }

        // The run's scope keeps the databases open and has its own connection.
        std::optional<StoreConnection::Connection> db;
        if (!run) {
            if (!m_connection.ensureOpen()) {
                AbortRequested = true;
                return;
            }
            if (AbortRequested || Wort.isEmpty()) return;
            db.emplace(m_connection.connection());
            if (!*db) {
                AbortRequested = true;
                return;
            }
        } else if (AbortRequested || Wort.isEmpty()) {
            return;
        }
        const bool looked = whileLocked([&] {
            Statements statements(run ? *run->db : **db, run);
            number = 0;
            // The run's transaction sees one same dictionary: an empty one
            // answers no word, and is asked only once.
            if (run && !main) {
                if (run->userHeadwordsExist < 0) {
                    Statement& any = statements.get(QStringLiteral("SELECT 1 FROM cuWB LIMIT 1"));
                    const bool some = any.step();
                    if (!any.succeeded()) throw Failure(any.error());
                    any.reset();
                    run->userHeadwordsExist = some ? 1 : 0;
                }
                if (run->userHeadwordsExist == 0) return;
            }
            // Both columns are in the index on Wort: the table itself is not read.
            const QString sql = main ? QStringLiteral("SELECT lfd_Nr, Wort FROM WB WHERE Wort = ?1 ORDER BY Wort")
                                     : QStringLiteral("SELECT lfd_Nr, Wort FROM cuWB WHERE Wort = ?1 ORDER BY Wort");
            Statement& st = run ? run->statement(run->headwordQueries[main ? 0 : 1], sql) : statements.get(sql);
            st.bind(1, Wort);
            const int wortSpalte = st.columnIndex("Wort");
            while (st.step()) {
                if (st.text(wortSpalte) == Wort) {  // exact, whatever the column's comparison
                    number = rowNumber(st, "lfd_Nr");
                    break;
                }
            }
            if (!st.succeeded()) throw Failure(st.error());
        });
        if (!looked) return;  // a cancel while a lock was waited for
        found = number != 0;
        if (memo) memo->insert(Wort, number);
    });
    return found;
}

QVector<AbbreviationRow> HeadwordLookup::StenogrammListe(const StenogrammListeAnfrage& a) {
    QVector<AbbreviationRow> result;
    guardedLookup(QStringLiteral("StenogrammListe"), [&] {
        RunLookups* run = runLookups();
        QString key;
        if (run) {
            key = listKey(a);
            const auto known = run->lists.constFind(key);
            if (known != run->lists.constEnd()) {
                result = *known;
                return;
            }
        }
        std::vector<ListedRow> rows;
        const bool fromCache = a.useCache && m_caches.readDictionaryCaches([&](const DictionaryCaches& c) {
            for (const QString& pass : {a.language1, a.language2}) {
                listFromCache(c.userRows, c.userNotes, a.userHeadword, true, a, pass, rows);
                listFromCache(c.mainRows, c.mainNotes, a.mainHeadword, false, a, pass, rows);
                if (!rows.empty()) break;
            }
        });
        if (!fromCache) {
            std::optional<StoreConnection::Connection> db;
            if (!run) {
                db.emplace(m_connection.connection());
                if (!*db) throw Failure(QStringLiteral("Die Datenbanken sind nicht geöffnet."));
            }
            const bool listed = whileLocked([&] {
                Statements statements(run ? *run->db : **db, run);
                rows = listOneDictionary(statements, true, a.userHeadword, a);
                auto mainRows = listOneDictionary(statements, false, a.mainHeadword, a);
                rows.insert(rows.end(), std::make_move_iterator(mainRows.begin()), std::make_move_iterator(mainRows.end()));
            });
            if (!listed) return;  // a cancel while a lock was waited for
        }

        // A row of an unknown system is left out.
        std::set<int> unknown;
        std::vector<ListedRow> known;
        known.reserve(rows.size());
        for (ListedRow& r : rows) {
            if (m_lists.WritingSystemDictionary.contains(r.entry.System))
                known.push_back(std::move(r));
            else
                unknown.insert(r.entry.System);
        }
        reportUnknownSystems(unknown);

        if (const ListedRow* chosen = selectedByNote(known, a.noteText)) {
            result = {listedRow(*chosen, m_lists.WritingSystemDictionary.value(chosen->entry.System))};
        } else {
            result.reserve(qsizetype(known.size()));
            for (const ListedRow& r : known) result << listedRow(r, m_lists.WritingSystemDictionary.value(r.entry.System));
        }
        if (run) run->lists.insert(key, result);
    });
    return result;
}

QString HeadwordLookup::KuerzelNotiz(bool main, quint32 row) {
    RunLookups* run = runLookups();
    const quint64 key = quint64(row) | (main ? quint64(1) << 32 : 0);
    if (run) {
        const auto known = run->notes.constFind(key);
        if (known != run->notes.constEnd()) return *known;
    }
    std::optional<StoreConnection::Connection> db;
    if (!run) {
        db.emplace(m_connection.connection());
        if (!*db) return QString();
    }
    QString notiz;
    const bool read = whileLocked([&] {
        Statements statements(run ? *run->db : **db, run);
        Statement& st = statements.get(
            main ? QStringLiteral("SELECT n.Notiz AS Notiz FROM WBKuerzel k JOIN WBNotizen n ON n.lfd_Nr = k.lfd_Nr_Notiz "
                                  "WHERE k.lfd_Nr = ?1 AND k.lfd_Nr_Notiz <> 0")
                 : QStringLiteral("SELECT n.Notiz AS Notiz FROM cuWBKuerzel k JOIN cuWBNotizen n ON n.lfd_Nr = "
                                  "k.lfd_Nr_Notiz WHERE k.lfd_Nr = ?1 AND k.lfd_Nr_Notiz <> 0"));
        st.bind(1, qint64(row));
        notiz.clear();
        if (st.step()) notiz = st.text("Notiz");
        if (!st.succeeded()) throw Failure(st.error());
    });
    if (!read) return QString();
    if (run) run->notes.insert(key, notiz);
    return notiz;
}

void HeadwordLookup::forgetReportedSystems() {
    std::lock_guard lock(m_reportedMutex);
    m_reportedSystems.clear();
}

// Says once per number that rows of an unknown system are left out.
void HeadwordLookup::reportUnknownSystems(const std::set<int>& numbers) {
    if (numbers.empty()) return;
    std::vector<int> fresh;
    {
        std::lock_guard lock(m_reportedMutex);
        for (int n : numbers)
            if (m_reportedSystems.insert(n).second) fresh.push_back(n);
    }
    for (int n : fresh)
        showMethodError(m_ui, QStringLiteral("StenogrammListe"),
                        QStringLiteral("Das Kurzschriftsystem mit der Nummer [%1] ist unbekannt; seine Stenokürzel "
                                       "werden übergangen.")
                            .arg(n));
}

} // namespace qw::store
