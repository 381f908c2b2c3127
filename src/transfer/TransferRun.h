#pragma once

#include "common/Result.h"
#include "transfer/RunProgress.h"
#include "transfer/TransferSession.h"

#include <QString>
#include <QStringList>

#include <functional>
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
    // The longest word chain step 3 tries, in parts (the setting's default
    // unless the data says otherwise).
    virtual int wortVerbindungen();
};

// What a run decided at its start, after the mask was read and checked;
// nothing changes it while the run goes on.
struct RunPlan {
    TransferSettings settings;                      // the settings as the checks left them
    QString text;                                   // the text to transfer
    TransferSession::SchrittEinstellungen schritt;  // the settings steps 1 to 5 read besides text and level
    int stufe = 0;                                  // the run's level
    bool ergebnisseUebernehmen = false;             // equal to the last completed run: steps 1 to 5 are skipped
    QString ausgabeOrdner;                          // where the writers put their files
    // The page template of the format; without a row vorlageGefunden is
    // false, and vorlageFehler holds the store's error if the look-up failed.
    VorlageZeile vorlage;
    bool vorlageGefunden = false;
    QString vorlageFehler;
};

// What one run hands from step to step, for the steps and the writers: the
// plan, and the session as the working buffer the steps change.
struct RunContext {
    const RunPlan& plan;
    TransferSession& session;
    TransferSettings& settings;  // the session's settings; layout and writers change some
    UiPort& ui;
    TransferMask& mask;
    RunProgress& progress;
    const QString& ausgabeOrdner;
    const VorlageZeile& vorlage;  // the plan's page template
    int AbsatzAnzahl = -1;        // index of the last paragraph
    bool beendet = false;         // the shell shut down while the run waited for it

    bool aborted() const { return session.AbortRequested.load(); }
    // Runs fn on the main thread and waits for it. When the shell shuts
    // down, fn may not have run: the run is cancelled and false returned.
    bool onMain(const std::function<void()>& fn);
};

// A step of the run: its work on the context. A failure ends the run with
// its message; a step that needs the user (a question) sets the cancel flag.
using StageFn = std::function<Status(RunContext&)>;
using CountFn = std::function<int(const RunContext&)>;

// The bodies of the steps after the splitting and of the writers; an empty
// one has nothing to do. A writer names what it did not write in the
// session's fehlendeAusgaben, which fails the run at its end.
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
};

// How a run ended.
enum class RunEnde {
    Fertig,            // reached its end; text and level remembered
    SpracheUngueltig,  // a language is not in the list
    Abgebrochen,       // cancel, or a question to the user
    OhneVorlage,       // no template row for the page format
    Fehler,            // an error or an output not written, shown as "TextUebertragen:" and its message
};

struct RunErgebnis {
    RunEnde ende = RunEnde::Fehler;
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

// The transfer run: the checks that make its plan, then its stages in
// order, each once, until one ends it. Every way out hides the progress
// panel once; only a run that reaches its end remembers its text and level.
RunErgebnis TextUebertragen(const TransferRunDeps& deps);

// Whether the shorthand system number is one the run can work with.
bool stenoSystemGueltig(int nr);

// The failure of a run whose outputs asked for were not written.
QString nichtGeschriebenText(const QStringList& ausgaben);

} // namespace qw::transfer
