#pragma once

#include "common/TaskOwner.h"
#include "transfer/TransferRun.h"

#include <functional>

namespace qw::transfer {

// Starts transfer runs as tasks, one at a time, and answers the output
// buttons of the transfer page (main thread). Its end cancels a running
// run (AbortRequested) and waits for it.
class TransferController {
public:
    TransferController(TransferSession& session, UiPort& ui, TransferMask& mask, RunLookups& lookups,
                       TransferStages stages, QString ausgabeOrdner);
    ~TransferController();

    // The five output buttons (and their touch twins): set the requested
    // format, forget the answers of an earlier transfer, read the mask and
    // start a run. A request while a run is active is refused (false).
    bool ButtonSVG_MTUEClick() { return request(TransferSettings::Ausgabe::Svg); }
    bool ButtonPDF_MTUEClick() { return request(TransferSettings::Ausgabe::Pdf); }
    bool ButtonEPUB_MTUEClick() { return request(TransferSettings::Ausgabe::Epub); }
    bool ButtonHTML_MTUEClick() { return request(TransferSettings::Ausgabe::Html); }
    bool ButtonUebertragen_MTUEClick() { return request(TransferSettings::Ausgabe::Vorschau); }

    // Starts the run again after a question was answered, with the output
    // flags, answers and settings as they are.
    bool fortsetzen();

    // The hand-over of a question to the word-search page. frageWartet: the
    // last run ended with a question (the completion watch then shows the
    // page). ButtonAuswahlKurztextClick stores the chosen code (may be empty)
    // under the question's position and starts the run again;
    // MaskeWortSuchen_FremdaufrufBeenden ends the hand-over and, with
    // weiter, starts the run again; frageAbbrechen is the word search's
    // cancel during a question: no new run. Each refuses (false) while a run
    // is active, the first also without a pending question.
    bool frageWartet() const;
    bool ButtonAuswahlKurztextClick(const QString& kuerzel, bool auswahlMerken);
    bool MaskeWortSuchen_FremdaufrufBeenden(bool weiter);
    bool frageAbbrechen();

    // The transfer mask's cache button: asks, then empties the transfer's
    // caches; refused while a run is active.
    bool CacheLeeren();

    // Whether the task in the transfer's slot has not completed yet.
    bool laeuft() const;
    // Waits for the current task and gives its outcome.
    RunErgebnis warten();

private:
    bool request(TransferSettings::Ausgabe a);
    bool startTask();

    TransferSession& m_session;
    UiPort& m_ui;
    TransferMask& m_mask;
    RunLookups& m_lookups;
    TransferStages m_stages;
    QString m_ausgabeOrdner;
    RunErgebnis m_ergebnis{RunEnde::Fertig};  // of the last run, written by its task
    TaskOwner m_task;  // the transfer's task slot; last, so it ends before the rest
};

} // namespace qw::transfer
