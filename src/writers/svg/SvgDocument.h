#pragma once

#include "writers/WriterDocument.h"

namespace qw::writers {

inline const QString SvgDateiName = QStringLiteral("Stenografie_TextZuSVG.svg");
// The SVG the user asks for: kept apart from the preview, which page
// switches and every later run replace, until the next SVG request.
inline const QString SvgAusgabeDateiName = QStringLiteral("Stenografie_SVG.svg");

// Writes the laid-out text as one SVG document: the transfer preview
// "Stenografie_TextZuSVG.svg" in the output folder, and, when the SVG was
// asked for (OutputSvg 1), first the same document as "Stenografie_SVG.svg",
// which is opened with the desktop. The template's
// prolog, one symbol per used outline, the body of SvgSeitenSchreiben. The
// files are replaced only at the very end; every earlier end leaves them in
// place. OutputSvg is 0 afterwards once the template was found.
WriterOutcome TextUebertragenSVG(const WriterDocument& doc, const WriterGlobals& werte);

} // namespace qw::writers
