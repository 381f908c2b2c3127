#pragma once

#include "transfer/Questions.h"

#include <QObject>

#include <atomic>
#include <functional>

namespace qw {
class UiPort;
}

namespace qw::shell {

class TaskSlots;
class TransferRunner;

// What the hand-over asks of the window.
struct QuestionHandOverHost {
    // The transfer; null while none is built in.
    std::function<TransferRunner*()> runner;
    // The pages the hand-over goes to and comes back from.
    std::function<void()> PanelWortSuchenZeigen;
    std::function<void()> PanelTextUebertragenZeigen;
    // The header's menu button and the side menu, locked while a question waits.
    std::function<void(bool enabled)> menusEnabled;
    // The header's fill back to the theme's blue.
    std::function<void()> headerBlue;
    // The common cancel request.
    std::function<std::atomic<bool>&()> AbortRequested;
};

// The hand-over of the transfer's questions (Fremdaufruf): a run that
// stopped for a question shows the word-search page with the menus locked;
// an answer is stored under the question's place and the run starts again;
// the end of a hand-over brings back the transfer page.
class QuestionHandOver : public QObject {
    Q_OBJECT
public:
    QuestionHandOver(QObject* parent, UiPort& ui, TaskSlots& tasks, QuestionHandOverHost host);

    // A question waits for its answer; what the page shows for it.
    bool HandOverMode() const;
    transfer::FrageAnzeige frageAnzeige() const;
    // The run's poll found it stopped for a question.
    void transferHandOver();
    // The chosen code is stored for the question's position and the
    // transfer runs again; FremdaufrufBeenden goes back to the transfer page
    // and, with weiter, runs the transfer again with the settings and output
    // request of its first start. Both do nothing while a run is active.
    void ButtonAuswahlKurztextClick(const QString& kuerzel, bool auswahlMerken);
    void MaskeWortSuchen_FremdaufrufBeenden(bool weiter);

private:
    UiPort& m_ui;
    TaskSlots& m_tasks;
    QuestionHandOverHost m_host;
};

} // namespace qw::shell
