#include "TemplateFiller.h"

#include "common/Files.h"
#include "store/Database.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace qw::datagen {
namespace {

using store::Database;
using store::Statement;

const QStringList kTextColumns = {QStringLiteral("Prolog"), QStringLiteral("Stil_Zeichen"),
                                  QStringLiteral("Stil_Linie_durchgehend"), QStringLiteral("Stil_Linie_gestrichelt")};
const QStringList kNumberColumns = {QStringLiteral("Breite"), QStringLiteral("Hoehe"), QStringLiteral("BoxBreite"),
                                    QStringLiteral("BoxHoehe"), QStringLiteral("Zeile1Y")};

Result<QString> textValue(const QString& value, const QDir& dir) {
    if (!value.startsWith(QLatin1Char('@'))) return value;
    const QString file = value.mid(1);
    if (file.isEmpty() || file.contains(QLatin1Char('/')) || file.contains(QLatin1Char('\\')) || file.startsWith(QLatin1Char('.')))
        return Result<QString>::failure(QStringLiteral("bad file name %1").arg(value));
    auto bytes = files::readAll(dir.filePath(file));
    if (!bytes.ok()) return Result<QString>::failure(bytes.error());
    QString text = QString::fromUtf8(bytes.value());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    return text;
}

} // namespace

QStringList requiredTemplateKeys() {
    return {QStringLiteral("A4_1SeiteH"),     QStringLiteral("A4_1SeiteQ"),        QStringLiteral("A5_1SeiteH"),
            QStringLiteral("A5_1SeiteQ"),     QStringLiteral("A6_1SeiteH"),        QStringLiteral("A6_1SeiteQ"),
            QStringLiteral("A7_1SeiteH"),     QStringLiteral("A7_1SeiteQ"),        QStringLiteral("tolino_shine3H"),
            QStringLiteral("Halb_16zu9A4querH"), QStringLiteral("A4_16zu9H"),      QStringLiteral("A4_16zu9Q"),
            QStringLiteral("A5_16zu9H"),      QStringLiteral("A5_16zu9Q"),         QStringLiteral("A6_16zu9H"),
            QStringLiteral("A6_16zu9Q"),      QStringLiteral("A7_16zu9H"),         QStringLiteral("A7_16zu9Q"),
            QStringLiteral("TextZuSVG"),      QStringLiteral("Uebungstext")};
}

Status fillTemplates(Database& db, const BuildInputs& in) {
    const QDir dir(QDir(in.sourceDir).filePath(QStringLiteral("templates")));
    const QString manifest = dir.filePath(QStringLiteral("Vorlagen.json"));
    auto bytes = files::readAll(manifest);
    if (!bytes.ok()) return Status::failure(bytes.error());
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes.value(), &err);
    if (doc.isNull()) return Status::failure(QStringLiteral("%1: %2").arg(manifest, err.errorString()));
    const QJsonArray rows = doc.object().value(QLatin1String("rows")).toArray();
    Statement st = db.prepare(QStringLiteral(
        "INSERT INTO Vorlagen (Vorlage, Prolog, Breite, Hoehe, BoxBreite, BoxHoehe, Zeile1Y, Stil_Zeichen, "
        "Stil_Linie_durchgehend, Stil_Linie_gestrichelt) "
        "VALUES (:Vorlage, :Prolog, :Breite, :Hoehe, :BoxBreite, :BoxHoehe, :Zeile1Y, :Stil_Zeichen, "
        ":Stil_Linie_durchgehend, :Stil_Linie_gestrichelt)"));
    for (int i = 0; i < rows.size(); ++i) {
        const QJsonObject row = rows.at(i).toObject();
        const QString key = row.value(QLatin1String("Vorlage")).toString();
        const QString where = QStringLiteral("%1: row %2 (%3)").arg(manifest).arg(i).arg(key);
        if (key.isEmpty()) return Status::failure(where + QStringLiteral(": no key"));
        st.reset();
        st.bind(":Vorlage", key);
        for (const QString& c : kTextColumns) st.bind((":" + c.toLatin1()).constData(), QString());
        for (const QString& c : kNumberColumns) st.bind((":" + c.toLatin1()).constData(), 0.0);
        for (auto it = row.begin(); it != row.end(); ++it) {
            const QByteArray param = ":" + it.key().toLatin1();
            if (kTextColumns.contains(it.key())) {
                if (!it.value().isString()) return Status::failure(where + QStringLiteral(": %1 is no text").arg(it.key()));
                auto text = textValue(it.value().toString(), dir);
                if (!text.ok()) return Status::failure(where + QStringLiteral(": ") + text.error());
                st.bind(param.constData(), text.value());
            } else if (kNumberColumns.contains(it.key())) {
                if (!it.value().isDouble())
                    return Status::failure(where + QStringLiteral(": %1 is no number").arg(it.key()));
                st.bind(param.constData(), it.value().toDouble());
            } else if (it.key() != QLatin1String("Vorlage")) {
                return Status::failure(where + QStringLiteral(": unknown column %1").arg(it.key()));
            }
        }
        if (!st.run()) return Status::failure(where + QStringLiteral(": ") + st.error());
    }
    return success();
}

QStringList checkTemplates(Database& db) {
    QStringList problems;
    for (const QString& key : requiredTemplateKeys()) {
        Statement st = db.prepare(QStringLiteral("SELECT Prolog, BoxBreite, BoxHoehe FROM Vorlagen WHERE Vorlage = ?1"));
        st.bind(1, key);
        if (!st.step()) {
            problems << QStringLiteral("template %1 is missing").arg(key);
            continue;
        }
        if (key == QLatin1String("TextZuSVG")) continue;
        if (st.real("BoxBreite") <= 0 || st.real("BoxHoehe") <= 0)
            problems << QStringLiteral("template %1 has no box size").arg(key);
        // The documents refer to their symbols through xlink:href.
        if (!st.text("Prolog").contains(QLatin1String("xmlns:xlink=\"http://www.w3.org/1999/xlink\"")))
            problems << QStringLiteral("template %1 does not declare the xlink namespace").arg(key);
    }
    return problems;
}

} // namespace qw::datagen
