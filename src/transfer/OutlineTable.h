#pragma once

#include "common/LayoutTypes.h"
#include "common/Result.h"
#include "transfer/RunBuffer.h"
#include "transfer/TransferSession.h"
#include "writers/WriterDocument.h"

#include <QString>

#include <atomic>
#include <functional>
#include <vector>

namespace qw {
class TextMeasurer;
class UiPort;
} // namespace qw

namespace qw::transfer {

// The text cleaning of the data store: mode 0 plain, 1 markup.
using Bereiniger = writers::TextCleaner;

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

// Step 8: one row of the used-outline list per counted outline, in the
// order of the counts (lfd_Nr 1, 2, ...). weiter is called after every row
// and says whether to go on; a cancel keeps the rows made so far.
Result<std::vector<TSVGStenoListeEintrag>> stenoListeBilden(const TabellenEingabe& in,
                                                           const std::function<bool()>& weiter);

// Step 9: the output order, then NeueID 1, 2, ... PDF output takes the
// outlines by first use, the others the most used first, ties by first
// use; rows made earlier come first among equals.
void stenoListeNummerieren(std::vector<TSVGStenoListeEintrag>& rows, bool pdf, const std::function<void()>& gezaehlt);

} // namespace qw::transfer
