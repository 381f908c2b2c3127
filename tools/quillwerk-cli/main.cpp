/*
 * Commands enter one shared map by name during static initialisation; main then looks up the first
 * argument, hands the remaining ones to that command and returns its exit code. A missing or
 * unknown name lists the registered usages and returns 2.
 */
#include "Cli.h"

#include "common/Constants.h"
#include "writers/common/OwnFolders.h"

#include <QCoreApplication>

#include <map>
#include <string>

namespace qw::cli {
namespace {
// A function-local static is built on first use, so a registration from another source file finds
// the map whatever the initialisation order.
std::map<std::string, Command>& commands() {
    static std::map<std::string, Command> all;
    return all;
}
} // namespace

bool registerCommand(Command command) {
    // emplace keeps an existing entry, so a second command of the same name is dropped.
    commands().emplace(command.name, std::move(command));
    return true;
}

namespace {
const bool versionRegistered = registerCommand(
    {"version", "version", [](const QStringList&, QTextStream& out, QTextStream&) {
         out << ProgramVersion << " (" << PlatformName << ")\n";
         return 0;
     }});
} // namespace

} // namespace qw::cli

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);
    auto& all = qw::cli::commands();
    if (args.isEmpty() || all.find(args.first().toStdString()) == all.end()) {
        err << "usage: quillwerk-cli COMMAND ...\n";
        for (const auto& [name, c] : all) err << "  " << c.usage << "\n";
        return 2;
    }
    const auto& command = all.at(args.takeFirst().toStdString());
    const int rc = command.run(args, out, err);
    // As at the program's end: the writers' temporary folders go.
    qw::writers::removeOwnFolders();
    return rc;
}
