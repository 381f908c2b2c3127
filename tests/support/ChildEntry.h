#pragma once

#include <QStringList>

#include <functional>
#include <optional>

// A test program started as the child of one of its own tests: with
// "--child NAME ARGS..." it runs the entry registered under NAME with ARGS
// instead of the tests, and exits with the entry's code.
//
//     const qw::test::ChildEntry paused("paused-save", [](const QStringList& args) { ...; return 0; });
//     SpawnedChild child(QCoreApplication::applicationFilePath(), qw::test::childArguments("paused-save", {...}));
namespace qw::test {

class ChildEntry {
public:
    ChildEntry(const char* name, std::function<int(const QStringList& args)> run);
};

// The arguments that start a test program as the child named.
QStringList childArguments(const char* name, const QStringList& args = {});

// The exit code of the entry that argv names; none when argv names none
// (the program then runs its tests). An unknown name gives 2.
std::optional<int> runChildEntry(int argc, char** argv);

} // namespace qw::test
