#pragma once

#include "common/Result.h"
#include "store/Database.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVector>

namespace qw::store {

// The grouping fields of the statistics, by their item index in the popup
// boxes; any other index ("<leer>") chooses nothing.
enum class StatistikFeld { System = 0, Sprache = 1, Land = 2, Region = 3 };

// The fields of the grid columns: one to four different fields without gaps,
// in the order chosen.
QVector<StatistikFeld> statistikFelder(int Feld1, int Feld2, int Feld3, int Feld4);
QString feldName(StatistikFeld f);

// The statement of the grid, built only from fixed texts; its groups are
// ordered by the chosen fields.
QString statistikSql(const QVector<StatistikFeld>& felder, bool haupt);

struct Statistik {
    QString wortZeile;       // the headword line
    QString kuerzelZeile;    // the abbreviation line
    QStringList spalten;     // grid headers; empty rows: "Keine Einträge vorhanden."
    QVector<QStringList> zeilen;
    bool keineEintraege() const { return zeilen.isEmpty(); }
};

// Counts and groups of the main ("Haupt") or the user dictionary. Numbers
// are grouped as the locale groups them.
Result<Statistik> MaskeWoerterbuch_StatistikNeu(Database& db, int Feld1, int Feld2, int Feld3, int Feld4, bool haupt,
                                                const QLocale& locale = QLocale());

} // namespace qw::store
