/*
 * Steers the window while a transfer waits for an answer: it opens the word-search page with the
 * menus locked, then hands the answer to the runner and restarts the transfer. The host is asked
 * for the runner on each call, and a null runner counts as no question.
 */
#include "shell/QuestionHandOver.h"

#include "common/UiPort.h"
#include "shell/TaskSlots.h"
#include "shell/TransferRunner.h"

namespace qw::shell {

QuestionHandOver::QuestionHandOver(QObject* parent, UiPort& ui, TaskSlots& tasks, QuestionHandOverHost host)
    : QObject(parent), m_ui(ui), m_tasks(tasks), m_host(std::move(host)) {}

bool QuestionHandOver::HandOverMode() const {
    const TransferRunner* r = m_host.runner();
    return r && r->HandOverMode();
}

transfer::FrageAnzeige QuestionHandOver::frageAnzeige() const {
    const TransferRunner* r = m_host.runner();
    return r ? r->frageAnzeige() : transfer::FrageAnzeige{};
}

void QuestionHandOver::transferHandOver() {
    m_host.menusEnabled(false);
    m_host.PanelWortSuchenZeigen();
}

void QuestionHandOver::ButtonAuswahlKurztextClick(const QString& kuerzel, bool auswahlMerken) {
    guarded(m_ui, QStringLiteral("ButtonAuswahlKurztextClick"), [&] {
        TransferRunner* r = m_host.runner();
        if (!r || m_tasks.transferRunning() || !r->HandOverMode()) return;
        // The answer is stored while the hand-over is still open; ending it with true then starts
        // the next run.
        r->antwortSpeichern(kuerzel, auswahlMerken);
        MaskeWortSuchen_FremdaufrufBeenden(true);
    });
}

void QuestionHandOver::MaskeWortSuchen_FremdaufrufBeenden(bool weiter) {
    guarded(m_ui, QStringLiteral("MWS_FremdaufrufBeenden"), [&] {
        TransferRunner* r = m_host.runner();
        if (!r || m_tasks.transferRunning()) return;
        r->fremdaufrufBeenden();
        m_host.headerBlue();
        m_host.menusEnabled(true);
        m_host.PanelTextUebertragenZeigen();
        if (!weiter) return;
        // A cancel request left from before would otherwise still be set when the new run starts.
        m_host.AbortRequested() = false;
        m_tasks.startTransfer([r] { r->TextUebertragen(); });
    });
}

} // namespace qw::shell
