// The PDF file as a whole: numbering, fixed objects, document information,
// compression, lengths and offsets, and every way the writer gives up.

#include "writers/common/Ansi.h"
#include "writers/pdf/PdfDocument.h"
#include "writers/pdf/PdfGeometry.h"
#include "writers/pdf/PdfTextOverlays.h"

#include "PdfReading.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace qw;
using namespace qw::writers;
using test::PdfDatei;
using test::WriterHarness;

namespace {

// One outline used once on one page.
void onePage(WriterHarness& h) {
    test::pdfOutline(h, QStringLiteral("Haus_##p0_##1"), 20);
    h.paragraph({{WriterHarness::word(QStringLiteral("Haus_##p0_##1"), 12.5f)}});
}

QByteArray infoOf(WriterHarness& h) {
    const PdfDatei d = test::writePdf(h);
    EXPECT_TRUE(d.ok()) << d.error.toStdString();
    return d.ok() ? d.at(1).body : QByteArray();
}

} // namespace

TEST(PdfDocument, OneOutlineOnOnePageGivesTheObjectsInOrder) {
    WriterHarness h;
    onePage(h);
    const PdfDatei d = test::writePdf(h);
    ASSERT_TRUE(d.ok()) << d.error.toStdString();
    EXPECT_EQ(d.size, 22);
    EXPECT_EQ(d.kids, (QList<int>{10, 13, 16, 19}));
    EXPECT_EQ(d.at(4).body, QByteArray("<</Type/Pages/Kids[10 0 R 13 0 R 16 0 R 19 0 R ]\n/Count 4>>"));
    EXPECT_TRUE(d.bytes.contains("trailer\n<</Size 22 /Root 2 0 R /Info 1 0 R >>\nstartxref\n"));
    EXPECT_EQ(d.offsets[1], 15);
    EXPECT_TRUE(d.bytes.contains("xref\n0 22\n0000000000 65535 f \n0000000015 00000 n \n"));
    EXPECT_EQ(d.at(2).body, QByteArray("<</Type/Catalog/Outlines 3 0 R /Pages 4 0 R>>"));
    EXPECT_EQ(d.at(3).body, QByteArray("<</Type/Outlines/Count 0>>"));
    EXPECT_EQ(d.at(5).body, QByteArray("<</Font1 6 0 R>>"));
    EXPECT_EQ(d.at(6).body, QByteArray("<</Type/Font/Subtype/Type1/BaseFont/Helvetica/Encoding/WinAnsiEncoding>>"));
    EXPECT_EQ(d.at(7).body, QByteArray("<</Type/XObject/Subtype/Form/BBox[0 -28 1 48]/Matrix[1 0 0 -1 0 0]/Length 61>>stream\r\n"
                                       "1 J 1 j .7 w 1.0 g 0 0 0 RG -.99 0 m -.99 0 -.99 0 -.99 0 c S\r\nendstream"));
    EXPECT_TRUE(d.at(8).dict.startsWith("<</Type/XObject/Subtype/Form/BBox[0 0 76 76]/Matrix[1 0 0 -1 0 0]/Length "));
    EXPECT_GT(d.at(8).stream.size(), 100);
    EXPECT_TRUE(d.at(9).dict.startsWith("<</Type/XObject/Subtype/Form/BBox[0 -28 21 48]/Matrix[1 0 0 -1 0 0]/Length "));
    EXPECT_EQ(d.at(9).stream, windows1252(h.doc.stenoListe[0].KurvePDF));
    EXPECT_EQ(d.pdfIds.value(QStringLiteral("Haus_##p0_##1")), 9);
    EXPECT_EQ(h.doc.outline(QStringLiteral("Haus_##p0_##1"))->PdfID, 9);  // as the run applies the outcome
    // The page: dictionary, resources, content.
    EXPECT_EQ(d.at(10).body, QByteArray("<</Type/Page/Parent 4 0 R /MediaBox[0 0 595.276 841.889]\n"
                                        "/Resources <</ProcSet[/PDF/Text/ImageB/ImageC/ImageI]\n/Font 5 0 R\n"
                                        "%/Annot 12 0 R\n/XObject 11 0 R>>\n/Contents 12 0 R\n%/Annots[10 0 R]\n>>"));
    EXPECT_EQ(d.at(11).body, QByteArray("<</F1 9 0 R>>"));
    EXPECT_TRUE(d.content(0).startsWith("1 0 0 -1 22.6772 819.2126 cm 0.751300 0 0 0.751300 0 0 cm\nq  1 0 0 1 12.50 88.50 cm /F1 Do"));
    // The blank pages that fill up the count.
    for (int p = 1; p < 4; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(d.resources(p), QByteArray("<</F1 7 0 R>>"));
        const test::PdfObjekt& c = d.at(d.kids[p] + 2);
        EXPECT_EQ(c.dict, QByteArray("<</Length 65>>"));
        EXPECT_EQ(c.stream, QByteArray("1 0 0 -1 22.6772 60.00 cm 1 0 0 1 0 0 cm 1 0 0 1 1 48.5 cm /F1 Do"));
    }
    EXPECT_EQ(h.in.globals.OutputPdf, 0);
    EXPECT_EQ(h.ui.events(QStringLiteral("openWithDesktop")).size(), 1u);
    EXPECT_TRUE(h.ui.dialogTexts().isEmpty()) << h.ui.dialogTexts().join(QLatin1Char('|')).toStdString();
}

TEST(PdfDocument, DocumentInformation) {
    struct Case { const char* title; const char* author; const char* titleEntry; const char* authorEntry; };
    const Case cases[] = {
        {"Kurs/Teil 2", "A/B (Hg.)", "(Kurs - Teil 2)", "(AB Hg.)"},
        {"", "", "(Ohne Texttitel)", "()"},
        {" \t ", "Ohne Autor", "(Ohne Texttitel)", "(Ohne Autor)"},
        {"(*)", "x", "(Ohne Texttitel)", "(x)"},
        // Every character the information leaves out.
        {"a\"()[]{}<>*?%&\\^'@|#=;:,~\u00b0+b", "a\"()[]{}<>*?%&\\^'@|#=;:,~\u00b0+/b", "(ab)", "(ab)"},
        {" Titel ", "x", "( Titel )", "(x)"},
        // Beyond plain ASCII: UTF-16BE with a byte-order mark.
        {"\u201eKurs\u201c \u20ac", "M\u00fcller", "<FEFF201E004B007500720073201C002020AC>", "<FEFF004D00FC006C006C00650072>"},
        {"\U0001D11E", "\u00e9", "<FEFFD834DD1E>", "<FEFF00E9>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        WriterHarness h;
        onePage(h);
        h.in.globals.DocumentTitle = QString::fromUtf8(c.title);
        h.in.globals.Author = QString::fromUtf8(c.author);
        const QByteArray info = infoOf(h);
        EXPECT_TRUE(info.startsWith("<< /Title " + QByteArray(c.titleEntry) + "\n/Author " + QByteArray(c.authorEntry) + "\n"))
            << info.toStdString();
        // The session keeps what was typed; only the document's copy is cleaned.
        EXPECT_EQ(h.in.globals.Author, QString::fromUtf8(c.author));
        EXPECT_EQ(h.in.globals.DocumentTitle, QString::fromUtf8(c.title));
    }
    WriterHarness h;
    onePage(h);
    h.in.globals.DocumentTitle = QStringLiteral("T");
    h.in.globals.Author = QStringLiteral("A");
    EXPECT_EQ(infoOf(h), QByteArray("<< /Title (T)\n/Author (A)\n/Creator (Quillwerk)\n"
                                    "/Producer (Quillwerk [2026-12-27] by Quorvald)\n"
                                    "/Keywords (Steno, Stenografie, Kurzschrift, DEK, Deutsche Einheitskurzschrift)\n"
                                    "/CreationDate (D:20261227100000)\n/ModDate (D:20261227100000)\n>>"));
}

TEST(PdfDocument, StreamsAreCompressedExceptForTheEReaderFormat) {
    struct Case { const char* format; bool compressed; };
    const Case cases[] = {{"A4_1SeiteH", true}, {"A7_16zu9Q", true}, {"tolino_shine3H", false}, {"X_SHINE3", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        WriterHarness h;
        h.doc.settings.PageFormat = QString::fromLatin1(c.format);
        test::pdfOutline(h, QStringLiteral("M\u00fc\u00dfe_##p0_##1"), 20);
        test::pdfOutline(h, QStringLiteral("Rad_##p0_##1"), 10);
        h.doc.stenoListe[0].KurvePDF = kurvePdfMitText(h.doc.stenoListe[0].StenoKey, h.doc.stenoListe[0].KurvePDF, 20, 24, h.doc.clean);
        h.doc.schluesselLesen();
        h.paragraph({{WriterHarness::word(QStringLiteral("M\u00fc\u00dfe_##p0_##1"))}, {WriterHarness::pageBreak()},
                     {WriterHarness::word(QStringLiteral("Rad_##p0_##1"))}});
        const PdfDatei d = test::writePdf(h);
        ASSERT_TRUE(d.ok()) << d.error.toStdString();
        EXPECT_EQ(d.bytes.contains("/Filter"), c.compressed);
        for (int k : {9, 10}) EXPECT_EQ(d.at(k).filtered, c.compressed);
        EXPECT_EQ(d.at(d.kids[0] + 2).filtered, c.compressed);
        EXPECT_EQ(d.at(d.kids[1] + 2).filtered, c.compressed);
        for (int p = 2; p < d.pages(); ++p) EXPECT_FALSE(d.at(d.kids[p] + 2).filtered);
        // The umlauts reach the stream as their code-page bytes.
        EXPECT_TRUE(d.at(9).stream.contains("(M\xFC\xDF" "e ) Tj")) << d.at(9).stream.toStdString();
    }
}

TEST(PdfDocument, FailedCompressionKeepsTheStreamUncompressed) {
    WriterHarness h;
    onePage(h);
    const auto failing = [](QByteArrayView) { return Result<QByteArray>::failure(QStringLiteral("kein Speicher")); };
    ASSERT_TRUE(h.run([&](const WriterDocument& d, const WriterGlobals& g) { return TextUebertragenPDF(d, g, failing); }).written);
    const PdfDatei d = PdfDatei::read(h.bytes(PdfDateiName));
    ASSERT_TRUE(d.ok()) << d.error.toStdString();
    EXPECT_FALSE(d.bytes.contains("/Filter"));
    EXPECT_EQ(d.at(9).stream, windows1252(h.doc.stenoListe[0].KurvePDF));
    EXPECT_TRUE(d.content(0).contains("/F1 Do"));
    EXPECT_EQ(h.ui.dialogTexts(), QStringList{QStringLiteral("ZCompressString:\nkein Speicher")});
}

TEST(PdfDocument, ZoomLevelNineTakesItsRatioFromTheLines) {
    struct Case { int lines; int footerSize; };
    const Case cases[] = {{20, 8}, {40, 13}, {10, 5}, {4, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        WriterHarness h;
        onePage(h);
        h.doc.settings.TransferZoomLevel = 9;
        h.doc.settings.LinesPerPage = c.lines;
        const PdfDatei d = test::writePdf(h);
        ASSERT_TRUE(d.ok()) << d.error.toStdString();
        EXPECT_EQ(h.in.globals.FussSchriftgroesse, c.footerSize);
        const double r = (c.lines * 38 + 60 + 16.15) / 900;
        QString base;
        PDF_ContentFormatFestlegen(base, float(1 / r), QStringLiteral("A4_1SeiteH"), QStringLiteral("hoch"));
        EXPECT_TRUE(d.content(0).startsWith(base.toLatin1() + '\n'));
        EXPECT_TRUE(d.content(0).contains("BT /Font1 " + QByteArray::number(c.footerSize) + " Tf "));
    }
}

TEST(PdfDocument, EveryWayOutLeavesTheEarlierFileAndClearsTheFlag) {
    enum class Problem { NoTemplate, EmptyTable, EmptyMap, MissingWord, MissingRow, Cancelled, AbortedBefore, NoMeasurer };
    struct Case { Problem problem; const char* message; bool abort; };
    const Case cases[] = {
        {Problem::NoTemplate, "Die Vorlage [A4_1SeiteH] konnte nicht gefunden werden.", true},
        {Problem::EmptyTable, "Die Tabelle \"StenoListe\" ist leer!", true},
        {Problem::EmptyMap, "Das Dictionary \"StenoListe\" ist leer!", false},
        {Problem::MissingWord, "Bei PDF-Erstellung wurde das Stenogramm in der ID-Liste nicht gefunden.\r\n[fehlt_##p0_##1]", false},
        {Problem::MissingRow, "TextUebertragenPDF:\nDas Stenogramm [Rad_##p0_##1] fehlt im Dictionary \"StenoListe\".", false},
        {Problem::Cancelled, nullptr, true},
        {Problem::AbortedBefore, nullptr, true},
        {Problem::NoMeasurer, "TextUebertragenPDF:\nKeine Schrift mit den Maßen von Arial gefunden.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.problem));
        WriterHarness h;
        onePage(h);
        test::pdfOutline(h, QStringLiteral("Rad_##p0_##1"), 10);
        ASSERT_TRUE(files::saveAtomically(h.file(PdfDateiName), "earlier").ok());
        h.in.globals.OutputPdf = 1;
        auto compression = [](QByteArrayView b) { return Result<QByteArray>(b.toByteArray()); };
        std::function<Result<QByteArray>(QByteArrayView)> kompression = [](QByteArrayView b) {
            return Result<QByteArray>(b.toByteArray());
        };
        switch (c.problem) {
        case Problem::NoTemplate: h.doc.vorlage.reset(); break;
        case Problem::EmptyTable: h.doc.stenoListe.clear(); break;
        case Problem::EmptyMap: h.keysEmptied(); break;
        case Problem::MissingWord: h.doc.absaetze[0][0].push_back(WriterHarness::word(QStringLiteral("fehlt_##p0_##1"))); break;
        case Problem::MissingRow: {
            // A row its key does not find.
            const TSVGStenoListeEintrag rad = h.doc.stenoListe.back();
            h.doc.stenoListe.pop_back();
            h.doc.schluesselLesen();
            h.doc.stenoListe.push_back(rad);
            break;
        }
        case Problem::Cancelled:
            // The user cancels while the pages are completed.
            kompression = [&h, compression](QByteArrayView b) {
                if (b.startsWith("1 0 0 -1")) h.abbruch = true;
                return compression(b);
            };
            break;
        case Problem::AbortedBefore: h.abbruch = true; break;
        case Problem::NoMeasurer: h.doc.measurer = nullptr; break;
        }
        const WriterOutcome o =
            h.run([&](const WriterDocument& d, const WriterGlobals& g) { return TextUebertragenPDF(d, g, kompression); });
        EXPECT_FALSE(o.written);
        EXPECT_EQ(h.bytes(PdfDateiName), QByteArray("earlier"));
        EXPECT_EQ(h.in.globals.OutputPdf, 0);
        EXPECT_EQ(h.aborted(o), c.abort);
        EXPECT_EQ(h.ui.dialogTexts(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
        EXPECT_TRUE(h.ui.events(QStringLiteral("openWithDesktop")).empty());
    }
}

TEST(PdfDocument, AFileThatCannotBeWrittenIsReported) {
    WriterHarness h;
    onePage(h);
    h.doc.outputFolder = h.file(QStringLiteral("fehlt/noch/tiefer"));
    QFile blocker(h.file(QStringLiteral("fehlt")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(h.run(TextUebertragenPDF).written);
    ASSERT_EQ(h.ui.dialogTexts().size(), 1);
    EXPECT_TRUE(h.ui.dialogTexts()[0].startsWith(QStringLiteral("TextUebertragenPDF:\n")));
    EXPECT_EQ(h.in.globals.OutputPdf, 0);
}

TEST(PdfDocument, ProgressCountsThePlacedWords) {
    WriterHarness h;
    onePage(h);
    h.paragraph({{WriterHarness::word(QStringLiteral("Haus_##p0_##1")), WriterHarness::word(QStringLiteral("Haus_##p0_##1"), 30)},
                 {WriterHarness::placeholder()}});
    ASSERT_TRUE(h.run(TextUebertragenPDF).written);
    EXPECT_EQ(h.in.globals.ProgressTeilMax, 4);
    EXPECT_EQ(h.in.globals.ProgressTeilWert, 4);
    const auto panels = h.ui.events(QStringLiteral("updateProgressPanel"));
    ASSERT_FALSE(panels.empty());
    EXPECT_TRUE(panels.front().text.contains(QStringLiteral("Schritt 10:")));
}
