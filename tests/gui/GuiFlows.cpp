// The scenarios of the real window on the X display given by DISPLAY, as
// GoogleTest tests. Usage: gui_flows [GoogleTest flags] [--out FOLDER]

#include "GuiDriver.h"
#include "shell/Desktop.h"

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // As the program entry sets it up: style and German texts.
    qw::shell::setUpApplication(app);
    const QStringList args = QCoreApplication::arguments();
    const qsizetype outAt = args.indexOf(QStringLiteral("--out"));
    qw::gui::setScreenshotFolder(outAt > 0 && outAt + 1 < args.size() ? args[outAt + 1] : QStringLiteral("gui-screens"));
    return RUN_ALL_TESTS();
}
