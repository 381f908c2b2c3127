/*
 * Turns a laid-out shorthand document into one PDF file and reports the outcome. Both entry points
 * go through schreiben, which checks the input and runs a PdfWriter under guarded. The writer
 * first settles the page measures, then creates the fixed head objects, hands the outline drawings
 * to the object table as stream jobs, lets the page layout refer to them by number, and finally
 * fills the page tree and commits the file. Object numbers follow the order of creation, so the
 * order of these steps is part of the file's structure.
 */
#include "writers/pdf/PdfDocument.h"

#include "common/GermanText.h"
#include "common/UiPort.h"
#include "engine/PdfPath.h"
#include "writers/common/Ansi.h"
#include "writers/common/OutputFile.h"
#include "writers/common/StreamedFile.h"
#include "common/Numbers.h"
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

// The second line is a PDF comment of four bytes above 0x7F, the usual sign to transfer tools that
// the file is binary. The page objects' offsets count these bytes too.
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

// The page's base transform lets y run downwards; the Matrix turns it over again, so the drawing
// inside the form has y upwards. The line break before "endstream" is not part of the Length.
QByteArray formObjekt(const QByteArray& bbox, const PdfStromDaten& strom) {
    return "<</Type/XObject/Subtype/Form/BBox[" + bbox + "]/Matrix[1 0 0 -1 0 0]" + strom.laengeUndFilter() +
           ">>stream\r\n" + strom.daten + "\r\nendstream";
}

// The slash is not in the list, because title and author treat it differently; see
// dokumentInformation.
QString ohneInfoZeichen(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!kInfoOhne.contains(c)) out += c;
    return out;
}

// Expects plain ASCII, as pdfInfoText ensures. Backslashes are doubled first: "a(b" becomes
// "a\(b", while the other order would also double the backslash just put before the bracket.
QByteArray literalAscii(const QString& text) {
    QByteArray t = text.toLatin1();
    t.replace('\\', "\\\\");
    t.replace('(', "\\(");
    t.replace(')', "\\)");
    return '(' + t + ')';
}

// The drawing of an outline as its Form XObject's stream.
QByteArray pdfZeichnung(const TSVGStenoListeEintrag& row) {
    // Bytes are kept only for plain ASCII, which Windows-1252 leaves as it
    // is; a drawing made from the numbers is plain ASCII too.
    const QByteArray drawing = row.curve && row.pdfAusZahlen
                                   ? engine::pdfZeichnungBytes(*row.curve, *row.pdfAusZahlen)
                               : row.KurvePDFBytes.isEmpty() ? windows1252(row.KurvePDF)
                                                             : row.KurvePDFBytes;
    if (row.KurvePDFText.isEmpty()) return drawing;
    return row.KurvePDFText + drawing;
}


// The state of a single run. It holds references to the input and the compression, so both must
// outlive it, and m_kompressor captures this, so the writer has to stay where it was built;
// schreiben therefore constructs it in place.
class PdfWriter {
public:
    // threads > 1: the streams are made and compressed on that many threads
    // at once (the compression must allow it).
    PdfWriter(WriterInput& in, const Kompression& kompression, int threads = 1)
        : m_in(in), m_g(in.globals), m_kompression(kompression),
          m_datei(QDir(in.outputFolder).filePath(PdfDateiName), StreamedFile::Head::AtEnd),
          m_objekte(m_datei, PdfKopfObjekte::kAnzahl, m_kompressor, threads) {}
    WriterOutcome run();
    // The object numbers of the outline drawings made so far.
    QHash<QString, qint32> pdfIds() const {
        QHash<QString, qint32> ids;
        for (auto z = m_zeichnungen.constBegin(); z != m_zeichnungen.constEnd(); ++z) ids.insert(z.key(), z->PdfID);
        return ids;
    }

private:
    void rahmenFestlegen();
    QByteArray dokumentInformation();
    std::optional<QByteArray> komprimieren(QByteArrayView bytes);

    WriterInput& m_in;
    WriterGlobals& m_g;
    const Kompression& m_kompression;
    // The object table keeps a reference to this function and its workers call it, so it is
    // declared ahead of m_objekte and destroyed after it.
    const PdfKompressor m_kompressor = [this](QByteArrayView b) { return komprimieren(b); };
    std::mutex m_meldung;  // guards the flag below
    bool m_kompressionGemeldet = false;
    PdfSeitenRahmen m_r;
    PdfZeichnungen m_zeichnungen;
    StreamedFile m_datei;
    PdfObjektTabelle m_objekte;  // its workers end before the file
};

// Fills m_r and the footer values in m_g from the template and the settings. It runs before any
// object is made, and throws when there is no measurer or the template has no positive page size.
void PdfWriter::rahmenFestlegen() {
    const PageTemplate& t = *m_in.vorlage;
    const WriterSettings& s = m_in.settings;
    if (!m_in.measurer) throw Failure(QStringLiteral("Keine Schrift mit den Maßen von Arial gefunden."));
    if (t.Breite <= 0 || t.Hoehe <= 0)
        throw Failure(QStringLiteral("Die Vorlage [") + t.Vorlage + QStringLiteral("] hat keine gültige Seitengröße."));
    m_r.PageFormat = s.PageFormat;
    m_r.PageOrientation = s.PageOrientation;
    // The outline streams follow this flag; the mark and the logo are written uncompressed in
    // either case.
    m_r.komprimieren = !text::lower(s.PageFormat).contains(QLatin1String("shine3"));
    const ZoomScale zoom = zoomScale(s.TransferZoomLevel, s.LinesPerPage, t.Zeile1Y, t.BoxHoehe);
    // The page grows in layout units by the factor by which its content is scaled down. With
    // zoom.f = 1.25, z is 0.8 and a Breite of 800 gives W = 1000, which scales back to 800.
    m_r.z = zoom.scaled ? float(1.0 / zoom.f) : 1.0f;
    m_g.FussSchriftgroesse = zoom.footerSize;
    m_r.W = zoom.scaled ? num::roundFixed(t.Breite * zoom.f, 2, num::RoundMode::HalfAwayOn15Digits) : t.Breite;
    const double seitenhoehe = zoom.scaled ? num::roundFixed(t.Hoehe * zoom.f, 2, num::RoundMode::HalfAwayOn15Digits) : t.Hoehe;
    m_r.L = seitenhoehe + 1;
    m_r.Zeile1Y = t.Zeile1Y;
    m_r.Zeilenbreite = s.Zeilenbreite;
    m_r.LogoFlag = s.LogoFlag;
    m_r.CreatorCaption = s.CreatorCaption;
    m_r.CreatorByLine = s.CreatorByLine;
    QString basis;
    // Needs the zoom and the format set above.
    PDF_ContentFormatFestlegen(basis, m_r.z, m_r.PageFormat, m_r.PageOrientation);
    m_r.basis = windows1252(basis);

    const int size = m_g.FussSchriftgroesse;
    // Three zeros are measured together and the width divided by 3 to get the width of one digit.
    // The size comes from the zoom, so this has to follow zoomScale.
    const MeasuredText ziffern = measureText(m_in, QStringLiteral("000"), size);
    m_g.FussZiffernBreite = ziffern.width * TexthoeheFaktor * double(PdfScale) / 3;
    m_g.FussTextHoehe = ziffern.height;
    const QString credit = s.CreatorCaption + QLatin1Char(' ') + s.CreatorByLine;
    m_r.PdfCreditBreite = measureText(m_in, credit, size).width * TexthoeheFaktor * double(PdfScale);
    m_r.FussSchriftgroesse = size;
    m_r.FussZiffernBreite = m_g.FussZiffernBreite;
    m_r.FussTextHoehe = m_g.FussTextHoehe;
}

// Title and author are cleaned before they are encoded: the title "Brief: 1/2" becomes "Brief 1 -
// 2", whereas an author simply loses the slash.
QByteArray PdfWriter::dokumentInformation() {
    QString T = ohneInfoZeichen(m_g.DocumentTitle);
    T.replace(QLatin1Char('/'), QStringLiteral(" - "));
    if (text::isBlank(T)) T = QStringLiteral("Ohne Texttitel");
    QString A = ohneInfoZeichen(m_g.Author);
    A.remove(QLatin1Char('/'));
    // Read once, so that creation and modification date are the same to the second.
    const QByteArray D = m_in.currentTime().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    const QString producer = QStringLiteral("Quillwerk [") + m_in.settings.ProgramVersion + QStringLiteral("] by Quorvald");
    return "<< /Title " + pdfInfoText(T) + "\n/Author " + pdfInfoText(A) + "\n/Creator (Quillwerk)\n/Producer " +
           pdfInfoText(producer) +
           "\n/Keywords (Steno, Stenografie, Kurzschrift, DEK, Deutsche Einheitskurzschrift)\n/CreationDate (D:" + D +
           ")\n/ModDate (D:" + D + ")\n>>";
}

// A failed compression leaves the stream uncompressed; the first failure
// of a run is shown.
std::optional<QByteArray> PdfWriter::komprimieren(QByteArrayView bytes) {
    // Runs on several threads at once when the table has workers. An exception counts as a failure
    // just like an error result, and in both cases the caller stores the raw bytes.
    QString fehler;
    try {
        Result<QByteArray> z = m_kompression(bytes);
        if (z.ok()) return std::move(z).value();
        fehler = z.error();
    } catch (const std::exception& e) {
        fehler = QString::fromUtf8(e.what());
    }
    {
        // Test and set share one lock, so two streams failing together cannot both report. The
        // message itself is shown after the lock is released, so other failing workers do not wait
        // for it.
        std::lock_guard lock(m_meldung);
        if (m_kompressionGemeldet || !m_in.ui) return std::nullopt;
        m_kompressionGemeldet = true;
    }
    showMethodError(*m_in.ui, QStringLiteral("ZCompressString"), fehler);
    return std::nullopt;
}

// Returns an empty outcome on an early exit, and success with the path only after the commit. The
// caller has already checked that ui and the template exist.
WriterOutcome PdfWriter::run() {
    UiPort& ui = *m_in.ui;
    rahmenFestlegen();
    WriterProgress progress(m_in);
    m_g.ProgressTeilMax = placedEntries(m_in.absaetze);
    progress.step(QStringLiteral("Schritt 10:"));

    PdfKopfObjekte& k = m_r.kopf;
    // The header takes number 0, and the eight objects after it take 1 (info) to 8 (logo), which
    // together make kAnzahl = 9. Another head object needs a higher kAnzahl, or the last one would
    // land among the objects written straight to the file.
    m_objekte.neu(kKopf);
    k.info = m_objekte.neu(dokumentInformation());
    // Reserved only, because its body names the page tree, whose number is not given out yet. The
    // font resource likewise waits for its font.
    k.katalog = m_objekte.reservieren();
    k.gliederung = m_objekte.neu("<</Type/Outlines/Count 0>>");
    k.seitenbaum = m_objekte.reservieren();
    k.schriften = m_objekte.reservieren();
    k.schrift = m_objekte.neu("<</Type/Font/Subtype/Type1/BaseFont/Helvetica/Encoding/WinAnsiEncoding>>");
    k.marke = m_objekte.neu(formObjekt("0 -28 1 48", {kMarke, false}));
    k.logo = m_objekte.neu(formObjekt("0 0 76 76", {kLogo, false}));
    m_objekte.setzen(k.katalog, "<</Type/Catalog/Outlines " + k.gliederung.ref() + " /Pages " + k.seitenbaum.ref() + ">>");
    m_objekte.setzen(k.schriften, "<</Font1 " + k.schrift.ref() + ">>");

    if (m_in.stenoListe.empty()) {
        ui.message(QStringLiteral("Die Tabelle \"StenoListe\" ist leer!"));
        m_in.requestAbort();
        return {};
    }
    if (!m_in.doc.hatSchluessel()) {
        ui.message(QStringLiteral("Das Dictionary \"StenoListe\" ist leer!"));
        return {};
    }
    // The head objects stay in memory, so nothing has been written before this point; from here on
    // finished objects go to the file.
    if (!m_datei.ok()) throw Failure(m_datei.error());
    // Each outline's stream is made and compressed on its own, so the
    // workers share them out, some rows a job; they are written in the
    // rows' order.
    constexpr size_t kJeAuftrag = 64;
    // With 150 rows the jobs hold 64, 64 and 22 drawings. Starting from object 9, they begin at
    // the numbers 9, 73 and 137.
    std::vector<PdfObjektTabelle::Strom> auftrag;
    PdfObjekt erste;
    for (const TSVGStenoListeEintrag& row : m_in.stenoListe) {
        QByteArray woerterbuch = "<</Type/XObject/Subtype/Form/BBox[0 -28 ";
        // A row with Breite 40 gets the box [0 -28 40 48]; the height is the same for every
        // outline.
        num::appendInt(woerterbuch, row.Breite);
        woerterbuch += " 48]/Matrix[1 0 0 -1 0 0]";
        // A job knows only its first number and counts on from there, so no other object may be
        // reserved inside this loop.
        const PdfObjekt zeichnung = m_objekte.reservieren();
        if (auftrag.empty()) erste = zeichnung;
        // The job keeps a reference to the row and may run much later, so stenoListe must not
        // change until the table has finished its jobs.
        auftrag.push_back({std::move(woerterbuch), [&row] { return pdfZeichnung(row); }});
        // The exchange leaves an empty vector behind, which makes the next row the first of a new
        // job.
        if (auftrag.size() == kJeAuftrag) m_objekte.stroeme(erste, std::exchange(auftrag, {}), m_r.komprimieren);
        const TSVGStenoListeEintrag* entry = m_in.doc.outline(row.StenoKey);
        if (!entry)
            throw Failure(QStringLiteral("Das Stenogramm [") + row.StenoKey +
                          QStringLiteral("] fehlt im Dictionary \"StenoListe\"."));
        m_zeichnungen.insert(row.StenoKey, {entry->NeueID, zeichnung.nummer});
    }
    if (!auftrag.empty()) m_objekte.stroeme(erste, std::move(auftrag), m_r.komprimieren);

    // Every outline has its number by now, though its stream may still be in the making; a page
    // needs just the number to refer to it.
    const Result<QList<PdfObjekt>> kids = pdfSeitenLayout(m_r, m_in, m_zeichnungen, m_objekte, progress);
    if (!kids.ok() || m_in.aborted()) return {};
    QList<PdfObjekt> seiten = kids.value();
    // Comes before the page tree is written, so that Kids and Count include the blank pages.
    pdfLeerseitenAuffuellen(m_r, m_in.settings.PadPageMultiple, m_objekte, seiten);

    QByteArray baum = "<</Type/Pages/Kids[";
    for (const PdfObjekt& p : seiten) baum += p.ref() + ' ';
    baum += "]\n/Count " + QByteArray::number(seiten.size()) + ">>";
    m_objekte.setzen(k.seitenbaum, baum);

    // Waits for the remaining streams and writes the cross-reference table. The head is handed
    // over last because its page tree is known only now, although it stands first in the file.
    const QByteArray kopf = m_objekte.abschliessen(k.katalog, k.info);
    if (m_in.aborted()) return {};
    const Status saved = m_datei.commit(kopf, &ui);
    if (!saved.ok()) {
        showMethodError(ui, kMethod, saved.error());
        return {};
    }
    ui.openWithDesktop(m_datei.path());
    return {true, m_datei.path()};
}

} // namespace

// "Tag" gives (Tag), while "Ö" gives <FEFF00D6>. A single character outside 0x20 to 0x7E, a tab
// included, switches the whole text to hex.
QByteArray pdfInfoText(const QString& text) {
    bool ascii = true;
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E) ascii = false;
    if (ascii) return literalAscii(text);
    QByteArray hex = "<FEFF";
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        // Both halves of a surrogate pair are kept and written one after the other; a lone half
        // would be invalid UTF-16 and becomes U+FFFD.
        const bool paired = c.isHighSurrogate() ? i + 1 < text.size() && text[i + 1].isLowSurrogate()
                                                : c.isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate();
        if (c.isSurrogate() && !paired) c = QChar(QChar::ReplacementCharacter);
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    }
    return hex + '>';
}

namespace {

WriterOutcome schreiben(const WriterDocument& doc, const WriterGlobals& werte, const Kompression& kompression,
                        int threads) {
    WriterInput in(doc, werte);
    WriterOutcome outcome;
    if (in.ui && !in.aborted() && vorlageVorhanden(in)) {
        // Lives outside the guarded call, so the outline numbers given out so far can still be
        // read when run() fails halfway. They are added afterwards because run() replaces the
        // whole outcome.
        std::optional<PdfWriter> writer;
        guarded(*in.ui, kMethod, [&] {
            writer.emplace(in, kompression, threads);
            outcome = writer->run();
        });
        if (writer) outcome.pdfIds = writer->pdfIds();
    }
    in.globals.OutputPdf = 0;
    return in.outcome(std::move(outcome));
}

} // namespace

// One thread, since a compression passed in need not allow parallel calls; each stream is then
// made on the calling thread.
WriterOutcome TextUebertragenPDF(const WriterDocument& doc, const WriterGlobals& werte, const Kompression& kompression) {
    return schreiben(doc, werte, kompression, 1);
}

// The temporary function made from the lambda lives until schreiben returns, which is as long as
// the writer refers to it. If the ideal count is 1, no workers are started.
WriterOutcome TextUebertragenPDF(const WriterDocument& doc, const WriterGlobals& werte) {
    return schreiben(doc, werte, [](QByteArrayView b) { return ZCompressString(b, ZKompression::Maximal); },
                     QThread::idealThreadCount());
}

} // namespace qw::writers
