/*
 * Finishes PDF pages whose drawing operators are already collected, and builds blank ones. A
 * content page arrives with its object numbers reserved. Its operators go behind the base
 * transform, a footer chosen by page kind follows, and only then are the resource dictionary and
 * stream stored, since the footer may replace the dictionary. The footers rely on the drawing
 * having opened one "q", which they close with "Q" to get back to the base transform.
 */
#include "writers/pdf/PdfPageCompletion.h"

#include "common/OutlineGeometry.h"
#include "writers/common/Ansi.h"
#include "common/Numbers.h"
#include "writers/common/WriterText.h"
#include "writers/pdf/PdfGeometry.h"

namespace qw::writers {
namespace {

const QByteArray kMarke = "1 0 0 -1 22.6772 60.00 cm 1 0 0 1 0 0 cm 1 0 0 1 1 48.5 cm /F1 Do";

void n2(QByteArray& out, double v) { num::appendFixed(out, v, 2, num::RoundMode::HalfAwayOn15Digits); }

QByteArray literal(const QString& text) {
    QByteArray t = windows1252(text);
    // Backslashes must go first: done last, this would double the ones added before the
    // parentheses and leave those unescaped.
    t.replace('\\', "\\\\");
    t.replace('(', "\\(");
    t.replace(')', "\\)");
    return t;
}

// A footer text, upright again below the page's drawing.
void fussText(QByteArray& R, const PdfSeitenRahmen& r, double x, int xStellen, double y, int yStellen,
              const QString& text) {
    R += "1 0 0 -1 0 0 cm BT /Font1 ";
    num::appendInt(R, r.FussSchriftgroesse);
    R += " Tf ";
    num::appendFixed(R, x, xStellen, num::RoundMode::HalfAwayOn15Digits);
    R += ' ';
    num::appendFixed(R, y, yStellen, num::RoundMode::HalfAwayOn15Digits);
    R += " Td (";
    R += literal(text);
    R += ") Tj ET";
}

void gewoehnlicherFuss(const PdfSeitenRahmen& r, PdfInhaltsseite& seite, QByteArray& ressourcen) {
    // The layout writes " Do" for every outline it places, so without one S has no entries either
    // and replacing the dictionary loses nothing.
    if (!seite.R.contains(" Do")) {
        ressourcen = "<</F1 " + r.kopf.marke.ref() + ">>";
        seite.R += '\n';
        seite.R += kMarke;
    }
    if (!seite.FooterPageNumbers) {
        seite.R += "\nQ ";
        return;
    }
    const QString N = QString::number(seite.FooterPageNumber);
    // Centred by digit count: with W 500, digit width 4 and page 12, x is 250 - 8 / 2 = 246. The y
    // is negative because fussText flips the axis.
    const double x = r.W / 2 - r.FussZiffernBreite * double(N.size()) / 2;
    const double y = -r.L - double(r.FussTextHoehe) / 2;
    seite.R += "\nQ \n";
    fussText(seite.R, r, x, 6, y, 2, N);
}

// The credit line, in one text when the page is wide enough, else caption
// above by-line; then the logo when it is asked for and there is room.
void letzterFuss(const PdfSeitenRahmen& r, PdfInhaltsseite& seite, QByteArray& ressourcen) {
    const double h = r.FussTextHoehe;
    int texte = 1;
    if (r.W > r.PdfCreditBreite) {
        const double x = r.W / 2 - r.PdfCreditBreite / 2;
        seite.R += "\nQ q \n";
        fussText(seite.R, r, x, 6, -r.L - h / 2, 6, r.CreatorCaption + QLatin1Char(' ') + r.CreatorByLine);
    } else {
        texte = 2;
        // Each part is taken as half the credit's width, so a quarter lies left of the centre.
        // With L 800 and h 10 the caption sits at -795, the by-line at -805.
        const double x = r.W / 2 - r.PdfCreditBreite / 4;
        seite.R += "\nQ q \n";
        fussText(seite.R, r, x, 6, -r.L + h / 2, 6, r.CreatorCaption);
        // Drops the caption's flip; a second flip on top of it would cancel the first and mirror
        // the by-line.
        seite.R += "\nQ q \n";
        fussText(seite.R, r, x, 6, -r.L - h / 2, 6, r.CreatorByLine);
    }
    const double z = r.z;
    const bool logo = r.LogoFlag && r.L - 38 * 2.5 / z > r.Zeile1Y + LinePitch * seite.zeilen;
    if (!logo) {
        seite.R += "\nQ ";
        return;
    }
    // Undoes the zoom, to two decimals: z 3 gives 0.33.
    const double s = 1 / z;
    const double x = r.W / 2 - TexthoeheFaktor * 76 * double(PdfScale) * (1 / z) / 2;
    const double y = r.L - h * (texte == 1 ? 0.75 : 1.5);
    seite.R += "\nQ \n";
    n2(seite.R, s);
    seite.R += " 0 0 ";
    n2(seite.R, s);
    seite.R += ' ';
    n2(seite.R, x);
    seite.R += ' ';
    n2(seite.R, y);
    seite.R += " cm /QWLogo Do";
    // When S has entries, the caller has already listed the logo beside them.
    if (seite.S.isEmpty()) ressourcen = "<</QWLogo " + r.kopf.logo.ref() + ">>";
}

} // namespace

QByteArray pdfSeitenobjekt(const PdfSeitenRahmen& rahmen, PdfObjekt ressourcen, PdfObjekt inhalt) {
    QString box;
    PDF_MediaBoxFestlegen(box, rahmen.PageFormat, rahmen.PageOrientation);
    // The two lines after "%" are comments of the file, no references.
    return "<</Type/Page/Parent " + rahmen.kopf.seitenbaum.ref() + ' ' + windows1252(box) +
           "/Resources <</ProcSet[/PDF/Text/ImageB/ImageC/ImageI]\n/Font " + rahmen.kopf.schriften.ref() +
           "\n%/Annot 12 0 R\n/XObject " + ressourcen.ref() + ">>\n/Contents " + inhalt.ref() +
           "\n%/Annots[10 0 R]\n>>";
}

PdfObjekt pdfLeerseite(const PdfSeitenRahmen& rahmen, PdfObjektTabelle& objekte) {
    const PdfObjekt seite = objekte.reservieren();
    const PdfObjekt ressourcen = objekte.neu("<</F1 " + rahmen.kopf.marke.ref() + ">>");
    // Length counts the mark's bytes alone, not the line breaks around them.
    const PdfObjekt inhalt =
        objekte.neu("<</Length " + QByteArray::number(kMarke.size()) + ">>stream\r\n" + kMarke + "\r\nendstream");
    objekte.setzen(seite, pdfSeitenobjekt(rahmen, ressourcen, inhalt));
    return seite;
}

void pdfSeiteAbschliessen(const PdfSeitenRahmen& r, PdfInhaltsseite& seite, PdfSeitenArt art,
                          PdfObjektTabelle& objekte) {
    const bool letzte = art == PdfSeitenArt::Letzte;
    QByteArray ressourcen = "<<>>";
    if (!seite.S.isEmpty()) ressourcen = "<<" + seite.S + (letzte && r.LogoFlag ? "/QWLogo " + r.kopf.logo.ref() + ">>" : ">>");

    QByteArray R;
    R.reserve(r.basis.size() + 1 + seite.R.size() + 200);
    R += r.basis;
    R += '\n';
    R += seite.R;
    seite.R = std::move(R);
    if (letzte)
        letzterFuss(r, seite, ressourcen);
    else
        gewoehnlicherFuss(r, seite, ressourcen);
    objekte.setzen(seite.ressourcenObjekt, ressourcen);
    // The closure owns the bytes because it may run on a worker after the page has been cleared.
    objekte.strom(seite.inhaltObjekt, "<<", [R = std::move(seite.R)] { return R; }, r.komprimieren);
    seite.R.clear();
    seite.S.clear();
}

void pdfLeerseitenAuffuellen(const PdfSeitenRahmen& rahmen, int vielfaches, PdfObjektTabelle& objekte,
                             QList<PdfObjekt>& kids) {
    // Also keeps zero out of the modulo below. Five pages with a multiple of 4 gain three; an
    // empty list stays empty.
    if (vielfaches <= 1) return;
    while (kids.size() % vielfaches != 0) kids.append(pdfLeerseite(rahmen, objekte));
}

} // namespace qw::writers
