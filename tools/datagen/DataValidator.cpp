#include "DataValidator.h"

#include "CharsetRules.h"
#include "DataBuilder.h"
#include "PrecomputedOutlines.h"
#include "TemplateFiller.h"

#include "common/Constants.h"
#include "store/Database.h"

#include <QDir>
#include <QFileInfo>

namespace qw::datagen {
namespace {

using store::Database;
using store::Statement;

struct FileCheck {
    QString fileName;
    QString schema;
    QString versionTable;
    QString version;
};

// Declared types per table and column, read from a database.
QHash<QString, QStringList> declaredTypes(Database& db) {
    QHash<QString, QStringList> out;
    QStringList tables;
    {
        Statement st = db.prepare(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name"));
        while (st.step()) tables << st.text("name");
    }
    for (const QString& t : tables) {
        Statement st = db.prepare(QStringLiteral("SELECT name, type FROM pragma_table_info(?1) ORDER BY cid"));
        st.bind(1, t);
        QStringList cols;
        while (st.step()) cols << st.text("name") + QLatin1Char(' ') + st.text("type").toUpper();
        out.insert(t, cols);
    }
    return out;
}

qint64 count(Database& db, const QString& sql, QStringList& problems) {
    Statement st = db.prepare(sql);
    if (!st.step()) {
        problems << QStringLiteral("%1: %2").arg(sql, st.error());
        return -1;
    }
    return st.int64(0);
}

bool hasTable(Database& db, const QString& table) {
    Statement st = db.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1"));
    st.bind(1, table);
    return st.step();
}

// Truth-value columns per table.
const QHash<QString, QStringList>& truthColumns() {
    static const QHash<QString, QStringList> cols = {
        {QStringLiteral("Kuerzel"),
         {QStringLiteral("ImmerAufGrundlinie"), QStringLiteral("ImmerFett"), QStringLiteral("XA"), QStringLiteral("XE")}},
        {QStringLiteral("WB"), {QStringLiteral("Neu")}},
        {QStringLiteral("cuWB"), {QStringLiteral("Neu")}},
        {QStringLiteral("WBKuerzel"), {QStringLiteral("Stufe1"), QStringLiteral("Stufe2"), QStringLiteral("Stufe3")}},
        {QStringLiteral("cuWBKuerzel"), {QStringLiteral("Stufe1"), QStringLiteral("Stufe2"), QStringLiteral("Stufe3")}},
    };
    return cols;
}

// Keys that must be unique per table (comma-separated column lists).
const QHash<QString, QStringList>& uniqueKeys() {
    static const QHash<QString, QStringList> keys = {
        {QStringLiteral("Sprachen"), {QStringLiteral("ID")}},
        {QStringLiteral("Laender"), {QStringLiteral("Alpha3"), QStringLiteral("Alpha2")}},
        {QStringLiteral("Regionen"), {QStringLiteral("Land, Region")}},
        {QStringLiteral("StSystem"), {QStringLiteral("lfd_Nr")}},
        {QStringLiteral("Vorlagen"), {QStringLiteral("Vorlage")}},
        {QStringLiteral("Kuerzel"), {QStringLiteral("Textteil, lfd_Nr_System")}},
        {QStringLiteral("WBInhalt"), {QStringLiteral("lfd_Nr_Kuerzel")}},
        {QStringLiteral("WB"), {QStringLiteral("lfd_Nr"), QStringLiteral("Wort")}},
        {QStringLiteral("WBKuerzel"), {QStringLiteral("lfd_Nr")}},
        {QStringLiteral("WBNotizen"), {QStringLiteral("lfd_Nr")}},
        {QStringLiteral("cuWB"), {QStringLiteral("lfd_Nr"), QStringLiteral("Wort")}},
        {QStringLiteral("cuWBKuerzel"), {QStringLiteral("lfd_Nr")}},
        {QStringLiteral("cuWBNotizen"), {QStringLiteral("lfd_Nr")}},
    };
    return keys;
}

void checkFile(const FileCheck& fc, const QString& dir, const QString& sourceDir, QStringList& problems) {
    const QString path = QDir(dir).filePath(fc.fileName);
    if (!QFileInfo::exists(path)) {
        problems << QStringLiteral("%1: missing").arg(fc.fileName);
        return;
    }
    auto opened = Database::open(path, Database::Mode::ReadOnly);
    if (!opened.ok()) {
        problems << QStringLiteral("%1: %2").arg(fc.fileName, opened.error());
        return;
    }
    Database& db = *opened.value();
    QStringList p;

    // The schema as the sources declare it.
    auto reference = Database::openMemory();
    if (reference.ok()) {
        const Status s = applySchema(*reference.value(), QDir(sourceDir).filePath(QStringLiteral("schema/") + fc.schema));
        if (!s.ok()) {
            p << s.error();
        } else {
            const auto want = declaredTypes(*reference.value());
            const auto have = declaredTypes(db);
            for (auto it = want.constBegin(); it != want.constEnd(); ++it) {
                if (!have.contains(it.key()))
                    p << QStringLiteral("table %1 is missing").arg(it.key());
                else if (have.value(it.key()) != it.value())
                    p << QStringLiteral("table %1 has columns [%2], expected [%3]")
                             .arg(it.key(), have.value(it.key()).join(QStringLiteral(", ")),
                                  it.value().join(QStringLiteral(", ")));
            }
            for (auto it = have.constBegin(); it != have.constEnd(); ++it)
                if (!want.contains(it.key())) p << QStringLiteral("unexpected table %1").arg(it.key());
        }
    }

    {
        Statement st = db.prepare(QStringLiteral("SELECT DatenbankVersion FROM ") + fc.versionTable);
        if (!st.step())
            p << QStringLiteral("no version row in %1").arg(fc.versionTable);
        else if (st.text(0) != fc.version)
            p << QStringLiteral("version %1, expected %2").arg(st.text(0), fc.version);
    }

    for (auto it = truthColumns().constBegin(); it != truthColumns().constEnd(); ++it) {
        if (!hasTable(db, it.key())) continue;
        for (const QString& col : it.value()) {
            const qint64 bad = count(db,
                                     QStringLiteral("SELECT count(*) FROM %1 WHERE %2 IS NULL OR %2 NOT IN (-1, 0) "
                                                    "OR typeof(%2) <> 'integer'")
                                         .arg(it.key(), col),
                                     p);
            if (bad > 0) p << QStringLiteral("%1.%2: %3 rows hold a truth value other than -1 or 0").arg(it.key(), col).arg(bad);
        }
    }

    for (auto it = uniqueKeys().constBegin(); it != uniqueKeys().constEnd(); ++it) {
        if (!hasTable(db, it.key())) continue;
        for (const QString& key : it.value()) {
            const qint64 dups = count(
                db, QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 GROUP BY %2 HAVING count(*) > 1)").arg(it.key(), key),
                p);
            if (dups > 0) p << QStringLiteral("%1 (%2): %3 keys occur more than once").arg(it.key(), key).arg(dups);
        }
    }

    if (hasTable(db, QStringLiteral("Sprachen"))) {
        for (const char* code : {"deu", "zxx"}) {
            Statement st = db.prepare(QStringLiteral("SELECT 1 FROM Sprachen WHERE ID = ?1"));
            st.bind(1, QString::fromLatin1(code));
            if (!st.step()) p << QStringLiteral("language %1 is missing").arg(QString::fromLatin1(code));
        }
        if (count(db, QStringLiteral("SELECT count(*) FROM Laender"), p) <= 0) p << QStringLiteral("no countries");
        if (count(db, QStringLiteral("SELECT count(*) FROM Regionen"), p) <= 0) p << QStringLiteral("no regions");
        Statement st = db.prepare(QStringLiteral("SELECT StenoSysKurz FROM StSystem WHERE lfd_Nr = 1"));
        if (!st.step() || st.text(0) != QLatin1String("DEK")) p << QStringLiteral("system 1 is not DEK");
    }

    if (fc.fileName == DataFileName) p << checkTemplates(db);
    if (hasTable(db, QStringLiteral("WBInhalt"))) p << checkPrecomputedOutlines(db);
    for (const QString& line : p) problems << fc.fileName + QStringLiteral(": ") + line;
}

} // namespace

QStringList validateDataFiles(const QString& dir, const QString& sourceDir, bool drawEveryCode) {
    const FileCheck checks[] = {
        {DataFileName, QStringLiteral("daten.sql"), QStringLiteral("DbVersion"), DataFileVersion},
        {MainDictionaryFileName, QStringLiteral("wb.sql"), QStringLiteral("WBVersion"), MainDictionaryVersion},
        {UserDictionaryFileName, QStringLiteral("wb_custom.sql"), QStringLiteral("cuWBVersion"), UserDictionaryVersion},
    };
    QStringList problems;
    for (const auto& fc : checks) checkFile(fc, dir, sourceDir, problems);
    if (drawEveryCode)
        for (const QString& p : checkDictionaryCodesDraw(QDir(dir).filePath(DataFileName), QDir(dir).filePath(MainDictionaryFileName)))
            problems << MainDictionaryFileName + QStringLiteral(": ") + p;
    problems << checkCharsetFiles(dir);
    return problems;
}

} // namespace qw::datagen
