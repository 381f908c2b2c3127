#pragma once

#include "common/EinWortType.h"
#include "common/OutlineGeometry.h"
#include "common/PageTemplate.h"
#include "preview/PreviewOptions.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace qw {
class UiPort;
}

namespace qw::preview {

// The template key of the word preview.
inline const QString PreviewTemplateName = QStringLiteral("Uebungstext");

using qw::PreviewTemplate;

// Everything besides the outline and the template that a page depends on.
struct PreviewPageInput {
    PreviewOptions options;
    QString titleText = QStringLiteral(" ");  // the title, already escaped for markup
    int FussSchriftgroesse = 8;
    float Zoom0Calibration = 0;               // 0: not calibrated
    float previewAreaWidth = 0;               // current width of the preview area
    QString programVersion;
};

// The two page buffers, one line per entry.
struct PreviewPages {
    QStringList DateiPuffer;       // light page
    QStringList DateiPuffer_DARK;  // dark page
};

// Builds both pages of one outline. The marks writers report their own
// failures through ui when it is given.
PreviewPages buildPreviewPages(const EinWortType& outline, const PreviewTemplate& row, const PreviewPageInput& in,
                               UiPort* ui = nullptr);

// The kerning profile: for each height step from 10 down to -6 a mark from
// the box edge to the outline, left then right; 34 marks of two lines each.
void WortKerningZeichnen(const EinWortType& outline, QStringList& buffer, float x, double Zeile1Y, bool lightPage,
                         UiPort* ui = nullptr);

// The word boundaries: for each height step a dot where the boundary line
// passes, left then right; 34 dots of two lines each.
void WortGrenzenZeichnen(const EinWortType& outline, QStringList& buffer, float x, double Zeile1Y, bool lightPage,
                         UiPort* ui = nullptr);

// The point list of the word cloud (the envelope grown by one height step
// sideways), shortened; empty when the outline has no margin at all.
QString cloudPointList(const EinWortType& outline);

// The outline's stroke groups as one line of path elements, shortened.
QString outlinePathLine(const QString& Kurve);

// A page buffer as file text: a CR LF after every line.
QString pageText(const QStringList& buffer);

} // namespace qw::preview
