#include "writers/pdf/PdfPageCompletion.h"

#include "common/OutlineGeometry.h"
#include "writers/common/Ansi.h"
#include "writers/common/WriterNumbers.h"
#include "writers/common/WriterText.h"
#include "writers/pdf/PdfGeometry.h"

namespace qw::writers {
namespace {

const QString kMarke = QStringLiteral("1 0 0 -1 22.6772 60.00 cm 1 0 0 1 0 0 cm 1 0 0 1 1 48.5 cm /F1 Do");

QString n2(double v) { return fmt::fixed(v, 2); }
QString n6(double v) { return fmt::fixed(v, 6); }

QString literal(const QString& text) {
    QString t = text;
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    t.replace(QLatin1Char('('), QStringLiteral("\\("));
    t.replace(QLatin1Char(')'), QStringLiteral("\\)"));
    return t;
}

// A footer text, upright again below the page's drawing.
QString fussText(const PdfSeitenRahmen& r, const QString& x, const QString& y, const QString& text) {
    return QStringLiteral("1 0 0 -1 0 0 cm BT /Font1 ") + QString::number(r.FussSchriftgroesse) + QStringLiteral(" Tf ") +
           x + QLatin1Char(' ') + y + QStringLiteral(" Td (") + literal(text) + QStringLiteral(") Tj ET");
}

void gewoehnlicherFuss(const PdfSeitenRahmen& r, PdfInhaltsseite& seite, QByteArray& ressourcen) {
    if (!seite.R.contains(QLatin1String(" Do"))) {
        ressourcen = "<</F1 7 0 R>>";
        seite.R += QLatin1Char('\n') + kMarke;
    }
    if (!seite.FooterPageNumbers) {
        seite.R += QStringLiteral("\nQ ");
        return;
    }
    const QString N = QString::number(seite.FooterPageNumber);
    const double x = r.W / 2 - r.FussZiffernBreite * double(N.size()) / 2;
    const double y = -r.L - double(r.FussTextHoehe) / 2;
    seite.R += QStringLiteral("\nQ \n") + fussText(r, n6(x), n2(y), N);
}

// The credit line, in one text when the page is wide enough, else caption
// above by-line; then the logo when it is asked for and there is room.
void letzterFuss(const PdfSeitenRahmen& r, PdfInhaltsseite& seite, QByteArray& ressourcen) {
    const double h = r.FussTextHoehe;
    int texte = 1;
    if (r.W > r.PdfCreditBreite) {
        const double x = r.W / 2 - r.PdfCreditBreite / 2;
        seite.R += QStringLiteral("\nQ q \n") +
                   fussText(r, n6(x), n6(-r.L - h / 2), r.CreatorCaption + QLatin1Char(' ') + r.CreatorByLine);
    } else {
        texte = 2;
        const double x = r.W / 2 - r.PdfCreditBreite / 4;
        seite.R += QStringLiteral("\nQ q \n") + fussText(r, n6(x), n6(-r.L + h / 2), r.CreatorCaption);
        seite.R += QStringLiteral("\nQ q \n") + fussText(r, n6(x), n6(-r.L - h / 2), r.CreatorByLine);
    }
    const double z = r.z;
    const bool logo = r.LogoFlag && r.L - 38 * 2.5 / z > r.Zeile1Y + LinePitch * seite.zeilen;
    if (!logo) {
        seite.R += QStringLiteral("\nQ ");
        return;
    }
    const double s = 1 / z;
    const double x = r.W / 2 - TexthoeheFaktor * 76 * double(PdfScale) * (1 / z) / 2;
    const double y = r.L - h * (texte == 1 ? 0.75 : 1.5);
    seite.R += QStringLiteral("\nQ \n") + n2(s) + QStringLiteral(" 0 0 ") + n2(s) + QLatin1Char(' ') + n2(x) +
               QLatin1Char(' ') + n2(y) + QStringLiteral(" cm /QWLogo Do");
    if (seite.S.isEmpty()) ressourcen = "<</QWLogo 8 0 R>>";
}

} // namespace

QByteArray pdfSeitenobjekt(const PdfSeitenRahmen& rahmen, int p) {
    QString t = QStringLiteral("<</Type/Page/Parent 4 0 R ");
    PDF_MediaBoxFestlegen(t, rahmen.PageFormat, rahmen.PageOrientation);
    t += QStringLiteral("/Resources <</ProcSet[/PDF/Text/ImageB/ImageC/ImageI]\n/Font 5 0 R\n%/Annot 12 0 R\n/XObject ") +
         QString::number(p + 1) + QStringLiteral(" 0 R>>\n/Contents ") + QString::number(p + 2) +
         QStringLiteral(" 0 R\n%/Annots[10 0 R]\n>>");
    return windows1252(t);
}

int pdfLeerseite(const PdfSeitenRahmen& rahmen, PdfObjektTabelle& objekte) {
    const int p = objekte.naechsteNummer();
    objekte.neu(QStringLiteral("Page"), pdfSeitenobjekt(rahmen, p));
    objekte.neu(QStringLiteral("ContentDict"), "<</F1 7 0 R>>");
    const QByteArray marke = windows1252(kMarke);
    objekte.neu(QStringLiteral("PageContent"),
                "<</Length " + QByteArray::number(marke.size()) + ">>stream\r\n" + marke + "\r\nendstream");
    return p;
}

void pdfSeiteAbschliessen(const PdfSeitenRahmen& r, PdfInhaltsseite& seite, PdfSeitenArt art,
                          PdfObjektTabelle& objekte, const PdfKompressor& kompressor) {
    const bool letzte = art == PdfSeitenArt::Letzte;
    QByteArray ressourcen = "<<>>";
    if (!seite.S.isEmpty())
        ressourcen = "<<" + windows1252(seite.S) + (letzte && r.LogoFlag ? "/QWLogo 8 0 R>>" : ">>");

    QString basis;
    PDF_ContentFormatFestlegen(basis, r.z, r.PageFormat, r.PageOrientation);
    seite.R = basis + QLatin1Char('\n') + seite.R;
    if (letzte)
        letzterFuss(r, seite, ressourcen);
    else
        gewoehnlicherFuss(r, seite, ressourcen);
    objekte[seite.ressourcenObjekt].Inhalt = ressourcen;

    PdfStromDaten strom = pdfStromDaten(windows1252(seite.R), r.komprimieren, kompressor);
    clsPdfObject& inhalt = objekte[seite.inhaltObjekt];
    const QByteArray kopf = "<<" + strom.laengeUndFilter() + ">>stream\r\n";
    if (strom.komprimiert) {
        inhalt.Inhalt = kopf;
        inhalt.ZIPs = std::move(strom.daten);
        inhalt.Inhalt2 = "\r\nendstream";
    } else {
        inhalt.Inhalt = kopf + strom.daten + "\r\nendstream";
        inhalt.ZIPs.clear();
        inhalt.Inhalt2.clear();
    }
    seite.R.clear();
    seite.S.clear();
}

void pdfLeerseitenAuffuellen(const PdfSeitenRahmen& rahmen, int vielfaches, PdfObjektTabelle& objekte,
                             QList<int>& kids) {
    if (vielfaches <= 1) return;
    while (kids.size() % vielfaches != 0) kids.append(pdfLeerseite(rahmen, objekte));
}

} // namespace qw::writers
