#include "store/DataStore.h"
#include "store/Progress.h"
#include "store/RowReading.h"

#include <QtConcurrent/QtConcurrent>

namespace qw::store {
namespace {

const QString kLoaderName = QStringLiteral("WoerterbuecherInDenCacheLaden");
const QString kCurveLoaderName = QStringLiteral("StenogrammeInDenCacheLaden");

// The rows of a fixed statement, copied out before anything reaches the user.
template <typename Row, typename Read>
std::vector<Row> fetchAll(DataStore& store, const QString& sql, Read read) {
    DataStore::Connection db = store.connection();
    if (!db) throw Failure(QStringLiteral("Die Datenbanken sind nicht geöffnet."));
    std::vector<Row> rows;
    Statement st = db->prepare(sql);
    while (st.step()) rows.push_back(read(st));
    if (!st.succeeded()) throw Failure(st.error());
    return rows;
}

struct NumberedText {
    quint32 nr;
    QString text;
};

struct KuerzelRowOf {
    quint32 headword;
    TDictWBKuerzelEintrag entry;
};

} // namespace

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

// ---------------------------------------------------- dictionary caches

QFuture<void> DataStore::dictionaryCacheTask() const {
    std::lock_guard lock(m_taskMutex);
    return m_dictTask;
}

void DataStore::SwitchCacheWBsClick(bool on) {
    guarded(m_ui, QStringLiteral("SwitchCacheWBsClick"), [&] {
        if (!on) {
            switchDictionaryCacheOff();
            return;
        }
        quint64 generation = 0;
        {
            std::unique_lock lock(m_dictMutex);
            if (m_dictState.load() != CacheState::Off) {
                lock.unlock();
                m_ui.message(QStringLiteral("Wörterbücher sind bereits geladen."));
                return;
            }
            generation = ++m_dictGeneration;
            m_dictState = CacheState::Loading;
        }
        std::lock_guard lock(m_taskMutex);
        m_dictTask = QtConcurrent::run([this, generation] { WoerterbuecherInDenCacheLaden(generation); });
    });
}

// Ends a running load (it notices at its next row) and empties the caches.
void DataStore::switchDictionaryCacheOff() {
    std::unique_lock lock(m_dictMutex);
    ++m_dictGeneration;
    m_dictState = CacheState::Off;
    m_dict.clear();
    m_dict.squeeze();
}

void DataStore::WoerterbuecherInDenCacheLaden(quint64 generation) {
    m_ui.setProgressBar(true);
    DictionaryCaches fresh;
    bool loaded = false;
    if (ensureOpen()) loaded = guarded(m_ui, kLoaderName, [&] { fillDictionaryCaches(fresh, generation); });
    bool failed = false;
    {
        std::unique_lock lock(m_dictMutex);
        if (!dictionaryLoadCancelled(generation)) {
            if (loaded) {
                m_dict = std::move(fresh);
                m_dictState = CacheState::Loaded;
            } else {
                // Readers must not find a partial cache: back to off, empty.
                ++m_dictGeneration;
                m_dictState = CacheState::Off;
                m_dict.clear();
                failed = true;
            }
        }
    }
    if (failed) callHook(hooks.dictionaryCacheSwitchOff);
    m_ui.setProgressBar(false);
}

void DataStore::fillDictionaryCaches(DictionaryCaches& c, quint64 generation) {
    ProgressPusher progress(m_ui);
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
    const auto mainWords = rowsOf(fetchAll<NumberedText>(*this, QStringLiteral("select * from WB"), readText("Wort")));
    for (size_t i = 0; i < mainWords.size(); ++i) {
        if (dictionaryLoadCancelled(generation)) return;
        const NumberedText& w = mainWords[i];
        if (c.headwords.contains(w.text))
            m_ui.message(QStringLiteral("Das Stichwort [") + w.text +
                         QStringLiteral("] aus dem Hauptwörterbuch konnte nicht in den Cache geladen werden!"));
        else
            c.headwords.insert(w.text, TDictStichwortEintrag{w.nr, 0});
        progress.rowDone(int(i) + 1);
    }
    const auto userWords = rowsOf(fetchAll<NumberedText>(*this, QStringLiteral("select * from cuWB"), readText("Wort")));
    for (size_t i = 0; i < userWords.size(); ++i) {
        if (dictionaryLoadCancelled(generation)) return;
        const NumberedText& w = userWords[i];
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
        const auto rows = rowsOf(fetchAll<NumberedText>(*this, sql, readText("Notiz")));
        for (size_t i = 0; i < rows.size(); ++i) {
            if (dictionaryLoadCancelled(generation)) return;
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
        const auto rows = rowsOf(fetchAll<KuerzelRowOf>(*this, sql, [](const Statement& st) {
            return KuerzelRowOf{rowNumber(st, "lfd_Nr_WB"), kuerzelEntry(st)};
        }));
        quint32 previous = 0;
        int n = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            if (dictionaryLoadCancelled(generation)) return;
            const quint32 h = rows[i].headword;
            n = h == previous ? n + 1 : 0;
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

bool DataStore::cacheUserHeadword(const QString& word, quint32 nrCust) {
    std::unique_lock lock(m_dictMutex);
    if (m_dictState.load() != CacheState::Loaded) return true;
    const auto it = m_dict.headwords.find(word);
    if (it == m_dict.headwords.end()) {
        m_dict.headwords.insert(word, TDictStichwortEintrag{0, nrCust});
        return true;
    }
    if (it->nrCust != 0) return false;
    it->nrCust = nrCust;
    return true;
}

void DataStore::uncacheUserHeadword(const QString& word) {
    std::unique_lock lock(m_dictMutex);
    if (m_dictState.load() != CacheState::Loaded) return;
    const auto it = m_dict.headwords.find(word);
    if (it != m_dict.headwords.end()) it->nrCust = 0;
}

bool DataStore::cacheUserNote(quint32 nr, const QString& note) {
    std::unique_lock lock(m_dictMutex);
    if (m_dictState.load() != CacheState::Loaded) return true;
    if (m_dict.userNotes.contains(nr)) return false;
    m_dict.userNotes.insert(nr, note);
    return true;
}

QVector<int> DataStore::cacheUserRows(quint32 headword, const QVector<TDictWBKuerzelEintrag>& rows) {
    std::unique_lock lock(m_dictMutex);
    if (m_dictState.load() != CacheState::Loaded) return {};
    return m_dict.userRows.replaceRows(headword, rows);
}

// ------------------------------------------- precomputed-outline cache

QFuture<void> DataStore::outlineCacheTask() const {
    std::lock_guard lock(m_taskMutex);
    return m_curveTask;
}

void DataStore::SwitchCacheStenogrammeClick(bool on) {
    guarded(m_ui, QStringLiteral("SwitchCacheStenogrammeClick"), [&] {
        if (!on) {
            switchOutlineCacheOff();
            return;
        }
        quint64 generation = 0;
        {
            std::unique_lock lock(m_curveMutex);
            if (m_curveState.load() != CacheState::Off) {
                lock.unlock();
                m_ui.message(QStringLiteral("Die Stenogrammkurven sind bereits geladen."));
                return;
            }
            generation = ++m_curveGeneration;
            m_curveState = CacheState::Loading;
        }
        std::lock_guard lock(m_taskMutex);
        m_curveTask = QtConcurrent::run([this, generation] { StenogrammeInDenCacheLaden(generation); });
    });
}

void DataStore::switchOutlineCacheOff() {
    std::unique_lock lock(m_curveMutex);
    ++m_curveGeneration;
    m_curveState = CacheState::Off;
    m_curves.clear();
    m_curves.squeeze();
}

void DataStore::StenogrammeInDenCacheLaden(quint64 generation) {
    m_ui.setProgressBar(true);
    OutlineCurveCache fresh;
    bool loaded = false;
    if (ensureOpen()) {
        loaded = guarded(m_ui, kCurveLoaderName, [&] {
            const auto rows = fetchAll<NumberedText>(*this, QStringLiteral("select * from WBInhalt"), [](const Statement& st) {
                return NumberedText{rowNumber(st, "lfd_Nr_Kuerzel"), st.text("Inhalt")};
            });
            ProgressPusher progress(m_ui);
            if (!rows.empty()) progress.start(int(rows.size()));
            for (size_t i = 0; i < rows.size(); ++i) {
                if (outlineLoadCancelled(generation)) return;
                if (fresh.contains(rows[i].nr))
                    throw Failure(QStringLiteral("Der Datensatz [%1] ist mehrfach vorhanden.").arg(rows[i].nr));
                fresh.insert(rows[i].nr, rows[i].text);
                progress.rowDone(int(i) + 1);
            }
            fresh.squeeze();
        });
    }
    bool failed = false;
    {
        std::unique_lock lock(m_curveMutex);
        if (!outlineLoadCancelled(generation)) {
            if (loaded) {
                m_curves = std::move(fresh);
                m_curveState = CacheState::Loaded;
            } else {
                ++m_curveGeneration;
                m_curveState = CacheState::Off;
                m_curves.clear();
                failed = true;
            }
        }
    }
    if (failed) callHook(hooks.outlineCacheSwitchOff);
    m_ui.setProgressBar(false);
}

std::optional<QString> DataStore::outlineCurve(quint32 lfdNrKuerzel) const {
    std::shared_lock lock(m_curveMutex);
    if (m_curveState.load() != CacheState::Loaded) return std::nullopt;
    const auto it = m_curves.constFind(lfdNrKuerzel);
    if (it == m_curves.constEnd()) return std::nullopt;
    return *it;
}

qsizetype DataStore::outlineCurveCount() const {
    std::shared_lock lock(m_curveMutex);
    return m_curveState.load() == CacheState::Loaded ? m_curves.size() : 0;
}

void DataStore::removeOutlineCurve(quint32 lfdNrKuerzel) {
    std::unique_lock lock(m_curveMutex);
    m_curves.remove(lfdNrKuerzel);
}

} // namespace qw::store
