#pragma once

#include "writers/WriterInput.h"

namespace qw::writers {

inline const QString SvgDateiName = QStringLiteral("Stenografie_TextZuSVG.svg");

// Writes the laid-out text as one SVG document, "Stenografie_TextZuSVG.svg"
// in the output folder, which is also the transfer preview: the template's
// prolog, one symbol per used outline, the body of SvgSeitenSchreiben. The
// file is replaced only at the very end; every earlier end leaves the last
// preview in place. Opened with the desktop when OutputSvg is 1; OutputSvg
// is 0 afterwards once the template was found.
WriterOutcome TextUebertragenSVG(WriterInput& in);

} // namespace qw::writers
