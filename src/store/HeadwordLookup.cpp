#include "store/DataStore.h"
#include "store/RowReading.h"


namespace qw::store {
namespace {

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

using StatementRunner = std::function<void(Database&, const QString&, const std::function<void(Statement&)>&)>;

std::vector<ListedRow> listByStatement(Database& db, bool user, quint32 headword, const StenogrammListeAnfrage& a,
                                       const QString& language, const StatementRunner& withStatement) {
    QString sql = QStringLiteral("SELECT * FROM %1 WHERE lfd_Nr_WB = :h")
                      .arg(user ? QStringLiteral("cuWBKuerzel") : QStringLiteral("WBKuerzel"));
    if (a.filterSystem) sql += QStringLiteral(" AND lfd_Nr_System = :system");
    sql += QStringLiteral(" AND ") + levelCondition(a.level, a.StufeBeachten);
    if (!language.isEmpty()) sql += QStringLiteral(" AND (Sprache = :language OR Sprache = 'zxx')");
    sql += a.highestLevelFirst ? QStringLiteral(" ORDER BY Stufe3, Stufe2, Stufe1, lfd_Nr")
                               : QStringLiteral(" ORDER BY Stufe1, Stufe2, Stufe3, lfd_Nr");
    std::vector<ListedRow> out;
    withStatement(db, sql, [&](Statement& st) {
        st.bind(":h", qint64(headword));
        if (a.filterSystem) st.bind(":system", qint64(a.system));
        if (!language.isEmpty()) st.bind(":language", language);
        while (st.step()) {
            const TDictWBKuerzelEintrag e = kuerzelEntry(st);
            out.push_back(ListedRow{e, user, levelMark(e), false});
        }
        if (!st.succeeded()) throw Failure(st.error());
    });
    if (a.noteText.isEmpty()) return out;
    Statement note = db.prepare(user ? QStringLiteral("SELECT Notiz FROM cuWBNotizen WHERE lfd_Nr = ?1")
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

std::vector<ListedRow> listOneDictionary(Database& db, bool user, quint32 headword, const StenogrammListeAnfrage& a,
                                         const StatementRunner& withStatement) {
    if (headword == 0) return {};
    auto rows = listByStatement(db, user, headword, a, a.language1, withStatement);
    if (rows.empty() && !a.language2.isEmpty() && a.language2 != a.language1)
        rows = listByStatement(db, user, headword, a, a.language2, withStatement);
    return rows;
}

QString rowText(const ListedRow& r, const QString& systemName) {
    const TDictWBKuerzelEintrag& e = r.entry;
    QString code = e.Kuerzel;
    code.replace(QLatin1Char(';'), QLatin1Char('|'));
    const QStringList cells = {
        (r.user ? QStringLiteral("CU_") : QStringLiteral("WB_")) + QString::number(e.nrDB),
        r.user ? QStringLiteral("Cust") : QStringLiteral("WB"),
        e.Sprache,
        e.Land,
        e.Region,
        e.Stufe1 ? QStringLiteral("1") : QString(),
        e.Stufe2 ? QStringLiteral("2") : QString(),
        e.Stufe3 ? QStringLiteral("3") : QString(),
        systemName,
        e.Engine,
        code,
    };
    return cells.join(QLatin1Char(';'));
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

} // namespace

DataStore::LookupSession::LookupSession(DataStore& store) : m_store(store) {
    if (store.m_kept || !store.ensureOpen()) return;
    Connection c = store.connection();
    if (!c) return;
    auto kept = std::make_unique<KeptLookups>(std::move(c));
    kept->transaction.emplace(*kept->connection, Transaction::Kind::Deferred);
    if (!kept->transaction->active()) return;
    kept->uncount();
    store.m_kept = std::move(kept);
    store.m_keptThread = std::this_thread::get_id();
    m_active = true;
}

DataStore::LookupSession::~LookupSession() {
    if (!m_active) return;
    m_store.m_keptThread = std::thread::id();
    // Only read: ending it by a rollback changes nothing.
    m_store.m_kept.reset();
}

void DataStore::withLookupStatement(Database& db, const QString& sql, const std::function<void(Statement&)>& fn) {
    if (m_kept && m_keptThread.load() == std::this_thread::get_id() && &db == &*m_kept->connection) {
        auto& slot = m_kept->statements[sql];
        if (!slot) {
            slot = std::make_unique<Statement>(db.prepare(sql));
            m_kept->uncount();
        } else {
            slot->reset();
        }
        fn(*slot);
        return;
    }
    Statement st = db.prepare(sql);
    fn(st);
}

QString DataStore::AktuellesBuch() const {
    std::lock_guard lock(m_stateMutex);
    return m_aktuellesBuch;
}

bool DataStore::ImWBsuchen(const QString& Buch, const QString& Wort, Treffer& treffer) {
    bool found = false;
    guarded(m_ui, QStringLiteral("ImWBsuchen"), [&] {
        {
            std::lock_guard lock(m_stateMutex);
            m_aktuellesBuch = Buch;
        }
        const bool main = Buch == kMainBook;
        if (!main && Buch != kUserBook) return;
        quint32& number = main ? treffer.TrefferNrWB : treffer.TrefferNrCust;
        number = 0;

        const bool fromCache = readDictionaryCaches([&](const DictionaryCaches& c) {
            if (Wort.isEmpty()) return;
            const auto it = c.headwords.constFind(Wort);
            if (it == c.headwords.constEnd()) return;
            number = main ? it->nrWB : it->nrCust;
        });
        if (fromCache) {
            found = number != 0;
            return;
        }

        if (!ensureOpen()) {
            AbortRequested = true;
            return;
        }
        if (AbortRequested || Wort.isEmpty()) return;
        Connection db = connection();
        if (!db) {
            AbortRequested = true;
            return;
        }
        withLookupStatement(*db,
                            main ? QStringLiteral("SELECT * FROM WB WHERE Wort = ?1 ORDER BY Wort")
                                 : QStringLiteral("SELECT * FROM cuWB WHERE Wort = ?1 ORDER BY Wort"),
                            [&](Statement& st) {
                                st.bind(1, Wort);
                                while (st.step()) {
                                    if (st.text("Wort") == Wort) {  // exact, whatever the column's comparison
                                        number = rowNumber(st, "lfd_Nr");
                                        break;
                                    }
                                }
                                if (!st.succeeded()) throw Failure(st.error());
                            });
        found = number != 0;
    });
    return found;
}

QString DataStore::StenogrammListe(const StenogrammListeAnfrage& a) {
    QString result;
    guarded(m_ui, QStringLiteral("StenogrammListe"), [&] {
        std::vector<ListedRow> rows;
        const bool fromCache = a.useCache && readDictionaryCaches([&](const DictionaryCaches& c) {
            for (const QString& pass : {a.language1, a.language2}) {
                listFromCache(c.userRows, c.userNotes, a.userHeadword, true, a, pass, rows);
                listFromCache(c.mainRows, c.mainNotes, a.mainHeadword, false, a, pass, rows);
                if (!rows.empty()) break;
            }
        });
        if (!fromCache) {
            Connection db = connection();
            if (!db) throw Failure(QStringLiteral("Die Datenbanken sind nicht geöffnet."));
            const StatementRunner run = [this](Database& d, const QString& sql,
                                               const std::function<void(Statement&)>& fn) {
                withLookupStatement(d, sql, fn);
            };
            rows = listOneDictionary(*db, true, a.userHeadword, a, run);
            auto mainRows = listOneDictionary(*db, false, a.mainHeadword, a, run);
            rows.insert(rows.end(), std::make_move_iterator(mainRows.begin()), std::make_move_iterator(mainRows.end()));
        }

        // A row of an unknown system is left out.
        std::set<int> unknown;
        std::vector<ListedRow> known;
        known.reserve(rows.size());
        for (ListedRow& r : rows) {
            if (lists.WritingSystemDictionary.contains(r.entry.System))
                known.push_back(std::move(r));
            else
                unknown.insert(r.entry.System);
        }
        reportUnknownSystems(unknown);

        if (const ListedRow* chosen = selectedByNote(known, a.noteText)) {
            result = rowText(*chosen, lists.WritingSystemDictionary.value(chosen->entry.System));
            return;
        }
        QStringList lines;
        for (const ListedRow& r : known) lines << rowText(r, lists.WritingSystemDictionary.value(r.entry.System));
        result = lines.join(QLatin1Char('\r'));
    });
    return result;
}

// Says once per number that rows of an unknown system are left out.
void DataStore::reportUnknownSystems(const std::set<int>& numbers) {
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
