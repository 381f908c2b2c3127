#pragma once

#include "common/Result.h"

#include <QString>

namespace qw::writers {

// The temporary folders the writers work in. Each is made under a name of
// its own, so that nothing put in its place beforehand is used; a folder is
// removed only while it is a real folder, and a link inside it is removed as
// a link, never followed.

// What a path names, without following a link.
enum class FolderKind { None, Plain, Other };  // Other: a link, a file, a device ...
FolderKind folderKind(const QString& path);

// Makes a new, empty folder in folder named prefix, "-" and six characters
// no folder there has, and remembers it for removeOwnFolders.
Result<QString> makeOwnFolder(const QString& folder, const QString& prefix);

// Removes the folders makeOwnFolder made in folder (in every folder when it
// is empty) that are still real folders, and forgets them.
void removeOwnFolders(const QString& folder = QString());

// Removes a real folder with everything in it; anything else is left alone
// (false).
bool removeFolderTree(const QString& path);

} // namespace qw::writers
