/*
 * Sets up the Qt application, shows the main window and returns the event loop's exit code.
 */
#include "shell/Desktop.h"
#include "shell/MainWindow.h"

#include <QApplication>

int main(int argc, char** argv) {
    qw::shell::reportUnexpectedEnds();
    qw::shell::prepareDesktopProcess();
    // Qt needs this attribute set before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillwerk"));
    qw::shell::setUpApplication(app);
    qw::shell::MainWindow window(qw::shell::defaultAppContext());
    window.show();
    return app.exec();
}
