#pragma once

// A developer tool: runs the core headless with the scripted UI.
// Each subcommand lives in a file of its own and registers itself here.

#include <QStringList>
#include <QTextStream>

#include <functional>

namespace qw::cli {

struct Command {
    const char* name;
    const char* usage;
    // Arguments after the subcommand's name; returns the exit code.
    std::function<int(const QStringList& args, QTextStream& out, QTextStream& err)> run;
};

// Adds a subcommand; used through a static registrar in its file.
bool registerCommand(Command command);

} // namespace qw::cli
