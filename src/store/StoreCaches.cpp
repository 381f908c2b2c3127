/*
 * Copies database tables into memory: five dictionary maps as one cache and the precomputed
 * outlines as another, both of which can be switched on and off. Switching on starts a task that
 * reads each table through fetchAll, fills a local object and hands it to endLoad together with
 * the generation from beginLoad. The fill loops check that generation before each row to notice a
 * cancelled load. Changes made after writes to the user dictionary pass through
 * refreshDictionaryCaches, which queues them while a load runs. m_pendingMutex ties that queue to
 * the end of the load.
 */
#include "store/StoreCaches.h"

#include "store/Progress.h"
#include "store/RowReading.h"

namespace qw::store {
namespace {

// Names the guarded fill. The constructor gives the loader tasks the same texts, so a change
// belongs in both places.
const QString kLoaderName = QStringLiteral("WoerterbuecherInDenCacheLaden");
const QString kCurveLoaderName = QStringLiteral("StenogrammeInDenCacheLaden");

// The rows of a fixed statement, copied out before anything reaches the user.
template <typename Row, typename Read>
std::vector<Row> fetchAll(StoreConnection& connection, const QString& sql, Read read) {
    // The shared use of the connection ends when this function returns, so callers can show
    // messages about the rows without blocking a re-open. db is declared before st, so the
    // statement is destroyed while the connection is still held.
    StoreConnection::Connection db = connection.connection();
    if (!db) throw Failure(QStringLiteral("Die Datenbanken sind nicht geöffnet."));
    std::vector<Row> rows;
    Statement st = db->prepare(sql);
    while (st.step()) rows.push_back(read(st));
    // step() returns false after the last row and also after an error. This check tells them
    // apart, so a read that broke off is not taken for a short table.
    if (!st.succeeded()) throw Failure(st.error());
    return rows;
}

struct NumberedText {
    quint32 nr;
    QString text;
};

// Keeps the headword number beside the entry, because loadRows compares it with the previous row's
// to see where the next headword begins.
struct KuerzelRowOf {
    quint32 headword;
    TDictWBKuerzelEintrag entry;
};

} // namespace

// A map added to the struct has to be listed here too, or its entries would survive when the
// others are emptied.
void DictionaryCaches::clear() {
    headwords.clear();
    mainNotes.clear();
    userNotes.clear();
    mainRows.clear();
    userRows.clear();
}

void DictionaryCaches::squeeze() {
    headwords.squeeze();
    mainNotes.squeeze();
    userNotes.squeeze();
    mainRows.squeeze();
    userRows.squeeze();
}

// ------------------------------------------------ both loadable caches

StoreCaches::StoreCaches(UiPort& ui, const StoreNotifier& notify, StoreConnection& connection)
    : m_ui(ui), m_notify(notify), m_connection(connection) {
    m_dict.loader().reportTo(m_ui, QStringLiteral("WoerterbuecherInDenCacheLaden"));
    m_curves.loader().reportTo(m_ui, QStringLiteral("StenogrammeInDenCacheLaden"));
}

// A load still running counts as on, so its switch is reset as well. A cache that is already off
// sends no event.
void StoreCaches::switchCachesOff() {
    if (DictionaryCacheLoaded()) {
        m_dict.switchOff();
        m_notify([](StoreObserver& o) { o.dictionaryCacheSwitchOff(); });
    }
    if (OutlineCacheLoaded()) {
        m_curves.switchOff();
        m_notify([](StoreObserver& o) { o.outlineCacheSwitchOff(); });
    }
}

// Only asks for the stop and does not wait for it. Unlike switchCachesOff, it tells the observer
// nothing.
void StoreCaches::cancelLoads() {
    m_dict.cancel();
    m_curves.cancel();
}

// A switch handler: on starts the loader as a task, unless the cache is on
// already; off empties the cache and ends a running load at its next row.
template <typename Data, typename Load>
void StoreCaches::switchCache(LoadableCache<Data>& cache, bool on, const QString& handler,
                            const QString& alreadyLoaded, Load load) {
    guarded(m_ui, handler, [&] {
        if (!on) return cache.switchOff();
        const std::optional<quint64> generation = cache.beginLoad();
        if (!generation) return m_ui.message(alreadyLoaded);
        // The task can outlive this call, so the generation and the member pointer are copied into
        // it. The generation ties the task to this one switching-on, even if the switch goes off
        // and on again before the task ends.
        cache.loader().start([this, load, g = *generation] { (this->*load)(g); });
    });
}

// The end of a loader: what it read becomes the cache, or, after an error,
// the cache goes off, empty, and its switch shows it.
template <typename Data>
void StoreCaches::endCacheLoad(LoadableCache<Data>& cache, quint64 generation, std::optional<Data> fresh,
                             void (StoreObserver::*switchedOff)()) {
    // endLoad returns true when the cache went off because its load failed; only then does the
    // switch have to follow.
    if (cache.endLoad(generation, std::move(fresh))) m_notify([switchedOff](StoreObserver& o) { (o.*switchedOff)(); });
    m_ui.setProgressBar(false);
}

// ---------------------------------------------------- dictionary caches

void StoreCaches::SwitchCacheWBsClick(bool on) {
    switchCache(m_dict, on, QStringLiteral("SwitchCacheWBsClick"), QStringLiteral("Wörterbücher sind bereits geladen."),
                &StoreCaches::WoerterbuecherInDenCacheLaden);
}

// Does the work of endCacheLoad itself, because the queued refreshes must be taken in the same
// locked step that ends the load.
void StoreCaches::WoerterbuecherInDenCacheLaden(quint64 generation) {
    m_ui.setProgressBar(true);
    std::optional<DictionaryCaches> fresh;
    if (m_connection.ensureOpen()) {
        DictionaryCaches caches;
        // fresh is set only when the guarded fill came through. If it failed, or the databases are
        // not open, fresh stays empty, which marks the load as failed. A cancelled fill returns
        // normally, so part of the tables can arrive here as well, accompanied by its generation.
        if (guarded(m_ui, kLoaderName, [&] { fillDictionaryCaches(caches, generation); })) fresh = std::move(caches);
    }
    std::vector<std::function<void()>> pending;
    bool failed = false;
    {
        // Ending the load and taking the queue are one step under this mutex. Otherwise a refresh
        // could still see Loading and queue itself after the queue was emptied, and would then not
        // run with this load.
        std::lock_guard lock(m_pendingMutex);
        failed = m_dict.endLoad(generation, std::move(fresh));
        // Still Loading means that a newer load is running; the queue is left for that one to
        // take.
        if (m_dict.state() != CacheState::Loading) pending.swap(m_pendingRefreshes);
    }
    // Refreshes run in the order they were queued, on top of the data just published. If the cache
    // is off they are dropped, since there is nothing to bring up to date.
    if (m_dict.state() == CacheState::Loaded) {
        std::lock_guard lock(m_refreshMutex);
        for (const auto& refresh : pending) refresh();
    }
    // Sent with both mutexes released: the event runs on the main thread, which may itself be
    // waiting for one of them in refreshDictionaryCaches.
    if (failed) m_notify([](StoreObserver& o) { o.dictionaryCacheSwitchOff(); });
    m_ui.setProgressBar(false);
}

void StoreCaches::refreshDictionaryCaches(std::function<void()> refresh) {
    {
        std::lock_guard lock(m_pendingMutex);
        if (m_dict.state() == CacheState::Loading) {
            m_pendingRefreshes.push_back(std::move(refresh));
            return;
        }
    }
    // Also reached while the cache is off; changes made through m_dict.change then have no effect.
    std::lock_guard lock(m_refreshMutex);
    refresh();
}

void StoreCaches::fillDictionaryCaches(DictionaryCaches& c, quint64 generation) {
    ProgressPusher progress(m_ui);
    // Starts the progress anew for each table, and skips the start for an empty one.
    auto rowsOf = [&](auto rows) {
        if (!rows.empty()) progress.start(int(rows.size()));
        return rows;
    };
    auto readText = [](const char* column) {
        return [column](const Statement& st) {
            return NumberedText{rowNumber(st, "lfd_Nr"), st.text(column)};
        };
    };

    // Headwords of both dictionaries into one map.
    const auto mainWords =
        rowsOf(fetchAll<NumberedText>(m_connection, QStringLiteral("select * from WB"), readText("Wort")));
    // A repeated headword costs only its own row: the first one read stays, the user gets a
    // message and the load goes on.
    for (size_t i = 0; i < mainWords.size(); ++i) {
        if (m_dict.cancelled(generation)) return;
        const NumberedText& w = mainWords[i];
        if (c.headwords.contains(w.text))
            m_ui.message(QStringLiteral("Das Stichwort [") + w.text +
                         QStringLiteral("] aus dem Hauptwörterbuch konnte nicht in den Cache geladen werden!"));
        else
            c.headwords.insert(w.text, TDictStichwortEintrag{w.nr, 0});
        progress.rowDone(int(i) + 1);
    }
    const auto userWords =
        rowsOf(fetchAll<NumberedText>(m_connection, QStringLiteral("select * from cuWB"), readText("Wort")));
    for (size_t i = 0; i < userWords.size(); ++i) {
        if (m_dict.cancelled(generation)) return;
        const NumberedText& w = userWords[i];
        // An entry holds the main number and the user number, with 0 for a dictionary that lacks
        // the word. A word numbered 12 in WB and 5 in cuWB ends as {12, 5}, one found only in cuWB
        // as {0, 5}. A second cuWB row for the same word finds nrCust taken and is reported.
        const auto it = c.headwords.find(w.text);
        if (it == c.headwords.end())
            c.headwords.insert(w.text, TDictStichwortEintrag{0, w.nr});
        else if (it->nrCust == 0)
            it->nrCust = w.nr;
        else
            m_ui.message(QStringLiteral("Das Stichwort [") + w.text +
                         QStringLiteral("] aus dem Benutzerwörterbuch konnte nicht in den Cache geladen werden!"));
        progress.rowDone(int(i) + 1);
    }
    c.headwords.squeeze();

    auto loadNotes = [&](NoteCache& notes, const QString& sql) {
        const auto rows = rowsOf(fetchAll<NumberedText>(m_connection, sql, readText("Notiz")));
        for (size_t i = 0; i < rows.size(); ++i) {
            // Leaves only this lambda. The calls that follow still read their tables, and stop at
            // the first row as long as the load counts as cancelled.
            if (m_dict.cancelled(generation)) return;
            if (notes.contains(rows[i].nr))
                m_ui.message(QStringLiteral("Der Datensatz [%1] konnte nicht in den Cache geladen werden!").arg(rows[i].nr));
            else
                notes.insert(rows[i].nr, rows[i].text);
            progress.rowDone(int(i) + 1);
        }
        notes.squeeze();
    };
    loadNotes(c.mainNotes, QStringLiteral("SELECT * FROM WBNotizen"));
    loadNotes(c.userNotes, QStringLiteral("SELECT * FROM cuWBNotizen"));

    // Rows come ordered per headword with level 3, 2, 1 first; the n-th row
    // of headword h lies at h + KeyOffset(n).
    auto loadRows = [&](OutlineRowCache& cache, const QString& sql, const QString& book) {
        const auto rows = rowsOf(fetchAll<KuerzelRowOf>(m_connection, sql, [](const Statement& st) {
            return KuerzelRowOf{rowNumber(st, "lfd_Nr_WB"), kuerzelEntry(st)};
        }));
        // Counting works only because the statement sorts by lfd_Nr_WB, which keeps the rows of a
        // headword together. Headwords 7, 7, 7, 9 get n = 0, 1, 2, 0.
        quint32 previous = 0;
        int n = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            if (m_dict.cancelled(generation)) return;
            const quint32 h = rows[i].headword;
            n = h == previous ? n + 1 : 0;
            // A refused row still uses up its n, so the rows after it keep their positions. The
            // message names the third row of headword 7 as 7_2.
            if (!cache.add(h, n, rows[i].entry))
                m_ui.message(QStringLiteral("Das Kürzel [%1_%2] aus dem %3 konnte nicht in den Cache geladen werden!")
                                 .arg(h)
                                 .arg(n)
                                 .arg(book));
            previous = h;
            progress.rowDone(int(i) + 1);
        }
        cache.squeeze();
    };
    loadRows(c.mainRows, QStringLiteral("SELECT * FROM WBKuerzel ORDER BY lfd_Nr_WB, Stufe3, Stufe2, Stufe1, lfd_Nr;"),
             QStringLiteral("Hauptwörterbuch"));
    loadRows(c.userRows,
             QStringLiteral("SELECT * FROM cuWBKuerzel ORDER BY lfd_Nr_WB, Stufe3, Stufe2, Stufe1, lfd_Nr;"),
             QStringLiteral("Benutzerwörterbuch"));
}

// added starts as true, so the result is also true when the cache is not loaded and the change
// does not run. False means that the entry kept its earlier user number.
bool StoreCaches::cacheUserHeadword(const QString& word, quint32 nrCust) {
    bool added = true;
    m_dict.change([&](DictionaryCaches& c) {
        const auto it = c.headwords.find(word);
        if (it == c.headwords.end())
            c.headwords.insert(word, TDictStichwortEintrag{0, nrCust});
        else if (it->nrCust != 0)
            added = false;
        else
            it->nrCust = nrCust;
    });
    return added;
}

// Clears the user number but keeps the entry: {12, 5} becomes {12, 0}, and {0, 5} becomes {0, 0}.
// Whoever reads the map must therefore check the numbers and not just whether the word is found. A
// later cacheUserHeadword fills the same entry again.
void StoreCaches::uncacheUserHeadword(const QString& word) {
    m_dict.change([&](DictionaryCaches& c) {
        const auto it = c.headwords.find(word);
        if (it != c.headwords.end()) it->nrCust = 0;
    });
}

// A note already cached under this number is not overwritten; the result is false then, and true
// when the cache is not loaded.
bool StoreCaches::cacheUserNote(quint32 nr, const QString& note) {
    bool added = true;
    m_dict.change([&](DictionaryCaches& c) {
        if (c.userNotes.contains(nr))
            added = false;
        else
            c.userNotes.insert(nr, note);
    });
    return added;
}

// An empty result means that every row fitted or that the cache is not loaded.
QVector<int> StoreCaches::cacheUserRows(quint32 headword, const QVector<TDictWBKuerzelEintrag>& rows) {
    QVector<int> rejected;
    m_dict.change([&](DictionaryCaches& c) { rejected = c.userRows.replaceRows(headword, rows); });
    return rejected;
}

// ------------------------------------------- precomputed-outline cache

void StoreCaches::SwitchCacheStenogrammeClick(bool on) {
    switchCache(m_curves, on, QStringLiteral("SwitchCacheStenogrammeClick"),
                QStringLiteral("Die Stenogrammkurven sind bereits geladen."), &StoreCaches::StenogrammeInDenCacheLaden);
}

void StoreCaches::StenogrammeInDenCacheLaden(quint64 generation) {
    m_ui.setProgressBar(true);
    std::optional<OutlineCurveCache> fresh;
    if (m_connection.ensureOpen()) {
        OutlineCurveCache curves;
        if (guarded(m_ui, kCurveLoaderName, [&] { fillOutlineCurves(curves, generation); })) fresh = std::move(curves);
    }
    endCacheLoad(m_curves, generation, std::move(fresh), &StoreObserver::outlineCacheSwitchOff);
}

// Unlike the dictionary rows, a repeated number ends the load.
void StoreCaches::fillOutlineCurves(OutlineCurveCache& curves, quint64 generation) {
    const auto rows =
        fetchAll<NumberedText>(m_connection, QStringLiteral("select * from WBInhalt"), [](const Statement& st) {
            return NumberedText{rowNumber(st, "lfd_Nr_Kuerzel"), st.text("Inhalt")};
        });
    ProgressPusher progress(m_ui);
    if (!rows.empty()) progress.start(int(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        if (m_curves.cancelled(generation)) return;
        // The exception leaves fresh empty in the loader, so the curves gathered so far are not
        // published.
        if (curves.contains(rows[i].nr))
            throw Failure(QStringLiteral("Der Datensatz [%1] ist mehrfach vorhanden.").arg(rows[i].nr));
        curves.insert(rows[i].nr, rows[i].text);
        progress.rowDone(int(i) + 1);
    }
    curves.squeeze();
}

// Copies the text out inside the read, so the caller can keep it after the cache changes or goes
// off. Empty both for an unknown number and for a cache that is not loaded.
std::optional<QString> StoreCaches::outlineCurve(quint32 lfdNrKuerzel) const {
    std::optional<QString> curve;
    m_curves.read([&](const OutlineCurveCache& c) {
        const auto it = c.constFind(lfdNrKuerzel);
        if (it != c.constEnd()) curve = *it;
    });
    return curve;
}

// Gives 0 for a cache that is not loaded as well as for an empty one.
qsizetype StoreCaches::outlineCurveCount() const {
    qsizetype n = 0;
    m_curves.read([&](const OutlineCurveCache& c) { n = c.size(); });
    return n;
}

void StoreCaches::removeOutlineCurve(quint32 lfdNrKuerzel) {
    m_curves.change([&](OutlineCurveCache& c) { c.remove(lfdNrKuerzel); });
}

} // namespace qw::store
