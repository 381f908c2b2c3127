#include "support/FixtureDatabases.h"

#include "common/Constants.h"
#include "common/Files.h"
#include "store/CharacterDefinitions.h"
#include "store/Database.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace qw::test {

using store::Database;

QString bundledSchema(const QString& name) { return dataSourceDir() + QStringLiteral("/schema/") + name; }

Status writeFixtureDatabase(const QString& path, const QString& schemaFile, const QString& sql) {
    QFile::remove(path);
    auto db = Database::open(path, Database::Mode::ReadWriteCreate);
    if (!db.ok()) return Status::failure(db.error());
    // A scratch file: no need to wait for the disk after every statement.
    const Status fast = db.value()->exec(QStringLiteral("PRAGMA synchronous = OFF"));
    if (!fast.ok()) return fast;
    if (!schemaFile.isEmpty()) {
        auto schema = files::readAll(schemaFile);
        if (!schema.ok()) return Status::failure(schema.error());
        const Status s = db.value()->exec(QString::fromUtf8(schema.value()));
        if (!s.ok()) return Status::failure(schemaFile + QStringLiteral(": ") + s.error());
    }
    if (!sql.isEmpty()) {
        const Status s = db.value()->exec(sql);
        if (!s.ok()) return Status::failure(path + QStringLiteral(": ") + s.error());
    }
    return success();
}

Status writeFixtureDatabases(const QString& folder, const FixtureSql& sql) {
    if (!QDir().mkpath(folder)) return Status::failure(QStringLiteral("Cannot create ") + folder);
    const QDir dir(folder);
    struct File {
        QString name;
        QString schema;
        bool withSchema;
        const QString& sql;
    };
    const File files[] = {
        {DataFileName, QStringLiteral("daten.sql"), sql.dataSchema, sql.data},
        {MainDictionaryFileName, QStringLiteral("wb.sql"), sql.mainSchema, sql.main},
        {UserDictionaryFileName, QStringLiteral("wb_custom.sql"), sql.userSchema, sql.user},
    };
    for (const File& f : files) {
        const Status s =
            writeFixtureDatabase(dir.filePath(f.name), f.withSchema ? bundledSchema(f.schema) : QString(), f.sql);
        if (!s.ok()) return s;
    }
    return success();
}

namespace {

// The bundled main dictionary without its generated rows, made once per test
// program.
Result<QString> handWrittenMainDictionary() {
    static QTemporaryDir dir;
    static const QString path = dir.filePath(MainDictionaryFileName);
    static const Status made = [&] {
        if (!dir.isValid() || !QFile::copy(QDir(seedDir()).filePath(MainDictionaryFileName), path))
            return Status::failure(QStringLiteral("Cannot copy ") + MainDictionaryFileName);
        auto db = Database::open(path);
        if (!db.ok()) return Status::failure(db.error());
        return db.value()->exec(QStringLiteral(
            "DELETE FROM WBKuerzel WHERE lfd_Nr_Notiz IN (SELECT lfd_Nr FROM WBNotizen WHERE Notiz = 'generiert');"
            "DELETE FROM WB WHERE lfd_Nr NOT IN (SELECT lfd_Nr_WB FROM WBKuerzel);"));
    }();
    if (!made.ok()) return Result<QString>::failure(made.error());
    return path;
}

} // namespace

Status copyBundledDatabases(const QString& folder, MainDictionary main) {
    if (!QDir().mkpath(folder)) return Status::failure(QStringLiteral("Cannot create ") + folder);
    for (const QString& name : {DataFileName, MainDictionaryFileName, UserDictionaryFileName}) {
        const QString target = QDir(folder).filePath(name);
        QFile::remove(target);
        QString source = QDir(seedDir()).filePath(name);
        if (name == MainDictionaryFileName && main == MainDictionary::HandWrittenOnly) {
            auto seed = handWrittenMainDictionary();
            if (!seed.ok()) return Status::failure(seed.error());
            source = seed.value();
        }
        if (!QFile::copy(source, target)) return Status::failure(QStringLiteral("Cannot copy ") + name);
    }
    return success();
}

QString sqlText(const QString& text) {
    QString s = text;
    s.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

QString kuerzelInsert(const QString& textteil, int system, const QMap<QString, QString>& values) {
    QMap<QString, QString> cols = {
        {QStringLiteral("Textteil"), sqlText(textteil)},
        {QStringLiteral("lfd_Nr_System"), QString::number(system)},
        {QStringLiteral("HoeheInStufen"), QStringLiteral("2")},
        {QStringLiteral("ImmerAufGrundlinie"), QStringLiteral("0")},
        {QStringLiteral("ImmerFett"), QStringLiteral("0")},
        {QStringLiteral("HoeheNachfolgerNormal"), QStringLiteral("0")},
        {QStringLiteral("HoeheNachfolgerMehrstufig"), QStringLiteral("0")},
        {QStringLiteral("XA"), QStringLiteral("0")},
        {QStringLiteral("XE"), QStringLiteral("0")},
        {QStringLiteral("KPA"), QStringLiteral("1")},
        {QStringLiteral("KRA"), QStringLiteral("''")},
        {QStringLiteral("KPE"), QStringLiteral("1")},
        {QStringLiteral("KRE"), QStringLiteral("''")},
    };
    for (auto it = values.cbegin(); it != values.cend(); ++it) cols.insert(it.key(), it.value());
    return QStringLiteral("INSERT INTO Kuerzel (%1) VALUES (%2);\n")
        .arg(cols.keys().join(QStringLiteral(", ")), cols.values().join(QStringLiteral(", ")));
}

QString looseKuerzelTable() {
    QStringList cols{QStringLiteral("lfd_Nr INTEGER PRIMARY KEY"), QStringLiteral("Textteil"),
                     QStringLiteral("lfd_Nr_System")};
    for (const QString& c : store::kuerzelColumnNames()) cols << c;
    return QStringLiteral("DROP TABLE Kuerzel;\nCREATE TABLE Kuerzel (%1);\n").arg(cols.join(QStringLiteral(", ")));
}

} // namespace qw::test
