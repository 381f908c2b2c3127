#include "store/UserDictionaryWrites.h"

#include "common/GermanText.h"
#include "store/RowReading.h"

#include <sqlite3.h>

#include <memory>
#include <optional>

namespace qw::store {
namespace {

const char* const kRowColumns =
    "lfd_Nr, lfd_Nr_WB, lfd_Nr_Notiz, lfd_Nr_System, Stufe1, Stufe2, Stufe3, Kuerzel, Sprache, Land, Region, Engine";

qint64 flag(bool on) { return on ? -1 : 0; }

void check(const Statement& st) {
    if (!st.succeeded()) throw Failure(st.error());
}

void bindRow(Statement& st, const UserOutlineRow& r) {
    st.bind(":note", qint64(r.note));
    st.bind(":system", qint64(r.system));
    st.bind(":s1", flag(r.stufe1));
    st.bind(":s2", flag(r.stufe2));
    st.bind(":s3", flag(r.stufe3));
    st.bind(":kuerzel", r.kuerzel);
    st.bind(":sprache", r.sprache);
    st.bind(":land", r.land);
    st.bind(":region", r.region);
    st.bind(":engine", r.engine);
}

// The rows of headword h in the caches' order.
QVector<TDictWBKuerzelEintrag> rowsOf(Database& db, quint32 h) {
    QVector<TDictWBKuerzelEintrag> rows;
    Statement st = db.prepare(QStringLiteral("SELECT %1 FROM cuWBKuerzel WHERE lfd_Nr_WB = :h "
                                             "ORDER BY Stufe3, Stufe2, Stufe1, lfd_Nr")
                                  .arg(QLatin1String(kRowColumns)));
    st.bind(":h", qint64(h));
    while (st.step()) rows.push_back(kuerzelEntry(st));
    check(st);
    return rows;
}

// The first headword row that is exactly word, 0 when none.
quint32 headwordNumber(Database& db, const QString& word) {
    Statement st = db.prepare(QStringLiteral("SELECT lfd_Nr, Wort FROM cuWB WHERE Wort = :w ORDER BY lfd_Nr"));
    st.bind(":w", word);
    while (st.step())
        if (st.text("Wort") == word) return rowNumber(st, "lfd_Nr");
    check(st);
    return 0;
}

// The headword of user row nr; none when there is no such row.
std::optional<quint32> headwordOfRow(Database& db, quint32 nr) {
    Statement st = db.prepare(QStringLiteral("SELECT lfd_Nr_WB FROM cuWBKuerzel WHERE lfd_Nr = :nr"));
    st.bind(":nr", qint64(nr));
    if (st.step()) return rowNumber(st, "lfd_Nr_WB");
    check(st);
    return std::nullopt;
}

WriteResult failed(const QString& error) {
    WriteResult r;
    r.status = WriteStatus::Failed;
    r.error = error;
    return r;
}

} // namespace

QString UserDictionaryWrites::storedWord(const QString& word) {
    QString s = word;
    s.replace(QLatin1Char('"'), ErsatzAnfuehrung);
    s.replace(QLatin1Char('['), ErsatzEckigAuf);
    s.replace(QLatin1Char(']'), ErsatzEckigZu);
    s.replace(QLatin1Char('{'), ErsatzGeschweiftAuf);
    s.replace(QLatin1Char('}'), ErsatzGeschweiftZu);
    return s;
}

QVector<int> UserDictionaryWrites::refreshCachedRows(quint32 h) {
    DataStore& store = m_store;
    auto rejected = std::make_shared<QVector<int>>();
    store.caches().refreshDictionaryCaches([&store, h, rejected] {
        DataStore::Connection db = store.connection();
        if (!db) return;
        QVector<TDictWBKuerzelEintrag> rows;
        try {
            rows = rowsOf(*db, h);
        } catch (const Failure&) {
            return;  // the caches keep the headword's old rows
        }
        *rejected = store.caches().cacheUserRows(h, rows);
    });
    return *rejected;
}

WriteResult UserDictionaryWrites::addEntry(const QString& word, const UserOutlineRow& row) {
    if (word.isEmpty() || row.kuerzel.isEmpty()) return failed(QStringLiteral("Wort oder Kürzel fehlt."));
    if (!m_store.ensureOpen()) return failed(QStringLiteral("Die Datenbanken sind nicht geöffnet."));
    WriteResult result;
    result.word = word;
    try {
        DataStore::Connection db = m_store.connection();
        if (!db) throw Failure(QStringLiteral("Die Datenbanken sind nicht geöffnet."));
        Transaction tx(*db, Transaction::Kind::Deferred);
        if (!tx.active()) throw Failure(tx.error());

        quint32 h = headwordNumber(*db, word);
        if (h != 0) {
            Statement st = db->prepare(QStringLiteral("UPDATE cuWB SET Neu = 0 WHERE lfd_Nr = :h"));
            st.bind(":h", qint64(h));
            st.run();
            check(st);
        } else {
            bool cachedAsUser = false;
            m_store.caches().readDictionaryCaches([&](const DictionaryCaches& c) {
                const auto it = c.headwords.constFind(word);
                cachedAsUser = it != c.headwords.constEnd() && it->nrCust != 0;
            });
            if (cachedAsUser) {
                result.status = WriteStatus::HeadwordMismatch;
                return result;
            }
            Statement st = db->prepare(QStringLiteral("INSERT INTO cuWB (Neu, Laenge, Wort) VALUES (0, :len, :w)"));
            st.bind(":len", qint64(word.size()));
            st.bind(":w", word);
            st.run();
            check(st);
            h = headwordNumber(*db, word);
            if (h == 0) throw Failure(QStringLiteral("Das neue Stichwort wurde nicht gefunden."));
            result.headwordCreated = true;
        }
        if (testHook) testHook("headword");

        Statement st = db->prepare(QStringLiteral(
            "INSERT INTO cuWBKuerzel (lfd_Nr_WB, lfd_Nr_Notiz, lfd_Nr_System, Stufe1, Stufe2, Stufe3, Kuerzel, "
            "Sprache, Land, Region, Engine, KzID, Aenderung, StandardWB) VALUES (:h, :note, :system, :s1, :s2, "
            ":s3, :kuerzel, :sprache, :land, :region, :engine, hex(randomblob(6)), datetime('now'), ' ')"));
        st.bind(":h", qint64(h));
        bindRow(st, row);
        st.run();
        check(st);
        result.row = quint32(sqlite3_last_insert_rowid(db->handle()));
        if (testHook) testHook("row");
        const Status committed = tx.commit();
        if (!committed) throw Failure(committed.error());
        result.headword = h;
        if (testHook) testHook("committed");
    } catch (const std::exception& e) {
        return failed(QString::fromUtf8(e.what()));
    }

    result.status = WriteStatus::Done;
    DataStore& store = m_store;
    const quint32 h = result.headword;
    store.caches().refreshDictionaryCaches([&store, word, h] { store.caches().cacheUserHeadword(word, h); });
    if (word.contains(QLatin1Char('_'))) {
        const QString key = text::lower(word);
        if (!m_store.lists.UserWordCombinationSet.contains(key)) m_store.lists.UserWordCombinationSet.insert(key, h);
    }
    result.cacheRejected = refreshCachedRows(h);
    return result;
}

WriteResult UserDictionaryWrites::changeEntry(quint32 rowNr, const UserOutlineRow& row) {
    if (!m_store.ensureOpen()) return failed(QStringLiteral("Die Datenbanken sind nicht geöffnet."));
    WriteResult result;
    result.row = rowNr;
    try {
        DataStore::Connection db = m_store.connection();
        if (!db) throw Failure(QStringLiteral("Die Datenbanken sind nicht geöffnet."));
        Transaction tx(*db, Transaction::Kind::Deferred);
        if (!tx.active()) throw Failure(tx.error());
        const std::optional<quint32> headword = headwordOfRow(*db, rowNr);
        if (!headword) {
            result.status = WriteStatus::RowNotFound;
            return result;
        }
        result.headword = *headword;
        Statement st = db->prepare(QStringLiteral(
            "UPDATE cuWBKuerzel SET lfd_Nr_Notiz = :note, Aenderung = datetime('now'), lfd_Nr_System = :system, "
            "Stufe1 = :s1, Stufe2 = :s2, Stufe3 = :s3, Sprache = :sprache, Land = :land, Region = :region, "
            "Engine = :engine, Kuerzel = :kuerzel WHERE lfd_Nr = :nr"));
        bindRow(st, row);
        st.bind(":nr", qint64(rowNr));
        st.run();
        check(st);
        if (testHook) testHook("row");
        const Status committed = tx.commit();
        if (!committed) throw Failure(committed.error());
    } catch (const std::exception& e) {
        return failed(QString::fromUtf8(e.what()));
    }
    result.status = WriteStatus::Done;
    if (result.headword > 0) result.cacheRejected = refreshCachedRows(result.headword);
    return result;
}

WriteResult UserDictionaryWrites::deleteEntry(quint32 rowNr) {
    if (!m_store.ensureOpen()) return failed(QStringLiteral("Die Datenbanken sind nicht geöffnet."));
    WriteResult result;
    result.row = rowNr;
    try {
        DataStore::Connection db = m_store.connection();
        if (!db) throw Failure(QStringLiteral("Die Datenbanken sind nicht geöffnet."));
        Transaction tx(*db, Transaction::Kind::Deferred);
        if (!tx.active()) throw Failure(tx.error());
        const std::optional<quint32> headword = headwordOfRow(*db, rowNr);
        if (!headword) {
            result.status = WriteStatus::RowNotFound;
            return result;
        }
        result.headword = *headword;
        {
            Statement st = db->prepare(QStringLiteral("DELETE FROM cuWBKuerzel WHERE lfd_Nr = :nr"));
            st.bind(":nr", qint64(rowNr));
            st.run();
            check(st);
        }
        const quint32 h = result.headword;
        if (h > 0) {
            Statement rest = db->prepare(QStringLiteral("SELECT count(*) AS n FROM cuWBKuerzel WHERE lfd_Nr_WB = :h"));
            rest.bind(":h", qint64(h));
            rest.step();
            check(rest);
            if (rest.int64("n") == 0) {
                Statement word = db->prepare(QStringLiteral("SELECT Wort FROM cuWB WHERE lfd_Nr = :h"));
                word.bind(":h", qint64(h));
                if (word.step()) {
                    result.word = word.text("Wort");
                    Statement del = db->prepare(QStringLiteral("DELETE FROM cuWB WHERE lfd_Nr = :h"));
                    del.bind(":h", qint64(h));
                    del.run();
                    check(del);
                    result.headwordRemoved = true;
                }
                check(word);
            }
        }
        if (testHook) testHook("row");
        const Status committed = tx.commit();
        if (!committed) throw Failure(committed.error());
    } catch (const std::exception& e) {
        return failed(QString::fromUtf8(e.what()));
    }
    result.status = WriteStatus::Done;
    if (result.headwordRemoved) {
        DataStore& store = m_store;
        const QString word = result.word;
        const quint32 h = result.headword;
        store.caches().refreshDictionaryCaches([&store, word, h] {
            // Only the entry that still names this headword loses its number.
            bool ours = false;
            store.caches().readDictionaryCaches([&](const DictionaryCaches& c) {
                const auto it = c.headwords.constFind(word);
                ours = it != c.headwords.constEnd() && it->nrCust == h;
            });
            if (ours) store.caches().uncacheUserHeadword(word);
        });
        const QString key = text::lower(word);
        const auto it = m_store.lists.UserWordCombinationSet.constFind(key);
        if (it != m_store.lists.UserWordCombinationSet.constEnd() && *it == h)
            m_store.lists.UserWordCombinationSet.remove(key);
    }
    if (result.headword > 0) refreshCachedRows(result.headword);
    return result;
}

Result<quint32> UserDictionaryWrites::findNote(const QString& text) {
    if (!m_store.ensureOpen()) return Result<quint32>::failure(QStringLiteral("Die Datenbanken sind nicht geöffnet."));
    try {
        DataStore::Connection db = m_store.connection();
        if (!db) throw Failure(QStringLiteral("Die Datenbanken sind nicht geöffnet."));
        Statement st = db->prepare(QStringLiteral(
            "SELECT lfd_Nr, Notiz FROM cuWBNotizen WHERE Notiz = :t COLLATE deDeCase ORDER BY lfd_Nr"));
        st.bind(":t", text);
        const quint32 nr = st.step() ? rowNumber(st, "lfd_Nr") : 0;
        check(st);
        return nr;
    } catch (const std::exception& e) {
        return Result<quint32>::failure(QString::fromUtf8(e.what()));
    }
}

Result<quint32> UserDictionaryWrites::noteNumber(const QString& text) {
    const Result<quint32> found = findNote(text);
    if (!found || found.value() != 0) return found;
    quint32 nr = 0;
    try {
        DataStore::Connection db = m_store.connection();
        if (!db) throw Failure(QStringLiteral("Die Datenbanken sind nicht geöffnet."));
        Statement st = db->prepare(QStringLiteral("INSERT INTO cuWBNotizen (Notiz) VALUES (:t)"));
        st.bind(":t", text);
        st.run();
        check(st);
        nr = quint32(sqlite3_last_insert_rowid(db->handle()));
    } catch (const std::exception& e) {
        return Result<quint32>::failure(QString::fromUtf8(e.what()));
    }
    DataStore& store = m_store;
    store.caches().refreshDictionaryCaches([&store, nr, text] { store.caches().cacheUserNote(nr, text); });
    return nr;
}

std::optional<StoredOutlineRow> UserDictionaryWrites::readRow(quint32 rowNr) {
    if (!m_store.ensureOpen()) return std::nullopt;
    DataStore::Connection db = m_store.connection();
    if (!db) return std::nullopt;
    Statement st = db->prepare(QStringLiteral("SELECT * FROM cuWBKuerzel WHERE lfd_Nr = :nr"));
    st.bind(":nr", qint64(rowNr));
    if (!st.step()) return std::nullopt;
    StoredOutlineRow r;
    r.nr = rowNumber(st, "lfd_Nr");
    r.headword = rowNumber(st, "lfd_Nr_WB");
    r.row.note = rowNumber(st, "lfd_Nr_Notiz");
    r.row.system = int(rowNumber(st, "lfd_Nr_System"));
    r.row.stufe1 = wholeNumber(st, "Stufe1") != 0;
    r.row.stufe2 = wholeNumber(st, "Stufe2") != 0;
    r.row.stufe3 = wholeNumber(st, "Stufe3") != 0;
    r.row.kuerzel = st.text("Kuerzel");
    r.row.sprache = st.text("Sprache");
    r.row.land = st.text("Land");
    r.row.region = st.text("Region");
    r.row.engine = st.text("Engine");
    r.kzId = st.text("KzID");
    r.aenderung = st.text("Aenderung");
    r.standardWB = st.text("StandardWB");
    return r;
}

} // namespace qw::store
