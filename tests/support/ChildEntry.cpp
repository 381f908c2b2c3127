#include "support/ChildEntry.h"

#include <QMap>

#include <cstdio>
#include <cstring>

namespace qw::test {
namespace {

QMap<QString, std::function<int(const QStringList&)>>& entries() {
    static QMap<QString, std::function<int(const QStringList&)>> map;
    return map;
}

} // namespace

ChildEntry::ChildEntry(const char* name, std::function<int(const QStringList&)> run) {
    entries().insert(QString::fromUtf8(name), std::move(run));
}

QStringList childArguments(const char* name, const QStringList& args) {
    return QStringList{QStringLiteral("--child"), QString::fromUtf8(name)} + args;
}

std::optional<int> runChildEntry(int argc, char** argv) {
    if (argc < 3 || std::strcmp(argv[1], "--child") != 0) return std::nullopt;
    const QString name = QString::fromLocal8Bit(argv[2]);
    const auto it = entries().constFind(name);
    if (it == entries().constEnd()) {
        std::fprintf(stderr, "no child entry %s\n", argv[2]);
        return 2;
    }
    QStringList args;
    for (int i = 3; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    return (*it)(args);
}

} // namespace qw::test
