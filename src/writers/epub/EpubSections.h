#pragma once

// The frame of a section file of the EPUB book: the head (XHTML head with
// title and stylesheet, then an invisible SVG element whose definitions
// hold the guide-line symbols; the writer adds the outline symbols the
// section uses) and the tail (closes the definitions and puts the section
// body into the main division). The list is saved with CR LF after each item.

#include <QString>
#include <QStringList>

namespace qw::writers::epub {

// `titleLine`: the "<title>…</title>" of the book's XHTML heads.
void SectorDateiProlog(QStringList& sectionLines, const QString& titleLine, const QString& version);
void SectorDateiEnde(QStringList& sectionLines, const QString& body);

// "section" + n + ".xhtml".
QString sectionFileName(int n);

} // namespace qw::writers::epub
