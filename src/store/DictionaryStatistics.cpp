#include "store/DictionaryStatistics.h"

#include "store/RowReading.h"

namespace qw::store {

namespace {

QString selectExpression(StatistikFeld f) {
    switch (f) {
    case StatistikFeld::System: return QStringLiteral("StenoSysKurz AS System");
    case StatistikFeld::Sprache: return QStringLiteral("Sprache AS Sprache");
    case StatistikFeld::Land: return QStringLiteral("CASE Land WHEN ' ' THEN '---' ELSE Land END AS Land");
    case StatistikFeld::Region: return QStringLiteral("CASE Region WHEN ' ' THEN '---' ELSE Region END AS Region");
    }
    return {};
}

qint64 countOf(Database& db, const QString& sql) {
    Statement st = db.prepare(sql);
    if (!st.step()) throw Failure(st.succeeded() ? QStringLiteral("Keine Zeile") : st.error());
    return wholeNumber(st, "n");
}

} // namespace

QVector<StatistikFeld> statistikFelder(int Feld1, int Feld2, int Feld3, int Feld4) {
    QVector<StatistikFeld> out;
    for (const int f : {Feld1, Feld2, Feld3, Feld4}) {
        if (f < 0 || f > 3) continue;
        const auto feld = StatistikFeld(f);
        if (!out.contains(feld)) out.push_back(feld);
    }
    return out;
}

QString feldName(StatistikFeld f) {
    switch (f) {
    case StatistikFeld::System: return QStringLiteral("System");
    case StatistikFeld::Sprache: return QStringLiteral("Sprache");
    case StatistikFeld::Land: return QStringLiteral("Land");
    case StatistikFeld::Region: return QStringLiteral("Region");
    }
    return {};
}

QString statistikSql(const QVector<StatistikFeld>& felder, bool haupt) {
    const QString table = haupt ? QStringLiteral("WBKuerzel") : QStringLiteral("cuWBKuerzel");
    QString sql = QStringLiteral("SELECT ");
    QStringList names;
    for (const StatistikFeld f : felder) {
        sql += selectExpression(f) + QStringLiteral(", ");
        names << feldName(f);
    }
    sql += QStringLiteral("count(*) FILTER (WHERE Stufe1 = -1) AS Stufe1, "
                          "count(*) FILTER (WHERE Stufe2 = -1) AS Stufe2, "
                          "count(*) FILTER (WHERE Stufe3 = -1) AS Stufe3 ");
    sql += QStringLiteral("FROM %1 JOIN StSystem ON %1.lfd_Nr_System = StSystem.lfd_Nr ").arg(table);
    if (felder.contains(StatistikFeld::Sprache)) sql += QStringLiteral("WHERE Sprache <> 'zxx' ");
    if (!names.isEmpty()) {
        sql += QStringLiteral("GROUP BY ") + names.join(QStringLiteral(", "));
        sql += QStringLiteral(" ORDER BY ") + names.join(QStringLiteral(", "));
    }
    return sql;
}

Result<Statistik> MaskeWoerterbuch_StatistikNeu(Database& db, int Feld1, int Feld2, int Feld3, int Feld4, bool haupt,
                                                const QLocale& locale) {
    Statistik s;
    try {
        const QString table = haupt ? QStringLiteral("WBKuerzel") : QStringLiteral("cuWBKuerzel");
        const qint64 words = countOf(db, haupt ? QStringLiteral("SELECT count(*) AS n FROM WB")
                                               : QStringLiteral("SELECT count(*) AS n FROM cuWB"));
        if (haupt) {
            Statement v = db.prepare(QStringLiteral("SELECT DatenbankVersion, Umfang FROM WBVersion"));
            if (v.step())
                s.wortZeile = QStringLiteral("Version: ") + v.text("DatenbankVersion") + QStringLiteral(" (") +
                              v.text("Umfang") + QStringLiteral(")");
            else if (!v.succeeded())
                throw Failure(v.error());
            s.wortZeile += QStringLiteral(",  Stichwörter: ") + locale.toString(words);
        } else {
            s.wortZeile = QStringLiteral("Anzahl der Stichwörter: ") + locale.toString(words);
        }
        const qint64 rows = countOf(db, QStringLiteral("SELECT count(*) AS n FROM ") + table);
        s.kuerzelZeile = QStringLiteral("Anzahl der Stenogramme/Kürzel: ") + locale.toString(rows);
        if (!haupt && rows != 0) {
            Statement m = db.prepare(QStringLiteral("SELECT max(Aenderung) AS m FROM cuWBKuerzel"));
            if (m.step()) s.kuerzelZeile += QStringLiteral(",  Stand: ") + m.text("m").left(10);
            else if (!m.succeeded()) throw Failure(m.error());
        }

        const QVector<StatistikFeld> felder = statistikFelder(Feld1, Feld2, Feld3, Feld4);
        Statement st = db.prepare(statistikSql(felder, haupt));
        while (st.step()) {
            QStringList row;
            for (int c = 0; c < felder.size() + 3; ++c) row << (st.isNull(c) ? QString() : st.text(c));
            s.zeilen.push_back(row);
        }
        if (!st.succeeded()) throw Failure(st.error());
        if (s.zeilen.isEmpty()) {
            s.spalten << QStringLiteral("Keine Einträge vorhanden.");
        } else {
            for (const StatistikFeld f : felder) s.spalten << feldName(f);
            s.spalten << QStringLiteral("Stufe 1") << QStringLiteral("Stufe 2") << QStringLiteral("Stufe 3");
        }
    } catch (const Failure& f) {
        return Result<Statistik>::failure(f.message());
    }
    return s;
}

} // namespace qw::store
