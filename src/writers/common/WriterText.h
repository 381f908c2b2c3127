#pragma once

#include "writers/WriterDocument.h"

#include <QString>

namespace qw::writers {

// The stored substitute of the double quote.
inline const QString ErsatzAnfuehrung = QStringLiteral("\u00AF");
// Widths measured at px sizes become pt sizes of the documents' CSS.
constexpr double TexthoeheFaktor = 1.35;
// Line height of Arial (ascent plus descent) in units of the font size.
constexpr double ArialLineHeight = (1854.0 + 434.0) / 2048.0;

// "&", "<", ">" and '"' escaped, forbidden characters dropped: for the
// writers' own texts (credit line, page numbers).
QString xmlEscape(const QString& text);

// The record's text cleaning in markup mode, fit for XML text and
// double-quoted attributes whatever cleaner is plugged in.
QString markup(const WriterInput& in, const QString& text);
// The record's text cleaning in plain mode.
QString plain(const WriterInput& in, const QString& text);

// The plain word of an outline key: the key up to its first "_##", every
// "_" and "ÿ" a blank (not yet cleaned).
QString plainWordOfKey(const QString& stenoKey);

// Whether a placed word shows text: its Text without "_" and "ÿ", trimmed
// of blanks and control characters, is not empty.
bool hasVisibleText(const QString& text);

// The key under which the document holds a placed word's outline.
QString lookupKey(const QString& keyStenogrammListe);

// Page breaks and table-of-contents placeholders have no outline in the document.
inline bool isPlaceholder(const clsStenogrammWort& w) { return w.Verzeichnis == 1; }
inline bool isSpecialEntry(const clsStenogrammWort& w) { return w.NeueSeite || w.Verzeichnis == 1; }

// Whether any word of the line shows text.
bool lineHasText(const StenogrammZeile& line);
// Whether line j of paragraph i and the line after it (the next one of the
// paragraph, or the first of the next paragraph) both show text: the test
// of orphan control.
bool lineAndNextShowText(const StenogrammAbsaetze& text, int i, int j);
// The entries of all lines, page breaks and placeholders included.
int placedEntries(const StenogrammAbsaetze& text);
// The first and the last entry of a line that draw an outline; -1 when none.
int leadIndex(const StenogrammZeile& line);
int lastIndex(const StenogrammZeile& line);

// Every "###VER###", letter case ignored, becomes "[" + version + "]".
QString withVersion(const QString& text, const QString& version);

// A blank title becomes "Ohne Titel" and a blank author "Ohne Autor", in the
// program-wide values themselves.
void applyTitleDefaults(WriterGlobals& g);
// `<title>` + title + " (" + author + `)</title>` for the markup writers:
// both trimmed and cleaned, "/" in the title written as " - ".
QString titleElement(const WriterInput& in);

// A text measured in Arial at a size, each value rounded half to even.
struct MeasuredText {
    int width = 0;
    int height = 0;
};
MeasuredText measureText(const WriterInput& in, const QString& text, int size);

// Scale of the page box by TransferZoomLevel.
struct ZoomScale {
    bool scaled = false;   // false: the box keeps its template size
    double f = 1;          // the factor
    int footerSize = 8;    // FussSchriftgroesse
};
ZoomScale zoomScale(int level, int linesPerPage, int zeile1Y, int boxHoehe);

// "Quillwerk [" + the first ten characters of the version + "]".
QString creatorCaptionOf(const QString& version);

} // namespace qw::writers
