#include "writers/common/OwnFolders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <mutex>

namespace qw::writers {
namespace {

std::mutex g_mutex;     // guards g_folders
QStringList g_folders;  // the folders made, as absolute paths

bool isLink(const QFileInfo& fi) { return fi.isSymLink() || fi.isJunction(); }

// Everything in a real folder, then the folder; a link is removed, not entered.
bool removeContents(const QString& dir) {
    bool ok = true;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo fi(path);
        if (fi.isJunction())
            ok = QDir().rmdir(path) && ok;
        else if (isLink(fi) || !fi.isDir())
            ok = QFile::remove(path) && ok;
        else
            ok = removeContents(path) && ok;
    }
    return QDir().rmdir(dir) && ok;
}

} // namespace

FolderKind folderKind(const QString& path) {
    const QFileInfo fi(path);
    if (isLink(fi)) return FolderKind::Other;
    if (!fi.exists()) return FolderKind::None;
    return fi.isDir() ? FolderKind::Plain : FolderKind::Other;
}

Result<QString> makeOwnFolder(const QString& folder, const QString& prefix) {
    QTemporaryDir made(QDir(folder).filePath(prefix + QStringLiteral("-XXXXXX")));
    if (!made.isValid()) return Result<QString>::failure(made.errorString());
    made.setAutoRemove(false);
    const QString path = QDir::cleanPath(QFileInfo(made.path()).absoluteFilePath());
    std::lock_guard lock(g_mutex);
    g_folders << path;
    return path;
}

void removeOwnFolders(const QString& folder) {
    const QString in = folder.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QStringList gone;
    {
        std::lock_guard lock(g_mutex);
        for (const QString& f : std::as_const(g_folders))
            if (in.isEmpty() || QFileInfo(f).absolutePath() == in) gone << f;
        for (const QString& f : std::as_const(gone)) g_folders.removeAll(f);
    }
    for (const QString& f : std::as_const(gone)) removeFolderTree(f);
}

bool removeFolderTree(const QString& path) {
    if (folderKind(path) != FolderKind::Plain) return false;
    return removeContents(path);
}

} // namespace qw::writers
