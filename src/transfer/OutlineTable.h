#pragma once

#include "common/LayoutTypes.h"
#include "common/Result.h"
#include "transfer/TransferSession.h"
#include "writers/WriterInput.h"

#include <QString>

#include <atomic>
#include <functional>
#include <vector>

namespace qw {
class TextMeasurer;
class UiPort;
} // namespace qw

namespace qw::store {
class Database;
}

namespace qw::transfer {

// The text cleaning of the data store: mode 0 plain, 1 markup.
using Bereiniger = writers::TextCleaner;

inline const QString StenoListeErstellen = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS mry.StenoListe (lfd_Nr INTEGER PRIMARY KEY AUTOINCREMENT, StenoKey TEXT, Anzahl "
    "INTEGER, WortID INTEGER, NeueID INTEGER, PdfID INTEGER, Breite INTEGER, BreiteN SINGLE, BreiteW SINGLE, "
    "Grundlinie BOOLEAN, Hilfslinie BOOLEAN, OhneLinie BOOLEAN, Strichstaerke SINGLE, Kurve COMPRESS BLOB, KurvePDF "
    "COMPRESS BLOB);");
// The in-memory table is named with its schema, so no table of that name in
// another attached file is touched.
inline const QString StenoListeEntfernen = QStringLiteral("DROP TABLE IF EXISTS mry.StenoListe;");

// How often each outline of the layout is used, its first use and its guide
// lines; page breaks and table-of-contents placeholders are left out. Stops
// after the paragraph in which the cancel flag is seen.
void Zaehlung_verwendeter_Stenogramme(SvgStenosAnzahlMap& Anzahl, const qw::StenogrammAbsaetze& Absaetze,
                                      const std::atomic<bool>& abbruch);

// The plain text of a layout key as step 7 measures it: up to its first
// "_##", "_" and "ÿ" as blanks (a no-break space stays), cleaned.
QString stichwortText(const QString& key, const Bereiniger& bereinigen);

// Step 7: the width of every counted outline's plain word in Arial 8 points.
void stichwortbreitenFestlegen(SvgStenosAnzahlMap& Anzahl, const TextMeasurer& measurer, const Bereiniger& bereinigen,
                               const std::function<bool()>& weiter);

// What step 8 writes.
struct TabellenEingabe {
    const SvgStenosAnzahlMap& anzahl;
    const WortKurvenCacheMap& kurven;
    bool pdf = false;          // OutputPdf: the PDF drawing with its text overlay, else " "
    Bereiniger bereinigen;
};

// The key of a row: the layout key with every double quote stored as "¯".
QString stenoKeyOf(const QString& layoutKey);

// Step 8: drops and creates mry.StenoListe and writes one row per counted
// outline. weiter is called after every row and says whether to go on; a
// cancel leaves the rows written so far.
Status stenoListeSchreiben(store::Database& db, const TabellenEingabe& in, const std::function<bool()>& weiter);

// Step 9: reads the rows in output order (first use for PDF, else most
// used first, ties by first use), writes NeueID 1, 2, ... back and returns
// the rows with their numbers.
Result<std::vector<TSVGStenoListeEintrag>> stenoListeNummerieren(store::Database& db, bool pdf,
                                                                 const std::function<void()>& gezaehlt);

// Step 8 in memory: the rows the table would give back, in the order they
// would be written (lfd_Nr 1, 2, ...). weiter as above.
Result<std::vector<TSVGStenoListeEintrag>> stenoListeBilden(const TabellenEingabe& in,
                                                           const std::function<bool()>& weiter);

// Step 9 in memory: a stable sort in the order of the table's query, then
// NeueID 1, 2, ...
void stenoListeNummerieren(std::vector<TSVGStenoListeEintrag>& rows, bool pdf, const std::function<void()>& gezaehlt);

// Every row of the table in ascending NeueID, as the writers read it.
Result<std::vector<TSVGStenoListeEintrag>> stenoListeZeilen(store::Database& db);

} // namespace qw::transfer
