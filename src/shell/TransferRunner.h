#pragma once

#include "transfer/Questions.h"

#include "common/UiPort.h"
#include "transfer/TransferMask.h"
#include "transfer/TransferSettings.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

namespace qw::shell {

class StoreAccess;

// The transfer as the transfer page drives it: the run, its hand-over
// state, the answers and the working caches.
class TransferRunner {
public:
    virtual ~TransferRunner();

    // The body of the transfer task, on the thread pool. Shows and hides
    // the two-bar panel, tests the cancel request and writes the outputs.
    virtual void TextUebertragen() = 0;
    // Set when the last run stopped for a question to the user.
    virtual bool HandOverMode() const = 0;
    // The word-search page's answer to the pending question, stored under
    // its position for the next run.
    virtual void antwortSpeichern(const QString& kuerzel, bool auswahlMerken) = 0;
    // Ends the hand-over of the question.
    virtual void fremdaufrufBeenden() = 0;
    // What the word-search page shows for the pending question.
    virtual transfer::FrageAnzeige frageAnzeige() const { return {}; }
    // Forgets the answers of an earlier transfer.
    virtual void FremdAufrufAntwortenLeeren() = 0;
    // The cache button: asks with the numbers of outline keys and built
    // outlines and, on yes, empties the working caches.
    virtual void CacheLeeren() = 0;
    // Empties the working caches and the remembered text without asking.
    virtual void ArbeitsCachesLeeren() = 0;
    // The settings the run works with, when it keeps its own.
    virtual transfer::TransferSettings* ownSettings() { return nullptr; }
};

// What a runner is made from.
struct TransferRunnerParts {
    UiPort& ui;
    transfer::TransferSettings& settings;
    transfer::TransferMask& mask;
    StoreAccess* store;           // may be null when no store is set
    std::atomic<bool>& abort;
    QString programFolder;
};

using TransferRunnerFactory = std::function<std::unique_ptr<TransferRunner>(const TransferRunnerParts&)>;

// The transfer the program runs; empty while none is built in.
TransferRunnerFactory defaultTransferFactory();

} // namespace qw::shell
