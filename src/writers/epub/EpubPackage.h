#pragma once

// The fixed documents of an EPUB book: "mimetype", the container file, the
// package file (content.opf), the NCX file, the navigation document, the
// cover page and the base of the stylesheet. Each document except
// "mimetype" is built as a list of items, saved as UTF-8 with byte-order
// mark, every item followed by LF.

#include "writers/WriterDocument.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace qw::writers::epub {

inline const QString NsOpf = QStringLiteral("http://www.idpf.org/2007/opf");
inline const QString NsDc = QStringLiteral("http://purl.org/dc/elements/1.1/");
inline const QString NsDcTerms = QStringLiteral("http://purl.org/dc/terms/");
inline const QString NsOps = QStringLiteral("http://www.idpf.org/2007/ops");
inline const QString NsXhtml = QStringLiteral("http://www.w3.org/1999/xhtml");
inline const QString NsNcx = QStringLiteral("http://www.daisy.org/z3986/2005/ncx/");
inline const QString NsSvg = QStringLiteral("http://www.w3.org/2000/svg");
inline const QString NsXlink = QStringLiteral("http://www.w3.org/1999/xlink");

// ` xmlns="…svg" xmlns:xlink="…xlink"`, carried by every svg element of a section.
QString svgNamespaces();

// The texts the documents show, cleaned for markup. Blank DocumentTitle and
// Author become "Ohne Titel" and "Ohne Autor" in the program-wide values.
struct BookTitles {
    QString title;      // before the first "/"
    QString subtitle;   // after it, further "/" as " - "
    QString ncxTitle;   // the whole title, "/" as " - "
    QString author;
    QString titleLine;  // "<title>title (author)</title>" of the XHTML heads
};
BookTitles bookTitles(WriterInput& in);

// "YYYY-MM-DDThh:mm:ssZ" of the time in UTC.
QString modificationStamp(const QDateTime& time);

QByteArray mimetype();
QString containerXml();

QString navHead();
QString navClose();
QString ncxHead(const BookTitles& t, const QString& identifier);
QString ncxClose();

// The metadata and the fixed manifest items up to section 1. `coverHasSvg`:
// the cover draws the logo.
QString opfHead(const BookTitles& t, const QString& version, const QString& stamp, const QString& identifier,
                bool coverHasSvg);
QString opfSectionItem(int n);
QString spineItem(int n);
QString opfClose(const QString& spine);

QString coverPage(const BookTitles& t, const QString& version, bool logo);

// The fixed rules in em, then the template's style rules with the footer
// size set and the point sizes turned into em.
QString stylesheetBase(const QString& stilZeichen);

// Items joined as the package documents are saved: each followed by LF.
QByteArray itemsAsUtf8BomLf(const QStringList& items);

} // namespace qw::writers::epub
