#pragma once

#include "common/Result.h"
#include "transfer/RunProgress.h"
#include "transfer/TransferSession.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace qw {
class UiPort;
}

namespace qw::transfer {

class TransferMask;

// The columns of a page template that the run reads.
struct VorlageZeile {
    QString Vorlage;
    double BoxBreite = 0;
    double BoxHoehe = 0;
    double Zeile1Y = 0;
};

// What the run needs of the data store.
class TransferData {
public:
    virtual ~TransferData();
    // Whether the code is a key of the language list.
    virtual bool istSprache(const QString& code) = 0;
    // The template row of a page-format key; none when the table has none.
    virtual Result<std::optional<VorlageZeile>> vorlage(const QString& key) = 0;
};

// What one run hands from step to step, for the steps and the writers.
struct RunContext {
    TransferSession& session;
    TransferSettings& settings;
    UiPort& ui;
    TransferMask& mask;
    TransferData& data;
    RunProgress& progress;
    QString ausgabeOrdner;        // where the writers put their files
    QString sprache1, sprache2;   // the run's languages
    int AbsatzAnzahl = -1;        // index of the last paragraph
    VorlageZeile vorlage;         // the page template of the run

    bool aborted() const { return session.AbortRequested.load(); }
    // Runs fn on the main thread and waits for it; a shutdown stops the run.
    void onMain(const std::function<void()>& fn) const;
};

// A step of the run: its work on the context. A failure ends the run with
// its message; a step that needs the user (a question) sets the cancel flag.
using StageFn = std::function<Status(RunContext&)>;
using CountFn = std::function<int(const RunContext&)>;

// The steps after the splitting and the writers. A step that is not there
// yet ends the run quietly before it.
struct TransferStages {
    // Held while steps 2 and 3 look up the dictionaries; may be empty.
    std::function<std::shared_ptr<void>()> nachschlagen;
    StageFn abkuerzungenWaehlen;      // step 2: an abbreviation for every part
    StageFn kettenUndVerbinden;       // step 3: word chains, joining a token's parts, use counts
    StageFn textbreiten;              // step 4: plain-word widths
    StageFn kurvenBauen;              // step 5: outlines into WortKurvenCache
    StageFn zeilenLayout;             // step 6: lines and pages
    StageFn verwendungZaehlen;        // use counts of the placed outlines
    CountFn verwendeteStenogramme;    // their number: the maximum of steps 7 and 8
    StageFn stichwortbreiten;         // step 7
    StageFn stenoListeTabelle;        // step 8: the table of used outlines
    CountFn tabellenZeilen;           // rows read back: the maximum of step 9
    StageFn nummerieren;              // step 9
    StageFn svgSchreiben;             // writers; each clears its own output flag
    StageFn htmlSchreiben;
    StageFn pdfSchreiben;
    StageFn epubSchreiben;
    StageFn tabelleEntfernen;         // at the normal end
};

// How a run ended.
enum class RunEnde {
    Fertig,            // reached its end; text and level remembered
    SpracheUngueltig,  // a language is not in the list
    Abgebrochen,       // cancel, a question to the user, or a writer that gave up
    OhneVorlage,       // no template row for the page format
    SchrittFehlt,      // a stage the caller left out: ended after the stages before it
    Fehler,            // an error, shown as "TextUebertragen:" and its message
};

struct RunErgebnis {
    RunEnde ende = RunEnde::Fehler;
    QString fehlenderSchritt;  // with SchrittFehlt: the first step missing
};

struct TransferRunDeps {
    TransferSession& session;
    UiPort& ui;
    TransferMask& mask;
    TransferData& data;
    const TransferStages& stages;
    std::function<qint64()> clockMs;  // empty: a steady clock
    QString ausgabeOrdner;
};

// The transfer run: checks, the nine steps and the writers. Every way out
// hides the progress panel once; only a run that reaches its end remembers
// its text and level.
RunErgebnis TextUebertragen(const TransferRunDeps& deps);

// Whether the shorthand system number is one the run can work with.
bool stenoSystemGueltig(int nr);

} // namespace qw::transfer
