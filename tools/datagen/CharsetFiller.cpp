#include "CharsetFiller.h"

#include "DictionarySource.h"
#include "RuleAgreement.h"
#include "SignGeometry.h"
#include "SignSource.h"

#include "common/Constants.h"
#include "common/Files.h"
#include "store/Database.h"

#include <QCryptographicHash>
#include <QDir>
#include <QHash>

namespace qw::datagen {
namespace {

using store::Database;
using store::Statement;

int truth(bool b) { return b ? DbTrue : DbFalse; }

// A row id for the exchange with the companion application: twelve upper-case
// hexadecimal digits, derived from the row so every build writes the same.
QString rowId(const DictionaryEntry& e, int number) {
    const QByteArray key = (e.headword + QLatin1Char('\t') + e.code + QLatin1Char('\t') + QString::number(number)).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).left(6).toHex().toUpper());
}

} // namespace

Status insertSignRow(Database& db, int number, const SignRow& row) {
    static const char* const sql =
        "INSERT INTO Kuerzel (lfd_Nr, Textteil, lfd_Nr_System, ExportZeichen, Aeng, Anah, Aweit, Aoben, Aunten, "
        "Eeng, Enah, Eweit, Eoben, Eunten, Yoben, Yunten, Bemerkung, Breite, HoeheInStufen, ImmerAufGrundlinie, "
        "ImmerFett, HoeheNachfolgerNormal, HoeheNachfolgerMehrstufig, XA, XE, K1StartX, K1StartY, Kurve1, KPA, KRA, "
        "KPE, KRE, K2StartX, K2StartY, Kurve2, K3StartX, K3StartY, Kurve3, K4StartX, K4StartY, Kurve4, FettStartX, "
        "FettStartY, FettKurve, K0A, K0E, K1A, K1E, K2A, K2E, K3A, K3E, K4A, K4E, K_1A, K_1E, K_2A, K_2E, PunktX, "
        "PunktY, PunktK, DoppeltX, DoppeltY, DoppeltK, GrossX, GrossY, GrossK, AufhebX, AufhebY, AufhebK) VALUES ("
        "?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23, "
        "?24, ?25, ?26, ?27, ?28, ?29, ?30, ?31, ?32, ?33, ?34, ?35, ?36, ?37, ?38, ?39, ?40, ?41, ?42, ?43, ?44, "
        "?45, ?46, ?47, ?48, ?49, ?50, ?51, ?52, ?53, ?54, ?55, ?56, ?57, ?58, ?59, ?60, ?61, ?62, ?63, ?64, ?65, "
        "?66, ?67, ?68, ?69, ?70)";
    Statement st = db.prepare(QString::fromLatin1(sql));
    const NodeKuerzel& d = row.def;
    int i = 1;
    auto text = [&](const QString& v) { st.bind(i++, v); };
    auto real = [&](float v) { st.bind(i++, numberText(double(v))); };
    auto whole = [&](qint64 v) { st.bind(i++, v); };
    whole(number);
    text(row.name);
    whole(StenoSystemNr);
    text(d.ExportZeichen);
    for (float v : {d.Aeng, d.Anah, d.Aweit, d.Aoben, d.Aunten, d.Eeng, d.Enah, d.Eweit, d.Eoben, d.Eunten, d.Yoben, d.Yunten})
        real(v);
    text(d.Bemerkung);
    real(d.Breite);
    whole(d.HoeheInStufen);
    whole(truth(d.ImmerAufGrundlinie));
    whole(truth(d.ImmerFett));
    whole(d.HoeheNachfolgerNormal);
    whole(d.HoeheNachfolgerMehrstufig);
    whole(truth(d.XA));
    whole(truth(d.XE));
    real(d.K1StartX);
    real(d.K1StartY);
    text(d.Kurve1);
    whole(d.KPA);
    text(d.KRA);
    whole(d.KPE);
    text(d.KRE);
    real(d.K2StartX);
    real(d.K2StartY);
    text(d.Kurve2);
    real(d.K3StartX);
    real(d.K3StartY);
    text(d.Kurve3);
    real(d.K4StartX);
    real(d.K4StartY);
    text(d.Kurve4);
    real(d.FettStartX);
    real(d.FettStartY);
    text(d.FettKurve);
    for (float v : {d.K0A, d.K0E, d.K1A, d.K1E, d.K2A, d.K2E, d.K3A, d.K3E, d.K4A, d.K4E, d.K_1A, d.K_1E, d.K_2A, d.K_2E})
        real(v);
    real(d.PunktX);
    real(d.PunktY);
    text(d.PunktK);
    real(d.DoppeltX);
    real(d.DoppeltY);
    text(d.DoppeltK);
    real(d.GrossX);
    real(d.GrossY);
    text(d.GrossK);
    real(d.AufhebX);
    real(d.AufhebY);
    text(d.AufhebK);
    if (!st.run()) return Status::failure(QStringLiteral("Kuerzel \"%1\": %2").arg(row.name, st.error()));
    return success();
}

Status fillCharacterDefinitions(Database& db, const QString& sourceDir, QStringList& sources) {
    auto signs = readSignFolder(QDir(sourceDir).filePath(QStringLiteral("signs")));
    if (!signs.ok()) return Status::failure(signs.error());
    int number = 0;
    for (const SignSource& s : signs.value()) {
        auto row = buildSignRow(s);
        if (!row.ok()) return Status::failure(row.error());
        const Status st = insertSignRow(db, ++number, row.value());
        if (!st.ok()) return st;
    }
    sources << QStringLiteral("data/signs (%1 signs)").arg(number);
    return success();
}

Status fillReplacementTables(Database& db, const QString& sourceDir, QStringList& sources) {
    for (const char* key : {"Tabelle_001", "Tabelle_002", "Tabelle_003"}) {
        const QString name = QString::fromLatin1(key);
        auto rules = readReplacementTable(QDir(sourceDir).filePath(QStringLiteral("replacements/") + name + QStringLiteral(".txt")));
        if (!rules.ok()) return Status::failure(rules.error());
        Statement st = db.prepare(QStringLiteral("INSERT INTO Vorlagen (Vorlage, Prolog) VALUES (?1, ?2)"));
        st.bind(1, name).bind(2, replacementTableText(rules.value()));
        if (!st.run()) return Status::failure(QStringLiteral("Vorlagen \"%1\": %2").arg(name, st.error()));
    }
    sources << QStringLiteral("data/replacements");
    return success();
}

Status fillCharsetData(Database& db, const QString& sourceDir, QStringList& sources) {
    const Status s = fillCharacterDefinitions(db, sourceDir, sources);
    if (!s.ok()) return s;
    return fillReplacementTables(db, sourceDir, sources);
}

namespace {

// The word list's forms the seed lacks, with the rule writer's codes.
Result<std::vector<DictionaryEntry>> generatedEntries(const std::vector<DictionaryEntry>& seed, const QString& wordList,
                                                      const QHash<QString, qint64>& seedHeadwords) {
    using R = Result<std::vector<DictionaryEntry>>;
    auto bytes = files::readAll(wordList);
    if (!bytes.ok()) return R::failure(QStringLiteral("word list %1: %2").arg(wordList, bytes.error()));
    const wordsearch::RuleWriter writer(ruleTablesFromSeed(seed, ruleLexicon(wordList, seed)));
    std::vector<DictionaryEntry> out;
    QSet<QString> seen;
    const QStringList lines = QString::fromUtf8(bytes.value()).split(QLatin1Char('\n'));
    out.reserve(size_t(lines.size()));
    for (const QString& raw : lines) {
        const QString word = raw.trimmed();
        if (word.isEmpty() || seedHeadwords.contains(storedHeadword(word)) || seen.contains(word)) continue;
        seen.insert(word);
        DictionaryEntry e;
        e.code = writer.write(word);
        if (e.code.isEmpty()) continue;
        e.file = wordList;
        e.headword = word;
        e.note = GeneratedNote;
        out.push_back(std::move(e));
    }
    return out;
}

} // namespace

Status fillMainDictionary(Database& db, const QString& sourceDir, const QString& wordList, QStringList& sources) {
    auto entries = readDictionaryFolder(QDir(sourceDir).filePath(QStringLiteral("dictionary")));
    if (!entries.ok()) return Status::failure(entries.error());
    QHash<QString, qint64> seedHeadwords;
    for (const DictionaryEntry& e : entries.value()) seedHeadwords.insert(storedHeadword(e.headword), 1);
    const size_t seedRows = entries.value().size();
    if (!wordList.isEmpty()) {
        auto generated = generatedEntries(entries.value(), wordList, seedHeadwords);
        if (!generated.ok()) return Status::failure(generated.error());
        entries.value().insert(entries.value().end(), std::make_move_iterator(generated.value().begin()),
                               std::make_move_iterator(generated.value().end()));
    }
    QHash<QString, qint64> headwords;
    QHash<QString, qint64> notes;
    Statement word = db.prepare(QStringLiteral("INSERT INTO WB (lfd_Nr, Wort, Neu, Laenge) VALUES (?1, ?2, 0, ?3)"));
    Statement note = db.prepare(QStringLiteral("INSERT INTO WBNotizen (lfd_Nr, Notiz) VALUES (?1, ?2)"));
    Statement row = db.prepare(QStringLiteral(
        "INSERT INTO WBKuerzel (lfd_Nr, lfd_Nr_WB, lfd_Nr_Notiz, lfd_Nr_System, Stufe1, Stufe2, Stufe3, Kuerzel, "
        "Sprache, Land, Region, Engine, KzID) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ' ', ' ', 'de', ?10)"));
    int rows = 0;
    for (const DictionaryEntry& e : entries.value()) {
        const QString stored = storedHeadword(e.headword);
        qint64 wordNr = headwords.value(stored, 0);
        if (wordNr == 0) {
            wordNr = headwords.size() + 1;
            headwords.insert(stored, wordNr);
            word.reset();
            word.bind(1, wordNr).bind(2, stored).bind(3, qint64(stored.size()));
            if (!word.run()) return Status::failure(QStringLiteral("WB \"%1\": %2").arg(stored, word.error()));
        }
        qint64 noteNr = 0;
        if (!e.note.isEmpty()) {
            noteNr = notes.value(e.note, 0);
            if (noteNr == 0) {
                noteNr = notes.size() + 1;
                notes.insert(e.note, noteNr);
                note.reset();
                note.bind(1, noteNr).bind(2, e.note);
                if (!note.run()) return Status::failure(QStringLiteral("WBNotizen: %1").arg(note.error()));
            }
        }
        ++rows;
        row.reset();
        row.bind(1, qint64(rows))
            .bind(2, wordNr)
            .bind(3, noteNr)
            .bind(4, StenoSystemNr)
            .bind(5, truth(e.levels[0]))
            .bind(6, truth(e.levels[1]))
            .bind(7, truth(e.levels[2]))
            .bind(8, e.code)
            .bind(9, e.language)
            .bind(10, rowId(e, rows));
        if (!row.run()) return Status::failure(QStringLiteral("%1:%2: %3").arg(e.file).arg(e.line).arg(row.error()));
    }
    sources << QStringLiteral("data/dictionary (%1 rows)").arg(seedRows);
    if (!wordList.isEmpty())
        sources << QStringLiteral("%1 by the writing rules (%2 rows, noted \"%3\")").arg(wordList).arg(rows - int(seedRows)).arg(GeneratedNote);
    return success();
}

} // namespace qw::datagen
