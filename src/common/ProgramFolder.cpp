#include "common/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace qw {

QString programFolder() {
    QString dir = QCoreApplication::applicationDirPath();
    if (dir.isEmpty()) dir = QDir::currentPath();
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    return dir;
}

} // namespace qw
