#pragma once

// The laid-out text and the used outlines: what the transfer's layout
// produces and the document writers read.

#include "common/KurzText.h"
#include "common/OutlineCurve.h"
#include "common/TeilText.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace qw {

// One placed entry of a line: a word, a page break or a table-of-contents
// placeholder. A value record, copied into and out of the lines. The members
// are ordered by size and take no more room than their values need, so an
// entry fills 56 bytes (the flags are single bits; the word part shares the
// split text's copy, the key the one copy the layout keeps for every use of
// the outline): the layout holds one per placed word.
struct clsStenogrammWort {
    KurzText Text;             // the word part as split, with the stored substitutes;
                               // "_" stands for a blank, "ÿ" for a placeholder,
                               // a page break holds its code ("&&ns" and the next character)
    KurzText KeyStenogrammListe;  // key of the used outline
    TeilText Ausrichtung = QStringLiteral("L");  // "L", "M", "R" or "B"
    TeilText GliedText;        // caption of the heading starting here, "_" for a blank
    float Xpos = 0;            // x of the outline's origin from the left edge of the text box
    float Breite = 0;          // width of the outline
    float MarginLinks = 0;     // reflowing output only: kerning margins of the word box
    float MarginRechts = 0;
    qint32 WortID = 0;         // running number of the placed entries
    qint16 FussS = -1;         // footer page number starting here (four digits), -1 for none
    qint8 Zoom = 0;            // 3 .. -3, or 9
    qint8 RandL = 0;           // left margin, percent of the line width (two digits)
    qint8 RandR = 0;           // right margin, percent of the line width (two digits)
    qint8 GliedZahl = -1;      // requested heading level 0..9, -1 for the current one
    qint8 StenoStufe = 0;      // the part's own level, 0 for the run's level
    quint8 Farbe = 0;          // colour 0 to 9
    quint8 SeitenWechsel = 255;  // 255 paged; n continuous, a page break becomes n empty lines
    quint8 Parallel = 0;       // plain word printed under the outline
    bool LinieG : 1 = false;     // base line
    bool LinieH : 1 = false;     // help lines
    bool LinieL : 1 = true;      // guide lines across the line, else only under the words
    bool NeueSeite : 1 = false;  // a page break
    bool Verzeichnis : 1 = false;  // the table-of-contents placeholder
    bool AbsKontr : 1 = false;   // orphan control
    bool FussZ : 1 = false;      // footer page numbers on
    bool Glied : 1 = false;      // a heading starts here
    bool Sektion : 1 = false;    // a new book section starts with this entry's line
    bool Fett : 1 = false;       // bold
};

static_assert(sizeof(clsStenogrammWort) <= 56);

// Paragraph -> line -> word. Every level is dense from 0, so plain vectors
// hold it: every paragraph has at least one line; a line may be empty.
using StenogrammZeile = std::vector<clsStenogrammWort>;
using StenogrammAbsatz = std::vector<StenogrammZeile>;
using StenogrammAbsaetze = std::vector<StenogrammAbsatz>;

// One used outline as the writers see it: a row of table StenoListe.
struct TSVGStenoListeEintrag {
    qint64 lfd_Nr = 0;
    QString StenoKey;          // outline key, '"' stored as "¯"
    qint32 Anzahl = 0;         // placed uses
    qint32 WortID = 0;         // first use
    qint32 NeueID = 0;         // number in the output; symbol id "id" + NeueID
    qint32 PdfID = 0;          // object number of the PDF drawing, set by the PDF writer
    qint32 Breite = 0;         // outline width rounded, plus 1
    float BreiteN = 0;         // outline width
    float BreiteW = 0;         // width of the plain word
    bool Grundlinie = false;
    bool Hilfslinie = false;
    bool OhneLinie = false;
    float Strichstaerke = 0;   // stroke-width factor, 0 for none
    QString Kurve;             // screen path: stroke groups separated by "|"
    std::optional<OutlineCurve> curve;  // or that path as numbers (Kurve then empty)
    QString KurvePDF;          // PDF drawing, preceded by its text overlay
    QByteArray KurvePDFText;   // or that overlay apart as Windows-1252, drawn before KurvePDF
    QByteArray KurvePDFBytes;  // or the drawing (without overlay) as bytes, for KurvePDF
    std::optional<PdfStrich> pdfAusZahlen;  // or that drawing made from curve, for KurvePDF
};

// The screen path of a used outline as text, wherever it is kept.
inline QString kurveText(const TSVGStenoListeEintrag& e) { return e.curve ? e.curve->text() : e.Kurve; }

// Use count, guide-line flags, keyword width and first use of one outline.
struct clsSvgStenosZahl {
    qint32 Anzahl = 0;
    bool Grundlinie = false;
    bool Hilfslinie = false;
    bool OhneLinie = false;
    float Stichwortbreite = 0;
    qint32 WortID = 0;
};

// One object of the PDF file under construction.
struct clsPdfObject {
    qint32 Nummer = 0;
    QString Art;               // kind label; only "PageContent" changes the framing
    QByteArray Inhalt;         // the object's bytes
    QByteArray Inhalt2;        // compressed page content only: the bytes after the stream
    QByteArray ZIPs;           // compressed page content only: the stream bytes
};

} // namespace qw
