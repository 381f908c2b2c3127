#pragma once

#include "writers/WriterDocument.h"

namespace qw::writers {

inline const QString HtmlVorschauDatei = QStringLiteral("Stenografie_HTM.htm");

// Writes the laid-out text as one reflowing HTML page, "Stenografie_HTM.htm"
// in the output folder: its own style sheet, an invisible SVG element that
// defines every used outline once, one block per laid-out line of word
// boxes, the table of contents at every placeholder, the logo and the credit
// line. The page is saved only at the very end and then opened with the
// desktop unless HtmlNichtOeffnen; OutputHtml is 0 afterwards in every case.
WriterOutcome TextUebertragenHTML(const WriterDocument& doc, const WriterGlobals& werte);

// The style text of a template's Stil_Zeichen: every "]]></style>"
// removed, then what follows the first "CDATA[" (without one, the text from
// its sixth character on).
QString templateStyleRules(const QString& stilZeichen);

} // namespace qw::writers
