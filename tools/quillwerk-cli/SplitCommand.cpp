// quillwerk-cli split FILE: the parts of a text file, one row per part.

#include "Cli.h"

#include "support/doubles/ScriptedUi.h"
#include "transfer/SplitListing.h"
#include "transfer/TextFiles.h"
#include "transfer/TextSplitter.h"

namespace qw::cli {
namespace {

int split(const QStringList& args, QTextStream& out, QTextStream& err) {
    // Exactly one argument is accepted: none or a second one ends with code 2, an unreadable file
    // with 1.
    if (args.size() != 1) {
        err << "usage: quillwerk-cli split FILE\n";
        return 2;
    }
    auto text = transfer::leseTextdatei(args.first());
    if (!text) {
        err << text.error() << "\n";
        return 1;
    }
    ScriptedUi ui;
    transfer::SplitZustand state;
    transfer::SplitUmgebung env;
    env.ui = &ui;
    const auto parts = transfer::TextZerlegen(transfer::memoZeilen(text.value()), QStringLiteral("deu"),
                                              QStringLiteral("deu"), state, env);
    out << transfer::splitListing(parts);
    // Texts the splitter raised as dialogs go to err, so that the listing on out stays free of
    // them; they leave the exit code at 0.
    for (const QString& t : ui.dialogTexts()) err << t << "\n";
    return 0;
}

const bool registered = registerCommand({"split", "split FILE", split});

} // namespace
} // namespace qw::cli
