#pragma once

// What the run and layout commands share: their options, the store on the
// data folder and a transfer run to its end, questions answered by the mode.

#include "common/Result.h"
#include "support/doubles/ScriptedUi.h"
#include "common/Settings.h"
#include "store/DataStore.h"
#include "transfer/TransferRun.h"
#include "transfer/TransferSession.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <memory>

namespace qw::cli {

struct TransferOptions {
    QString file;
    int level = 1;
    QString format = QStringLiteral("A4_1SeiteH");
    bool svg = false, pdf = false, html = false, epub = false;
    QString out;
    QString mode = QStringLiteral("omit");
    int omission = -1;  // 0 "…", 1 "[_]", 2 "><"; -1: as the mask sets it for the mode
    QString data;
    QString title, author;
};

// Reads FILE and the options; outputFlags says whether --svg, --pdf,
// --html and --epub are accepted.
bool parseTransferOptions(const QStringList& args, TransferOptions& o, QTextStream& err, bool outputFlags = true);

// The store on the data folder, opened and loaded as at program start.
Result<std::unique_ptr<store::DataStore>> openStore(UiPort& ui, SettingsValues& settings, const QString& folder);

// The program folder or the folder of --data.
QString dataFolder(const TransferOptions& o);

struct TransferLauf {
    transfer::RunErgebnis result;  // of the last run, with its buffer; the files of every run
    int runs = 0;
};

// Runs the transfer of the options' text until it reaches its end: every
// question is answered with no abbreviation (remembered for the word) and
// the run restarted. --html and --epub together are two requests, one
// after the other, as with the program's two buttons. adjust may change the
// steps before the first run.
Result<TransferLauf> transferAusfuehren(const TransferOptions& o, store::DataStore& store, ScriptedUi& ui,
                                        transfer::TransferSession& session, const QString& outDir,
                                        const std::function<void(transfer::TransferStages&)>& adjust = {});

QString outcomeText(const transfer::RunErgebnis& r);

// Keeps a command's session and its last run's buffer until the process
// ends, which gives their memory back at once: freeing the caches of a long
// text node by node takes a quarter of a second.
void bisProzessende(std::unique_ptr<transfer::TransferSession> session, std::shared_ptr<transfer::RunBuffer> puffer);

} // namespace qw::cli
