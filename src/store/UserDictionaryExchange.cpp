#include "store/UserDictionaryExchange.h"

#include "common/Constants.h"
#include "store/RowReading.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSet>
#include <QTime>

#include <cmath>
#include <set>

namespace qw::store {

namespace {

const QByteArray Bom("\xEF\xBB\xBF");
const QByteArray CrLf("\r\n");

enum class Kind { Integer, Text };
struct Member {
    const char* letter;
    const char* column;
    Kind kind;
};

struct Table {
    const char* name;
    const char* sql;
    std::vector<Member> members;
};

const std::vector<Member>& versionMembers() {
    static const std::vector<Member> m{{"A", "lfd_Nr", Kind::Integer}, {"B", "DatenbankVersion", Kind::Text}};
    return m;
}
const std::vector<Member>& noteMembers() {
    static const std::vector<Member> m{{"A", "lfd_Nr", Kind::Integer}, {"B", "Notiz", Kind::Text}};
    return m;
}
const std::vector<Member>& headwordMembers() {
    static const std::vector<Member> m{{"A", "lfd_Nr", Kind::Integer},
                                       {"B", "Neu", Kind::Integer},
                                       {"C", "Laenge", Kind::Integer},
                                       {"D", "Wort", Kind::Text}};
    return m;
}
const std::vector<Member>& rowMembers() {
    static const std::vector<Member> m{
        {"A", "lfd_Nr", Kind::Integer},       {"B", "lfd_Nr_WB", Kind::Integer},  {"C", "lfd_Nr_Notiz", Kind::Integer},
        {"D", "lfd_Nr_System", Kind::Integer}, {"E", "Stufe1", Kind::Integer},     {"F", "Stufe2", Kind::Integer},
        {"G", "Stufe3", Kind::Integer},        {"H", "Kuerzel", Kind::Text},       {"I", "Sprache", Kind::Text},
        {"J", "Land", Kind::Text},             {"K", "Region", Kind::Text},        {"L", "Engine", Kind::Text},
        {"M", "KzID", Kind::Text},             {"N", "Aenderung", Kind::Text},     {"O", "StandardWB", Kind::Text}};
    return m;
}

// The statement of a table, its columns named by their members.
QString selectOf(const char* table, const std::vector<Member>& members, const char* order) {
    QStringList cols;
    for (const Member& m : members) cols << QStringLiteral("%1 AS %2").arg(QLatin1String(m.column), QLatin1String(m.letter));
    QString sql = QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                  QLatin1String(table);
    if (order && *order) sql += QStringLiteral(" ORDER BY ") + QLatin1String(order);
    return sql;
}

Result<QByteArray> tableArray(Database& db, const char* table, const std::vector<Member>& members, const char* order) {
    Statement st = db.prepare(selectOf(table, members, order));
    QJsonArray array;
    try {
        while (st.step()) {
            QJsonObject record;
            for (const Member& m : members) {
                if (st.isNull(m.letter)) continue;
                if (m.kind == Kind::Integer)
                    record.insert(QLatin1String(m.letter), QJsonValue(wholeNumber(st, m.letter)));
                else
                    record.insert(QLatin1String(m.letter), st.text(m.letter));
            }
            array.append(record);
        }
    } catch (const Failure& f) {
        return Result<QByteArray>::failure(f.message());
    }
    if (!st.succeeded()) return Result<QByteArray>::failure(st.error());
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// ------------------------------------------------------------------ reading

QString refusedVersion(const QString& fileName, const QString& version) {
    return QStringLiteral("Bei der Datei [%1] scheint es sich nicht um ein Benutzerwörterbuch zu handeln oder es hat "
                          "die falsche Version.\n[%2]")
        .arg(fileName, version);
}

class DocumentReader {
public:
    explicit DocumentReader(const QString& fileName) : m_file(fileName) {}

    [[noreturn]] void bad(const QString& table, qsizetype index, const char* member, const QString& what) const {
        throw Failure(QStringLiteral("Die Datei [%1] ist kein gültiges Benutzerwörterbuch: In \"%2\", Eintrag %3, %4.")
                          .arg(m_file, table)
                          .arg(index + 1)
                          .arg(member ? QStringLiteral("ist das Feld \"%1\" %2").arg(QLatin1String(member), what)
                                      : what));
    }

    QJsonObject record(const QJsonValue& v, const QString& table, qsizetype index) const {
        if (!v.isObject()) bad(table, index, nullptr, QStringLiteral("ist der Eintrag kein Objekt"));
        return v.toObject();
    }

    qint64 integer(const QJsonObject& o, const char* member, const QString& table, qsizetype index) const {
        const QJsonValue v = o.value(QLatin1String(member));
        if (v.isUndefined() || v.isNull()) return 0;
        if (!v.isDouble()) bad(table, index, member, QStringLiteral("keine ganze Zahl"));
        const double d = v.toDouble();
        if (!std::isfinite(d) || d != std::floor(d) || std::abs(d) > 9.0e15)
            bad(table, index, member, QStringLiteral("keine ganze Zahl"));
        return v.toInteger(qint64(d));
    }

    QString text(const QJsonObject& o, const char* member, const QString& table, qsizetype index,
                 bool* present = nullptr) const {
        const QJsonValue v = o.value(QLatin1String(member));
        if (present) *present = !(v.isUndefined() || v.isNull());
        if (v.isUndefined() || v.isNull()) return QString();
        if (!v.isString()) bad(table, index, member, QStringLiteral("kein Text"));
        QString s = v.toString();
        if (s.size() > MaxExchangeTextLength)
            bad(table, index, member, QStringLiteral("länger als %1 Zeichen").arg(MaxExchangeTextLength));
        return s;
    }

private:
    QString m_file;
};

// ------------------------------------------------------------------ import

// Throws on a failed statement.
void check(const Statement& st) {
    if (!st.succeeded()) throw Failure(st.error());
}

QString blankWhenEmpty(const QString& s) {
    for (const QChar c : s)
        if (c.unicode() > 0x20) return s;
    return QStringLiteral(" ");
}

class Phase {
public:
    Phase(ExchangeImportRun& run, const QString& label, int partMax, int total)
        : m_run(run), m_label(label), m_partMax(partMax), m_total(total) {
        m_run.ui.updateProgressPanel(ProgressPanelState{m_label, 0, m_partMax, double(m_total), 3});
        if (m_run.pumpEvents) m_run.pumpEvents();
        m_clock.start();
    }

    bool cancelled() const { return m_run.abort.load(); }

    // A record's number: false for 0 or a number met before in this phase.
    bool accept(qint64 nr) {
        if (nr <= 0 || m_seen.contains(nr)) {
            ++skipped;
            return false;
        }
        m_seen.insert(nr);
        return true;
    }

    void recordDone() {
        ++gesamt;
        ++m_part;
        if (m_part >= m_partMax) m_part = 1;
        if (m_clock.elapsed() >= m_run.refreshMs) {
            m_run.ui.updateProgressPanel(ProgressPanelState{
                m_label + QStringLiteral(" (%1/%2)").arg(vorhanden + uebernommen).arg(gesamt), m_part, m_partMax,
                double(m_total), 3});
            if (m_run.pumpEvents) m_run.pumpEvents();
            m_clock.restart();
        }
    }

    QString skippedLine() const {
        if (skipped == 0) return QString();
        if (skipped == 1)
            return QStringLiteral("\r\n1 Eintrag mit der Nummer 0 oder einer schon gelesenen Nummer wurde übersprungen.");
        return QStringLiteral("\r\n%1 Einträge mit der Nummer 0 oder einer schon gelesenen Nummer wurden übersprungen.")
            .arg(skipped);
    }

    int gesamt = 0;
    int uebernommen = 0;
    int vorhanden = 0;
    int skipped = 0;

private:
    ExchangeImportRun& m_run;
    QString m_label;
    int m_partMax;
    int m_total;
    int m_part = 0;
    QSet<qint64> m_seen;
    QElapsedTimer m_clock;
};

struct StopImport {};

std::optional<qint64> findNote(Database& db, const QString& text) {
    Statement st =
        db.prepare(QStringLiteral("SELECT lfd_Nr FROM cuWBNotizen WHERE Notiz = ?1 COLLATE deDeCase ORDER BY lfd_Nr"));
    st.bind(1, text);
    if (st.step()) return wholeNumber(st, "lfd_Nr");
    check(st);
    return std::nullopt;
}

struct FoundHeadword {
    qint64 nr = 0;
    qint64 neu = 0;
};

std::optional<FoundHeadword> findHeadword(Database& db, const QString& word) {
    Statement st = db.prepare(QStringLiteral("SELECT lfd_Nr, Wort, Neu FROM cuWB WHERE Wort = ?1 ORDER BY lfd_Nr"));
    st.bind(1, word);
    while (st.step())
        if (st.text("Wort") == word) return FoundHeadword{wholeNumber(st, "lfd_Nr"), wholeNumber(st, "Neu")};
    check(st);
    return std::nullopt;
}

} // namespace

// ------------------------------------------------------------------ export

Result<QByteArray> userDictionaryJson(Database& db) {
    struct Part {
        const char* key;
        const char* table;
        const std::vector<Member>* members;
        const char* order;
    };
    const Part parts[] = {{"cuWBVersion", "cuWBVersion", &versionMembers(), ""},
                          {"cuWBNotizen", "cuWBNotizen", &noteMembers(), "lfd_Nr"},
                          {"cuWB", "cuWB", &headwordMembers(), "Wort"},
                          {"cuWBKuerzel", "cuWBKuerzel", &rowMembers(), "lfd_Nr_WB, lfd_Nr"}};
    QByteArray out = Bom;
    bool first = true;
    for (const Part& p : parts) {
        auto array = tableArray(db, p.table, *p.members, p.order);
        if (!array) return array;
        out += first ? "{" : ",";
        out += '"';
        out += p.key;
        out += "\":";
        out += array.value();
        out += CrLf;
        first = false;
    }
    out += "}";
    out += CrLf;
    return out;
}

// ------------------------------------------------------------------ reading

Result<ExchangeDocument> readExchangeDocument(const QByteArray& bytes, const QString& fileName) {
    QByteArray body = bytes.startsWith(Bom) ? bytes.mid(Bom.size()) : bytes;
    QJsonParseError err;
    const QJsonDocument json = QJsonDocument::fromJson(body, &err);
    if (err.error != QJsonParseError::NoError)
        return Result<ExchangeDocument>::failure(
            QStringLiteral("Die Datei [%1] ist kein gültiges JSON-Dokument (%2 bei Zeichen %3).")
                .arg(fileName, err.errorString())
                .arg(err.offset));
    if (!json.isObject()) return Result<ExchangeDocument>::failure(refusedVersion(fileName, QString()));
    const QJsonObject top = json.object();

    ExchangeDocument doc;
    DocumentReader r(fileName);
    try {
        const QJsonValue versions = top.value(QStringLiteral("cuWBVersion"));
        if (versions.isArray() && !versions.toArray().isEmpty()) {
            const QJsonValue v = versions.toArray().first();
            if (v.isObject() && v.toObject().value(QStringLiteral("B")).isString())
                doc.version = v.toObject().value(QStringLiteral("B")).toString().left(64);
        }
        for (const char* key : {"cuWBVersion", "cuWBNotizen", "cuWB", "cuWBKuerzel"})
            if (!top.value(QLatin1String(key)).isArray())
                return Result<ExchangeDocument>::failure(refusedVersion(fileName, doc.version));
        if (doc.version != UserDictionaryVersion)
            return Result<ExchangeDocument>::failure(refusedVersion(fileName, doc.version));

        const QString notesKey = QStringLiteral("cuWBNotizen");
        const QJsonArray notes = top.value(notesKey).toArray();
        for (qsizetype i = 0; i < notes.size(); ++i) {
            const QJsonObject o = r.record(notes.at(i), notesKey, i);
            doc.notes.push_back({r.integer(o, "A", notesKey, i), r.text(o, "B", notesKey, i)});
        }
        const QString wordsKey = QStringLiteral("cuWB");
        const QJsonArray words = top.value(wordsKey).toArray();
        for (qsizetype i = 0; i < words.size(); ++i) {
            const QJsonObject o = r.record(words.at(i), wordsKey, i);
            r.integer(o, "B", wordsKey, i);
            r.integer(o, "C", wordsKey, i);
            doc.headwords.push_back({r.integer(o, "A", wordsKey, i), r.text(o, "D", wordsKey, i)});
        }
        const QString rowsKey = QStringLiteral("cuWBKuerzel");
        const QJsonArray rows = top.value(rowsKey).toArray();
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const QJsonObject o = r.record(rows.at(i), rowsKey, i);
            ExchangeRow row;
            row.nr = r.integer(o, "A", rowsKey, i);
            row.headword = r.integer(o, "B", rowsKey, i);
            row.note = r.integer(o, "C", rowsKey, i);
            row.system = r.integer(o, "D", rowsKey, i);
            row.stufe1 = r.integer(o, "E", rowsKey, i);
            row.stufe2 = r.integer(o, "F", rowsKey, i);
            row.stufe3 = r.integer(o, "G", rowsKey, i);
            row.kuerzel = r.text(o, "H", rowsKey, i);
            row.sprache = r.text(o, "I", rowsKey, i);
            row.land = r.text(o, "J", rowsKey, i);
            row.region = r.text(o, "K", rowsKey, i);
            row.engine = r.text(o, "L", rowsKey, i);
            row.kzId = r.text(o, "M", rowsKey, i);
            row.aenderung = r.text(o, "N", rowsKey, i, &row.hasAenderung);
            row.standardWb = r.text(o, "O", rowsKey, i);
            if (row.hasAenderung && !exchangeStamp(row.aenderung))
                r.bad(rowsKey, i, "N", QStringLiteral("kein Datum mit Uhrzeit (JJJJ-MM-TT hh:mm:ss)"));
            doc.rows.push_back(std::move(row));
        }
    } catch (const Failure& f) {
        return Result<ExchangeDocument>::failure(f.message());
    }
    return doc;
}

Result<ExchangeDocument> readExchangeFile(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Result<ExchangeDocument>::failure(
            QStringLiteral("Die Datei [%1] kann nicht gelesen werden: %2").arg(name, f.errorString()));
    if (f.size() > MaxExchangeFileBytes)
        return Result<ExchangeDocument>::failure(
            QStringLiteral("Die Datei [%1] ist größer als 64 MiB und wird nicht eingelesen.").arg(name));
    const QByteArray bytes = f.read(MaxExchangeFileBytes + 1);
    if (bytes.size() > MaxExchangeFileBytes)
        return Result<ExchangeDocument>::failure(
            QStringLiteral("Die Datei [%1] ist größer als 64 MiB und wird nicht eingelesen.").arg(name));
    return readExchangeDocument(bytes, name);
}

std::optional<qint64> exchangeStamp(const QString& text) {
    if (text.size() < 19) return std::nullopt;
    auto digits = [&](int from, int count) -> std::optional<int> {
        int n = 0;
        for (int i = from - 1; i < from - 1 + count; ++i) {
            const QChar c = text.at(i);
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
            n = n * 10 + (c.unicode() - '0');
        }
        return n;
    };
    const auto y = digits(1, 4), mo = digits(6, 2), d = digits(9, 2), h = digits(12, 2), mi = digits(15, 2),
               s = digits(18, 2);
    if (!y || !mo || !d || !h || !mi || !s) return std::nullopt;
    const QDate date(*y, *mo, *d);
    const QTime time(*h, *mi, *s);
    if (*y < 1 || !date.isValid() || !time.isValid()) return std::nullopt;
    return date.toJulianDay() * 86400 + time.msecsSinceStartOfDay() / 1000;
}

// ------------------------------------------------------------------ import

ExchangeImportOutcome importUserDictionary(Database& db, const ExchangeDocument& doc, ExchangeImportRun& run) {
    ExchangeImportOutcome out;
    QHash<qint64, qint64> noteMap;
    QHash<qint64, qint64> headwordMap;
    const bool caching = run.cacheLoaded && run.cacheLoaded();
    run.abort = false;

    // Rolls back unless committed; the caches learn only committed rows.
    auto commit = [](Transaction& t) {
        const Status s = t.commit();
        if (!s) throw Failure(s.error());
    };
    auto begin = [&db](std::unique_ptr<Transaction>& t) {
        t = std::make_unique<Transaction>(db);
        if (!t->active()) throw Failure(t->error());
    };

    std::unique_ptr<Transaction> tx;
    try {
        // Phase 1: notes.
        {
            Phase p(run, QStringLiteral("Notizen einlesen:"), 500, 0);
            begin(tx);
            QVector<QPair<qint64, QString>> cached;
            for (const ExchangeNote& n : doc.notes) {
                if (p.cancelled()) throw StopImport{};
                if (!p.accept(n.nr)) continue;
                if (const auto found = findNote(db, n.text)) {
                    noteMap.insert(n.nr, *found);
                    ++p.vorhanden;
                } else {
                    Statement ins = db.prepare(QStringLiteral("INSERT INTO cuWBNotizen (Notiz) VALUES (?1)"));
                    ins.bind(1, n.text);
                    ins.run();
                    check(ins);
                    const auto fresh = findNote(db, n.text);
                    if (!fresh) {
                        run.ui.message(QStringLiteral("Neue DatensatzNr. der Notiz konnte nicht ermittelt werden."));
                        out.stopMark = true;
                        throw StopImport{};
                    }
                    noteMap.insert(n.nr, *fresh);
                    ++p.uebernommen;
                    cached.push_back({*fresh, n.text});
                }
                p.recordDone();
            }
            commit(*tx);
            tx.reset();
            if (caching && run.cacheNote)
                for (const auto& [nr, text] : cached)
                    if (!run.cacheNote(quint32(nr), text))
                        run.ui.message(
                            QStringLiteral("Der Notiz-Datensatz [%1] konnte nicht in den Cache geladen werden!").arg(nr));
            out.summary = QStringLiteral("Von %1 Notizen waren %2 vorhanden und %3 wurden übernommen.")
                              .arg(p.gesamt)
                              .arg(p.vorhanden)
                              .arg(p.uebernommen) +
                          p.skippedLine();
            out.skipped += p.skipped;
            out.phasesDone = 1;
        }

        // Phase 2: headwords.
        {
            Phase p(run, QStringLiteral("Stichwörter einlesen:"), 2000, 1);
            begin(tx);
            QVector<QPair<QString, qint64>> cached;
            for (const ExchangeHeadword& w : doc.headwords) {
                if (p.cancelled()) throw StopImport{};
                if (!p.accept(w.nr)) continue;
                if (const auto found = findHeadword(db, w.word)) {
                    headwordMap.insert(w.nr, found->nr);
                    ++p.vorhanden;
                    if (found->neu != 0) {
                        Statement up = db.prepare(QStringLiteral("UPDATE cuWB SET Neu = 0 WHERE lfd_Nr = ?1"));
                        up.bind(1, found->nr);
                        up.run();
                        check(up);
                    }
                } else {
                    Statement ins = db.prepare(QStringLiteral("INSERT INTO cuWB (Neu, Laenge, Wort) VALUES (0, ?1, ?2)"));
                    ins.bind(1, qint64(w.word.size()));
                    ins.bind(2, w.word);
                    ins.run();
                    check(ins);
                    const auto fresh = findHeadword(db, w.word);
                    if (!fresh) {
                        run.ui.message(QStringLiteral("Neue DatensatzNr. des Stichwortes konnte nicht ermittelt werden."));
                        out.stopMark = true;
                        throw StopImport{};
                    }
                    headwordMap.insert(w.nr, fresh->nr);
                    ++p.uebernommen;
                    cached.push_back({w.word, fresh->nr});
                }
                p.recordDone();
            }
            commit(*tx);
            tx.reset();
            if (caching && run.cacheHeadword)
                for (const auto& [word, nr] : cached) run.cacheHeadword(word, quint32(nr));
            out.summary += QStringLiteral("\r\nVon %1 Stichwörtern waren %2 vorhanden und %3 wurden übernommen.")
                               .arg(p.gesamt)
                               .arg(p.vorhanden)
                               .arg(p.uebernommen) +
                           p.skippedLine();
            out.skipped += p.skipped;
            out.phasesDone = 2;
        }

        // Phase 3: abbreviation rows.
        {
            Phase p(run, QStringLiteral("Kürzel einlesen:"), 2000, 2);
            begin(tx);
            int updated = 0;
            std::set<qint64> touched;
            for (const ExchangeRow& r : doc.rows) {
                if (p.cancelled()) throw StopImport{};
                if (!p.accept(r.nr)) continue;
                const auto hw = headwordMap.constFind(r.headword);
                if (hw == headwordMap.constEnd()) {
                    run.ui.message(
                        QStringLiteral("Die lfd_Nr_WB=%1 wurde im Cache (DicWoerter) nicht gefunden!").arg(r.headword));
                    throw StopImport{};
                }
                qint64 note = 0;
                if (r.note != 0) {
                    const auto n = noteMap.constFind(r.note);
                    if (n != noteMap.constEnd())
                        note = *n;
                    else
                        run.ui.message(QStringLiteral("Die lfd_Nr_Notiz=%1 wurde im Cache (DicNotizen) nicht gefunden!\n"
                                                      "Die ungültige Notizangabe wird gelöscht.")
                                           .arg(r.note));
                }
                const QString land = blankWhenEmpty(r.land);
                const QString region = blankWhenEmpty(r.region);
                const QString standard = blankWhenEmpty(r.standardWb);
                auto bindValues = [&](Statement& st) {
                    st.bind(":note", note);
                    st.bind(":system", r.system);
                    st.bind(":s1", r.stufe1);
                    st.bind(":s2", r.stufe2);
                    st.bind(":s3", r.stufe3);
                    st.bind(":kuerzel", r.kuerzel);
                    st.bind(":sprache", r.sprache);
                    st.bind(":land", land);
                    st.bind(":region", region);
                    st.bind(":engine", r.engine);
                    if (r.hasAenderung)
                        st.bind(":stamp", r.aenderung);
                    else
                        st.bindNull(":stamp");
                    st.bind(":standard", standard);
                    st.bind(":hw", *hw);
                    st.bind(":kzid", r.kzId);
                };

                Statement look = db.prepare(QStringLiteral(
                    "SELECT lfd_Nr, Aenderung FROM cuWBKuerzel WHERE lfd_Nr_WB = ?1 AND KzID = ?2 ORDER BY lfd_Nr"));
                look.bind(1, *hw);
                look.bind(2, r.kzId);
                const bool found = look.step();
                check(look);
                const QString stored = found ? look.text("Aenderung") : QString();
                if (!found) {
                    Statement ins = db.prepare(QStringLiteral(
                        "INSERT INTO cuWBKuerzel (lfd_Nr_WB, lfd_Nr_Notiz, lfd_Nr_System, Stufe1, Stufe2, Stufe3, "
                        "Kuerzel, Sprache, Land, Region, Engine, KzID, Aenderung, StandardWB) VALUES (:hw, :note, "
                        ":system, :s1, :s2, :s3, :kuerzel, :sprache, :land, :region, :engine, :kzid, :stamp, "
                        ":standard)"));
                    bindValues(ins);
                    ins.run();
                    check(ins);
                    ++p.uebernommen;
                    touched.insert(*hw);
                } else {
                    ++p.vorhanden;
                    const auto mine = exchangeStamp(stored);
                    const auto theirs = r.hasAenderung ? exchangeStamp(r.aenderung) : std::nullopt;
                    // A stored row without a readable stamp is older than any stamped record.
                    if (theirs && (!mine || *theirs > *mine)) {
                        Statement up = db.prepare(QStringLiteral(
                            "UPDATE cuWBKuerzel SET lfd_Nr_Notiz = :note, lfd_Nr_System = :system, Stufe1 = :s1, "
                            "Stufe2 = :s2, Stufe3 = :s3, Sprache = :sprache, Land = :land, Region = :region, "
                            "Engine = :engine, Aenderung = :stamp, StandardWB = :standard, Kuerzel = :kuerzel "
                            "WHERE lfd_Nr_WB = :hw AND KzID = :kzid"));
                        bindValues(up);
                        up.run();
                        check(up);
                        ++updated;
                        touched.insert(*hw);
                    }
                }
                p.recordDone();
            }
            commit(*tx);
            tx.reset();
            if (caching && run.cacheRows) {
                for (const qint64 h : touched) {
                    Statement st = db.prepare(QStringLiteral(
                        "SELECT * FROM cuWBKuerzel WHERE lfd_Nr_WB = ?1 ORDER BY Stufe3, Stufe2, Stufe1, lfd_Nr"));
                    st.bind(1, h);
                    QVector<TDictWBKuerzelEintrag> rows;
                    while (st.step()) rows.push_back(kuerzelEntry(st));
                    check(st);
                    run.cacheRows(quint32(h), rows);
                }
            }
            out.summary += QStringLiteral("\r\nVon %1 Kürzeln waren %2 vorhanden und %3 wurden übernommen.")
                               .arg(p.gesamt)
                               .arg(p.vorhanden)
                               .arg(p.uebernommen) +
                           QStringLiteral("\r\nVon den vorhandenen Kürzeln wurden %1 aktualisiert.").arg(updated) +
                           p.skippedLine();
            out.skipped += p.skipped;
            out.phasesDone = 3;
        }
    } catch (const StopImport&) {
        tx.reset();
    } catch (const Failure& f) {
        tx.reset();
        out.error = f.message();
    }
    return out;
}

} // namespace qw::store
