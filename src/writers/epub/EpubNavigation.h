#pragma once

// The headings of the book in its three tables of contents: the NCX
// navigation map, the navigation document and the in-text table at every
// placeholder. Entries of the two navigation files are left open and closed
// by the next entry of their level, so nested levels nest in both files.

#include "writers/WriterDocument.h"
#include "writers/html/HeadingTree.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace qw::writers::epub {

// Appends one entry to the NCX list and one to the navigation list; the
// play order counter rises by one, the first-entry flag is cleared.
void GliederungInContentTocNcx(const WriterInput& in, int number, const QString& caption,
                               const QHash<int, int>& sections, QStringList& ncx, QStringList& nav, int& playOrder,
                               bool& firstEntry);

// Appends one row of the in-text table of contents to the section body.
void InhaltsverzeichnisInEpub(const WriterInput& in, int depth, int number, const QString& caption,
                              const QHash<int, int>& sections, QString& body, int zoom);

// The whole navigation walk: every heading's entries, the nested levels
// opened and closed. The play order counter starts at 3.
void navigationEntries(const WriterInput& in, const HeadingTree& tree, QStringList& ncx, QStringList& nav);

// The in-text table of contents; `anchorId` names its own start mark,
// which must be unique in its section file. Empty without headings.
QString epubContentsBlock(const WriterInput& in, const HeadingTree& tree, int zoom, const QString& anchorId);

} // namespace qw::writers::epub
