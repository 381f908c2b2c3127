#pragma once

#include "writers/pdf/PdfObjects.h"

#include <QHash>
#include <QList>
#include <QString>

namespace qw::writers {

// What the pages of one file share: the paper, the page box in outline
// units, the zoom, the footer values and whether streams are compressed.
// The resource of an outline's drawing: its number in the output (NeueID)
// and its Form XObject (PdfID).
struct PdfZeichnungsNummern {
    qint32 NeueID = 0;
    qint32 PdfID = 0;
};
using PdfZeichnungen = QHash<QString, PdfZeichnungsNummern>;  // by outline key

struct PdfSeitenRahmen {
    QString PageFormat;
    QString PageOrientation;
    double W = 0;               // page width
    double L = 1;               // page limit: page height + 1
    float z = 1;                // zoom factor of the base transform
    int Zeile1Y = 0;
    double Zeilenbreite = 0;    // line width of the layout
    bool komprimieren = false;
    QByteArray basis;           // the start of every content stream (PDF_ContentFormatFestlegen)
    bool LogoFlag = false;
    int FussSchriftgroesse = 8;
    double FussZiffernBreite = 0;  // one digit
    int FussTextHoehe = 0;
    double PdfCreditBreite = 0;
    QString CreatorCaption;
    QString CreatorByLine;
    PdfKopfObjekte kopf;        // the fixed objects the pages name

    double seitenhoehe() const { return L - 1; }
};

// A content page between its creation and its completion.
struct PdfInhaltsseite {
    PdfObjekt ressourcenObjekt;    // its XObject resource dictionary
    PdfObjekt inhaltObjekt;        // its content stream
    QByteArray R;                  // drawing operators, from "q "
    QByteArray S;                  // XObject resource entries
    int zeilen = 0;                // lines laid out on it, empty ones included
    bool FooterPageNumbers = false;
    qint32 FooterPageNumber = 0;
};

enum class PdfSeitenArt {
    Gewoehnlich,  // a page number when asked, the mark when no outline stands on it
    Letzte,       // the page with the end of the text: credit line and logo
};

// A page dictionary: MediaBox, the page tree and fonts of the frame, its
// XObject resources and its content.
QByteArray pdfSeitenobjekt(const PdfSeitenRahmen& rahmen, PdfObjekt ressourcen, PdfObjekt inhalt);

// Creates a page without text (its three objects, the mark as content) and
// returns its page object.
PdfObjekt pdfLeerseite(const PdfSeitenRahmen& rahmen, PdfObjektTabelle& objekte);

// Gives a content page its resource dictionary and content stream: the base
// transform, the drawing, the footer of its kind, compressed (on a worker)
// when the frame says so and the compression works. R and S are empty
// afterwards.
void pdfSeiteAbschliessen(const PdfSeitenRahmen& rahmen, PdfInhaltsseite& seite, PdfSeitenArt art,
                          PdfObjektTabelle& objekte);

// Blank pages until the page count is a multiple of `vielfaches`; each
// page object is added to `kids`.
void pdfLeerseitenAuffuellen(const PdfSeitenRahmen& rahmen, int vielfaches, PdfObjektTabelle& objekte,
                             QList<PdfObjekt>& kids);

} // namespace qw::writers
