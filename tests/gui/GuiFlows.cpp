// Runs one scenario of the real window on the X display given by DISPLAY.
// Usage: gui_flows SCENARIO --out FOLDER

#include "GuiDriver.h"
#include "shell/Desktop.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <map>
#include <string>

namespace qw::gui {

static std::map<std::string, Scenario>& scenarios() {
    static std::map<std::string, Scenario> all;
    return all;
}

bool registerScenario(const char* name, Scenario body) {
    scenarios()[name] = std::move(body);
    return true;
}

} // namespace qw::gui

int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // As the program entry sets it up: style and German texts.
    qw::shell::setUpApplication(app);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2 || !qw::gui::scenarios().count(args[1].toStdString())) {
        std::fprintf(stderr, "usage: gui_flows SCENARIO [--out FOLDER]; scenarios:");
        for (const auto& [name, body] : qw::gui::scenarios()) std::fprintf(stderr, " %s", name.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    const qsizetype outAt = args.indexOf(QStringLiteral("--out"));
    const QString out = outAt > 0 && outAt + 1 < args.size() ? args[outAt + 1] : QStringLiteral("gui-screens");
    QDir().mkpath(out);
    const int status = qw::gui::scenarios()[args[1].toStdString()](out);
    std::fprintf(status == 0 ? stdout : stderr, "gui_flows %s: %s\n", qPrintable(args[1]),
                 status == 0 ? "passed" : "FAILED");
    return status;
}
