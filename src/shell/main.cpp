#include "shell/MainWindow.h"

#include <QApplication>

int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillwerk"));
    QApplication::setStyle(QStringLiteral("Fusion"));
    qw::shell::MainWindow window(qw::shell::defaultAppContext());
    window.show();
    return app.exec();
}
