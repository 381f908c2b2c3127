#include "writers/pdf/PdfDocument.h"

#include "common/GermanText.h"
#include "common/UiPort.h"
#include "writers/common/Ansi.h"
#include "writers/common/OutputFile.h"
#include "writers/common/WriterNumbers.h"
#include "writers/common/WriterProgress.h"
#include "writers/common/WriterText.h"
#include "writers/pdf/PdfGeometry.h"
#include "writers/pdf/PdfPageLayout.h"
#include "writers/pdf/ZCompress.h"

#include <QDir>
#include <QThread>

#include <atomic>
#include <mutex>
#include <thread>

namespace qw::writers {
namespace {

using Kompression = std::function<Result<QByteArray>(QByteArrayView)>;

const QString kMethod = QStringLiteral("TextUebertragenPDF");

const QByteArray kKopf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";

// A black dot 0.7 wide: a curve of length zero with round caps.
const QByteArray kMarke = "1 J 1 j .7 w 1.0 g 0 0 0 RG -.99 0 m -.99 0 -.99 0 -.99 0 c S";

// The program's logo in the 76 x 76 box, y upwards: a white disc with a
// grey ring, a quill whose nib ends in a writing stroke.
const QByteArray kLogo =
    "0.667 0.667 0.667 RG 1.0 g 1.1 w\n"
    "75.5 38 m 75.5 58.7107 58.7107 75.5 38 75.5 c 17.2893 75.5 0.5 58.7107 0.5 38 c\n"
    "0.5 17.2893 17.2893 0.5 38 0.5 c 58.7107 0.5 75.5 17.2893 75.5 38 c b\n"
    "1 J 1 j 1.1 w 1.0 g\n"
    "0 0 0 RG 24 21 m 30 35 40 49 56 59 c 53 47 46 34 32 26 c 37 27 41 29 45 32 c S\n"
    "24 21 m 29 27 34 33 40 39 c S\n"
    "24 21 m 21 15 l S\n"
    "1 J 1 j 1.1 w 1.0 g\n"
    "0 0 0 RG 14 13 m 23 15 32 11 42 13 c 48 14 53 16 57 20 c S";

// The characters the document information leaves out.
const QString kInfoOhne = QStringLiteral("\"()[]{}<>*?%&\\^'@|#=;:,~\u00B0+");

QByteArray formObjekt(const QByteArray& bbox, const PdfStromDaten& strom) {
    return "<</Type/XObject/Subtype/Form/BBox[" + bbox + "]/Matrix[1 0 0 -1 0 0]" + strom.laengeUndFilter() +
           ">>stream\r\n" + strom.daten + "\r\nendstream";
}

QString ohneInfoZeichen(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!kInfoOhne.contains(c)) out += c;
    return out;
}

QByteArray literalAscii(const QString& text) {
    QByteArray t = text.toLatin1();
    t.replace('\\', "\\\\");
    t.replace('(', "\\(");
    t.replace(')', "\\)");
    return '(' + t + ')';
}

class Writer {
public:
    // threads > 1: the outlines' streams are compressed on that many threads
    // at once (the compression must allow it).
    Writer(WriterInput& in, const Kompression& kompression, int threads = 1)
        : m_in(in), m_g(in.globals), m_kompression(kompression), m_threads(threads) {}
    WriterOutcome run();

private:
    void rahmenFestlegen();
    QByteArray dokumentInformation();
    std::optional<QByteArray> komprimieren(QByteArrayView bytes);
    std::vector<PdfStromDaten> stenogrammStroeme(const PdfKompressor& kompressor);
    bool umrahmen();
    QByteArray datei();

    WriterInput& m_in;
    WriterGlobals& m_g;
    const Kompression& m_kompression;
    const int m_threads;
    std::mutex m_meldung;  // guards the flag below
    bool m_kompressionGemeldet = false;
    PdfSeitenRahmen m_r;
    PdfObjektTabelle m_objekte;
};

void Writer::rahmenFestlegen() {
    const PageTemplate& t = *m_in.vorlage;
    const WriterSettings& s = m_in.settings;
    if (!m_in.measurer) throw Failure(QStringLiteral("Keine Schrift mit den Maßen von Arial gefunden."));
    if (t.Breite <= 0 || t.Hoehe <= 0)
        throw Failure(QStringLiteral("Die Vorlage [") + t.Vorlage + QStringLiteral("] hat keine gültige Seitengröße."));
    m_r.PageFormat = s.PageFormat;
    m_r.PageOrientation = s.PageOrientation;
    m_r.komprimieren = !text::lower(s.PageFormat).contains(QLatin1String("shine3"));
    const ZoomScale zoom = zoomScale(s.TransferZoomLevel, s.LinesPerPage, t.Zeile1Y, t.BoxHoehe);
    m_r.z = zoom.scaled ? float(1.0 / zoom.f) : 1.0f;
    m_g.FussSchriftgroesse = zoom.footerSize;
    m_r.W = zoom.scaled ? fmt::roundHalfAway(t.Breite * zoom.f, 2) : t.Breite;
    const double seitenhoehe = zoom.scaled ? fmt::roundHalfAway(t.Hoehe * zoom.f, 2) : t.Hoehe;
    m_r.L = seitenhoehe + 1;
    m_r.Zeile1Y = t.Zeile1Y;
    m_r.Zeilenbreite = s.Zeilenbreite;
    m_r.LogoFlag = s.LogoFlag;
    m_r.CreatorCaption = s.CreatorCaption;
    m_r.CreatorByLine = s.CreatorByLine;

    const int size = m_g.FussSchriftgroesse;
    const MeasuredText ziffern = measureText(m_in, QStringLiteral("000"), size);
    m_g.FussZiffernBreite = ziffern.width * TexthoeheFaktor * double(PdfScale) / 3;
    m_g.FussTextHoehe = ziffern.height;
    const QString credit = s.CreatorCaption + QLatin1Char(' ') + s.CreatorByLine;
    m_r.PdfCreditBreite = measureText(m_in, credit, size).width * TexthoeheFaktor * double(PdfScale);
    m_r.FussSchriftgroesse = size;
    m_r.FussZiffernBreite = m_g.FussZiffernBreite;
    m_r.FussTextHoehe = m_g.FussTextHoehe;
}

QByteArray Writer::dokumentInformation() {
    QString T = ohneInfoZeichen(m_g.DocumentTitle);
    T.replace(QLatin1Char('/'), QStringLiteral(" - "));
    if (text::isBlank(T)) T = QStringLiteral("Ohne Texttitel");
    QString A = ohneInfoZeichen(m_g.Author);
    A.remove(QLatin1Char('/'));
    const QByteArray D = m_in.currentTime().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    const QString producer = QStringLiteral("Quillwerk [") + m_in.settings.ProgramVersion + QStringLiteral("] by Quorvald");
    return "<< /Title " + pdfInfoText(T) + "\n/Author " + pdfInfoText(A) + "\n/Creator (Quillwerk)\n/Producer " +
           pdfInfoText(producer) +
           "\n/Keywords (Steno, Stenografie, Kurzschrift, DEK, Deutsche Einheitskurzschrift)\n/CreationDate (D:" + D +
           ")\n/ModDate (D:" + D + ")\n>>";
}

// A failed compression leaves the stream uncompressed; the first failure
// of a run is shown.
std::optional<QByteArray> Writer::komprimieren(QByteArrayView bytes) {
    QString fehler;
    try {
        Result<QByteArray> z = m_kompression(bytes);
        if (z.ok()) return std::move(z).value();
        fehler = z.error();
    } catch (const std::exception& e) {
        fehler = QString::fromUtf8(e.what());
    }
    {
        std::lock_guard lock(m_meldung);
        if (m_kompressionGemeldet || !m_in.ui) return std::nullopt;
        m_kompressionGemeldet = true;
    }
    showMethodError(*m_in.ui, QStringLiteral("ZCompressString"), fehler);
    return std::nullopt;
}

// The drawing stream of every outline, in the rows' order; each is
// compressed on its own, so the threads share them out.
std::vector<PdfStromDaten> Writer::stenogrammStroeme(const PdfKompressor& kompressor) {
    const std::vector<TSVGStenoListeEintrag>& rows = m_in.stenoListe;
    std::vector<PdfStromDaten> out(rows.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next.fetch_add(1); i < rows.size(); i = next.fetch_add(1))
            out[i] = pdfStromDaten(windows1252(rows[i].KurvePDF), m_r.komprimieren, kompressor);
    };
    const int threads = int(std::min<size_t>(size_t(std::max(1, m_threads)), rows.size() / 64 + 1));
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    return out;
}

WriterOutcome Writer::run() {
    UiPort& ui = *m_in.ui;
    rahmenFestlegen();
    WriterProgress progress(m_in);
    m_g.ProgressTeilMax = placedEntries(m_in.absaetze);
    progress.step(QStringLiteral("Schritt 10:"));
    const PdfKompressor kompressor = [this](QByteArrayView b) { return komprimieren(b); };

    m_objekte.neu(QStringLiteral("Header"), kKopf);
    m_objekte.neu(QStringLiteral("Information"), dokumentInformation());
    m_objekte.neu(QStringLiteral("Catalog"), "<</Type/Catalog/Outlines 3 0 R /Pages 4 0 R>>");
    m_objekte.neu(QStringLiteral("Outlines"), "<</Type/Outlines/Count 0>>");
    m_objekte.neu(QStringLiteral("Pages"));
    m_objekte.neu(QStringLiteral("Fontkatalog"), "<</Font1 6 0 R>>");
    m_objekte.neu(QStringLiteral("Font-Object"), "<</Type/Font/Subtype/Type1/BaseFont/Helvetica/Encoding/WinAnsiEncoding>>");
    m_objekte.neu(QStringLiteral("XObject"), formObjekt("0 -28 1 48", {kMarke, false}));
    m_objekte.neu(QStringLiteral("XObject"), formObjekt("0 0 76 76", {kLogo, false}));

    if (m_in.stenoListe.empty()) {
        ui.message(QStringLiteral("Die Tabelle \"StenoListe\" ist leer!"));
        m_in.requestAbort();
        return {};
    }
    if (m_in.svgStenoListe.isEmpty()) {
        ui.message(QStringLiteral("Das Dictionary \"StenoListe\" ist leer!"));
        return {};
    }
    const std::vector<PdfStromDaten> stroeme = stenogrammStroeme(kompressor);
    for (size_t i = 0; i < m_in.stenoListe.size(); ++i) {
        const TSVGStenoListeEintrag& row = m_in.stenoListe[i];
        const PdfStromDaten& strom = stroeme[i];
        const QByteArray bbox = "0 -28 " + QString::number(row.Breite).replace(QLatin1Char(','), QLatin1Char('.')).toLatin1() + " 48";
        const int nummer = m_objekte.neu(QStringLiteral("XObject"), formObjekt(bbox, strom));
        const auto entry = m_in.svgStenoListe.find(row.StenoKey);
        if (entry == m_in.svgStenoListe.end())
            throw Failure(QStringLiteral("Das Stenogramm [") + row.StenoKey +
                          QStringLiteral("] fehlt im Dictionary \"StenoListe\"."));
        entry->PdfID = nummer;
    }

    const Result<QList<int>> kids = pdfSeitenLayout(m_r, m_in, m_objekte, progress, kompressor);
    if (!kids.ok() || m_in.aborted()) return {};
    QList<int> seiten = kids.value();
    pdfLeerseitenAuffuellen(m_r, m_in.settings.PadPageMultiple, m_objekte, seiten);

    QByteArray baum = "<</Type/Pages/Kids[";
    for (int p : seiten) baum += QByteArray::number(p) + " 0 R ";
    baum += "]\n/Count " + QByteArray::number(seiten.size()) + ">>";
    m_objekte[4].Inhalt = baum;

    if (!umrahmen()) return {};
    const QByteArray bytes = datei();
    if (bytes.isEmpty()) return {};

    const QString path = QDir(m_in.outputFolder).filePath(PdfDateiName);
    const Status saved = saveOnMain(ui, path, bytes);
    if (!saved.ok()) {
        showMethodError(ui, kMethod, saved.error());
        return {};
    }
    ui.openWithDesktop(path);
    return {true, path};
}

// Every object but the header between its number line and "endobj"; a
// compressed page content keeps its stream bytes apart.
bool Writer::umrahmen() {
    for (clsPdfObject& o : m_objekte.objekte()) {
        if (o.Nummer == 0) continue;
        QByteArray framed = QByteArray::number(o.Nummer) + " 0 obj\n";
        if (!o.ZIPs.isEmpty()) {
            o.Inhalt = framed + o.Inhalt;
            o.Inhalt2 += "\nendobj\n";
        } else {
            if (!o.Inhalt.isEmpty()) framed += o.Inhalt + '\n';
            o.Inhalt = framed + "endobj\n";
        }
        if (m_in.aborted()) return false;
    }
    return true;
}

// The objects in number order, the cross-reference table of their offsets
// and the trailer; empty after a cancel.
QByteArray Writer::datei() {
    const auto& objekte = m_objekte.objekte();
    const int N = int(objekte.size());
    QByteArray xref = "xref\n0 " + QByteArray::number(N) + "\n0000000000 65535 f \n";
    xref.reserve(xref.size() + 20 * N);
    qint64 offset = 0;
    for (int k = 0; k < N; ++k) {
        const clsPdfObject& o = objekte[size_t(k)];
        if (k > 0) xref += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
        offset += o.Inhalt.size() + o.ZIPs.size() + o.Inhalt2.size();
        if (m_in.aborted()) return {};
    }
    QByteArray file;
    file.reserve(offset + xref.size() + 100);
    for (clsPdfObject& o : m_objekte.objekte()) {
        file += o.Inhalt;
        file += o.ZIPs;
        file += o.Inhalt2;
        o.Inhalt = QByteArray();
        o.ZIPs = QByteArray();
        o.Inhalt2 = QByteArray();
    }
    file += xref;
    file += "trailer\n<</Size " + QByteArray::number(N) + " /Root 2 0 R /Info 1 0 R >>\nstartxref\n" +
            QByteArray::number(offset) + "\n%%EOF\n";
    return file;
}

} // namespace

QByteArray pdfInfoText(const QString& text) {
    bool ascii = true;
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E) ascii = false;
    if (ascii) return literalAscii(text);
    QByteArray hex = "<FEFF";
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        const bool paired = c.isHighSurrogate() ? i + 1 < text.size() && text[i + 1].isLowSurrogate()
                                                : c.isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate();
        if (c.isSurrogate() && !paired) c = QChar(QChar::ReplacementCharacter);
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    }
    return hex + '>';
}

namespace {

WriterOutcome schreiben(WriterInput& in, const Kompression& kompression, int threads) {
    WriterOutcome outcome;
    if (in.ui && !in.aborted() && vorlageVorhanden(in)) {
        guarded(*in.ui, kMethod, [&] {
            Writer writer(in, kompression, threads);
            outcome = writer.run();
        });
    }
    in.globals.OutputPdf = 0;
    return outcome;
}

} // namespace

WriterOutcome TextUebertragenPDF(WriterInput& in, const Kompression& kompression) {
    return schreiben(in, kompression, 1);
}

WriterOutcome TextUebertragenPDF(WriterInput& in) {
    return schreiben(in, [](QByteArrayView b) { return ZCompressString(b, ZKompression::Maximal); },
                     QThread::idealThreadCount());
}

} // namespace qw::writers
