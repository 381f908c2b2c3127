/*
 * Starts text transfers as a task, one at a time, and restarts a run that stopped for a question.
 * Each call that changes the session first refuses while a task is active, so none alters it under
 * a running transfer. A new request reads the mask and clears old answers, a restart keeps both,
 * and the two paths meet in startTask.
 */
#include "transfer/TransferController.h"

#include "transfer/CacheReset.h"
#include "transfer/Questions.h"
#include "transfer/TransferMask.h"

namespace qw::transfer {

TransferController::TransferController(TransferSession& session, UiPort& ui, TransferMask& mask, RunLookups& lookups,
                                       TransferStages stages, QString ausgabeOrdner)
    : m_session(session), m_ui(ui), m_mask(mask), m_lookups(lookups), m_stages(std::move(stages)),
      m_ausgabeOrdner(std::move(ausgabeOrdner)), m_task(m_session.AbortRequested) {
    m_task.reportTo(m_ui, QStringLiteral("TextUebertragen"));
}

TransferController::~TransferController() = default;

bool TransferController::laeuft() const { return !m_task.isFinished(); }

RunErgebnis TransferController::warten() {
    m_task.wait();
    return m_ergebnis;
}

bool TransferController::request(TransferSettings::Ausgabe a) {
    if (laeuft()) return false;
    m_session.settings.setzeAusgabe(a);
    m_session.FremdAufrufAntworten = FremdAufrufAntwortenMap();
    m_session.settings.MaskeTextUebertragen_auslesen(m_mask.state(), m_ui);
    return startTask();
}

bool TransferController::fortsetzen() {
    if (laeuft()) return false;
    m_session.AbortRequested = false;
    return startTask();
}

// The order matters: HandOverMode is read only once the task has finished.
bool TransferController::frageWartet() const { return !laeuft() && m_session.HandOverMode; }

bool TransferController::ButtonAuswahlKurztextClick(const QString& kuerzel, bool auswahlMerken) {
    if (!frageWartet()) return false;
    antwortSpeichern(m_session, kuerzel, auswahlMerken);
    return MaskeWortSuchen_FremdaufrufBeenden(true);
}

bool TransferController::MaskeWortSuchen_FremdaufrufBeenden(bool weiter) {
    if (laeuft()) return false;
    fremdaufrufBeenden(m_session);
    return weiter ? fortsetzen() : true;
}

bool TransferController::frageAbbrechen() {
    if (laeuft()) return false;
    // Stays set after the hand-over ends; fortsetzen or the planning of the next run clears it.
    m_session.AbortRequested = true;
    return MaskeWortSuchen_FremdaufrufBeenden(false);
}

bool TransferController::CacheLeeren() {
    if (laeuft()) return false;
    return transfer::CacheLeeren(m_session, m_ui);
}

// Callers must have checked laeuft(), since m_ergebnis is written here without a lock.
// TextUebertragen turns exceptions from its stages into an outcome itself; the preset covers those
// thrown outside its try block, for instance in abschluss.
bool TransferController::startTask() {
    // A run that ends by an exception reads as an error.
    m_ergebnis = RunErgebnis{RunEnde::Fehler};
    m_task.start([this] {
        m_ergebnis = TextUebertragen(TransferRunDeps{m_session, m_ui, m_mask, m_lookups, m_stages, {}, m_ausgabeOrdner});
    });
    return true;
}

} // namespace qw::transfer
