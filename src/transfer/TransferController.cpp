#include "transfer/TransferController.h"

#include "transfer/CacheReset.h"
#include "transfer/Questions.h"
#include "transfer/TransferMask.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace qw::transfer {

TransferController::TransferController(TransferSession& session, UiPort& ui, TransferMask& mask, TransferData& data,
                                       TransferStages stages, QString ausgabeOrdner)
    : m_session(session), m_ui(ui), m_mask(mask), m_data(data), m_stages(std::move(stages)),
      m_ausgabeOrdner(std::move(ausgabeOrdner)) {}

TransferController::~TransferController() {
    if (m_task.isValid()) {
        m_session.AbortRequested = true;
        m_task.waitForFinished();
    }
}

bool TransferController::laeuft() const { return m_task.isValid() && !m_task.isFinished(); }

RunErgebnis TransferController::warten() {
    if (!m_task.isValid()) return RunErgebnis{RunEnde::Fertig};
    m_task.waitForFinished();
    return m_task.result();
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
    m_session.AbortRequested = true;
    return MaskeWortSuchen_FremdaufrufBeenden(false);
}

bool TransferController::CacheLeeren() {
    if (laeuft()) return false;
    return transfer::CacheLeeren(m_session, m_ui);
}

bool TransferController::startTask() {
    m_task = QtConcurrent::run(QThreadPool::globalInstance(), [this] {
        return TextUebertragen(TransferRunDeps{m_session, m_ui, m_mask, m_data, m_stages, {}, m_ausgabeOrdner});
    });
    return true;
}

} // namespace qw::transfer
