#include "DataBuilder.h"

#include "CharsetFiller.h"
#include "MoCatalog.h"
#include "PrecomputedOutlines.h"
#include "TemplateFiller.h"

#include "common/Constants.h"
#include "common/Files.h"
#include "store/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>
#include <functional>

namespace qw::datagen {
namespace {

using store::Database;
using store::Statement;
using store::Transaction;

const QString kGenerator = QStringLiteral("quillwerk-datagen");

Result<QJsonArray> readIsoList(const QString& file, const QString& member) {
    auto bytes = files::readAll(file);
    if (!bytes.ok()) return Result<QJsonArray>::failure(bytes.error());
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes.value(), &err);
    if (doc.isNull()) return Result<QJsonArray>::failure(QStringLiteral("%1: %2").arg(file, err.errorString()));
    return doc.object().value(member).toArray();
}

QString str(const QJsonObject& o, const char* key) { return o.value(QLatin1String(key)).toString(); }

Status insertProvenance(Database& db, const QString& table, const QStringList& sources) {
    Statement st = db.prepare(QStringLiteral("INSERT INTO %1 (Generator, Quellen) VALUES (?1, ?2)").arg(table));
    st.bind(1, kGenerator).bind(2, sources.join(QStringLiteral("; ")));
    return st.run() ? success() : Status::failure(st.error());
}

// Sprachen from ISO 639-3, with the 639-2 codes where a language has them;
// the names in German where the catalogue has one, else the English name.
Status fillLanguages(Database& db, const BuildInputs& in) {
    const MoCatalog german = MoCatalog::load(in.isoLocaleDir + QStringLiteral("/iso_639-3.mo"));
    auto langs = readIsoList(in.isoDir + QStringLiteral("/iso_639-3.json"), QStringLiteral("639-3"));
    if (!langs.ok()) return Status::failure(langs.error());
    auto part2 = readIsoList(in.isoDir + QStringLiteral("/iso_639-2.json"), QStringLiteral("639-2"));
    if (!part2.ok()) return Status::failure(part2.error());
    QHash<QString, QString> bibliographic;  // 639-2/T code -> 639-2/B code
    for (const auto& v : part2.value()) {
        const QJsonObject o = v.toObject();
        bibliographic.insert(str(o, "alpha_3"), o.contains(QLatin1String("bibliographic")) ? str(o, "bibliographic")
                                                                                          : str(o, "alpha_3"));
    }
    Statement st = db.prepare(
        QStringLiteral("INSERT INTO Sprachen (ID, Part2B, Part2T, Part1, Ref_Name) VALUES (?1, ?2, ?3, ?4, ?5)"));
    for (const auto& v : langs.value()) {
        const QJsonObject o = v.toObject();
        const QString id = str(o, "alpha_3");
        const bool in2 = bibliographic.contains(id);
        st.reset();
        st.bind(1, id)
            .bind(2, in2 ? bibliographic.value(id) : str(o, "bibliographic"))
            .bind(3, in2 ? id : QString())
            .bind(4, str(o, "alpha_2"))
            .bind(5, german.translate(str(o, "name")));
        if (!st.run()) return Status::failure(st.error());
    }
    return success();
}

Status fillCountries(Database& db, const BuildInputs& in) {
    auto countries = readIsoList(in.isoDir + QStringLiteral("/iso_3166-1.json"), QStringLiteral("3166-1"));
    if (!countries.ok()) return Status::failure(countries.error());
    const MoCatalog german = MoCatalog::load(in.isoLocaleDir + QStringLiteral("/iso_3166-1.mo"));
    Statement st = db.prepare(QStringLiteral("INSERT INTO Laender (Alpha3, Alpha2, Land) VALUES (?1, ?2, ?3)"));
    for (const auto& v : countries.value()) {
        const QJsonObject o = v.toObject();
        st.reset();
        st.bind(1, str(o, "alpha_3")).bind(2, str(o, "alpha_2")).bind(3, german.translate(str(o, "name")));
        if (!st.run()) return Status::failure(st.error());
    }
    return success();
}

Status fillRegions(Database& db, const BuildInputs& in) {
    auto regions = readIsoList(in.isoDir + QStringLiteral("/iso_3166-2.json"), QStringLiteral("3166-2"));
    if (!regions.ok()) return Status::failure(regions.error());
    const MoCatalog german = MoCatalog::load(in.isoLocaleDir + QStringLiteral("/iso_3166-2.mo"));
    Statement st = db.prepare(
        QStringLiteral("INSERT INTO Regionen (Land, Region, Reg_Name, Reg_Art) VALUES (?1, ?2, ?3, ?4)"));
    for (const auto& v : regions.value()) {
        const QJsonObject o = v.toObject();
        const QString code = str(o, "code");
        const int dash = int(code.indexOf(QLatin1Char('-')));
        if (dash <= 0) continue;
        st.reset();
        st.bind(1, code.left(dash))
            .bind(2, code.mid(dash + 1))
            .bind(3, german.translate(str(o, "name")))
            .bind(4, str(o, "type"));
        if (!st.run()) return Status::failure(st.error());
    }
    return success();
}

struct FileBuild {
    QString fileName;
    QString schema;
    QString provenanceTable;
    std::function<Status(Database&, const BuildInputs&, QStringList&)> fill;
};

// Writes the file beside its target.
Status writeOne(const FileBuild& b, const BuildInputs& in, const QString& path) {
    auto db = Database::open(path, Database::Mode::ReadWriteCreate);
    if (!db.ok()) return Status::failure(db.error());
    Status s = applySchema(*db.value(), QDir(in.sourceDir).filePath(QStringLiteral("schema/") + b.schema));
    if (!s.ok()) return s;
    QStringList sources{QStringLiteral("data/schema/") + b.schema};
    Transaction tx(*db.value());
    if (b.fill) {
        s = b.fill(*db.value(), in, sources);
        if (!s.ok()) return Status::failure(QStringLiteral("%1: %2").arg(b.fileName, s.error()));
    }
    s = insertProvenance(*db.value(), b.provenanceTable, sources);
    if (!s.ok()) return s;
    return tx.commit();
}

// The finished file replaces the target in one rename, so a failed build
// leaves the old file and no half-written one.
Status buildOne(const FileBuild& b, const BuildInputs& in) {
    const QString target = QDir(in.outDir).filePath(b.fileName);
    const QString temp = target + QStringLiteral(".new");
    QFile::remove(temp);
    const Status s = writeOne(b, in, temp);
    std::error_code ec;
    if (s.ok())
        std::filesystem::rename(QFile::encodeName(temp).toStdString(), QFile::encodeName(target).toStdString(), ec);
    if (!s.ok() || ec) QFile::remove(temp);
    if (ec) return Status::failure(QStringLiteral("Cannot rename %1: %2").arg(temp, QString::fromStdString(ec.message())));
    return s;
}

} // namespace

Status applySchema(Database& db, const QString& schemaFile) {
    auto sql = files::readAll(schemaFile);
    if (!sql.ok()) return Status::failure(sql.error());
    const Status s = db.exec(QString::fromUtf8(sql.value()));
    if (!s.ok()) return Status::failure(QStringLiteral("%1: %2").arg(schemaFile, s.error()));
    return success();
}

Status buildDataFiles(const BuildInputs& in) {
    if (!QDir().mkpath(in.outDir)) return Status::failure(QStringLiteral("Cannot create %1").arg(in.outDir));
    const FileBuild builds[] = {
        {DataFileName, QStringLiteral("daten.sql"), QStringLiteral("DbHerkunft"),
         [](Database& db, const BuildInputs& in, QStringList& sources) {
             sources << QStringLiteral("iso-codes iso_639-3.json, iso_639-2.json, iso_3166-1.json, iso_3166-2.json "
                                       "with their German catalogues");
             sources << QStringLiteral("data/templates/Vorlagen.json");
             for (auto fill : {fillLanguages, fillCountries, fillRegions, fillTemplates}) {
                 const Status s = fill(db, in);
                 if (!s.ok()) return s;
             }
             return fillCharsetData(db, in.sourceDir, sources);
         }},
        {MainDictionaryFileName, QStringLiteral("wb.sql"), QStringLiteral("WBHerkunft"),
         [](Database& db, const BuildInputs& in, QStringList& sources) {
             return fillMainDictionary(db, in.sourceDir, in.wordList, sources);
         }},
        {UserDictionaryFileName, QStringLiteral("wb_custom.sql"), QStringLiteral("cuWBHerkunft"), {}},
    };
    for (const auto& b : builds) {
        // The user dictionary holds the user's own entries: an existing one is never replaced.
        if (b.fileName == UserDictionaryFileName && QFileInfo::exists(QDir(in.outDir).filePath(b.fileName)))
            continue;
        const Status s = buildOne(b, in);
        if (!s.ok()) return s;
    }
    return fillPrecomputedOutlines(QDir(in.outDir).filePath(DataFileName), QDir(in.outDir).filePath(MainDictionaryFileName));
}

} // namespace qw::datagen
