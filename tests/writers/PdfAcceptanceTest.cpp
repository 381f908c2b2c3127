// The PDF judged by outside tools: every fixture through the developer CLI,
// then qpdf, pdfinfo, pdftotext and pdftoppm; every page format of the
// bundled data file.

#include "common/Constants.h"
#include "support/doubles/WriterFixture.h"
#include "writers/common/WriterText.h"
#include "writers/pdf/PdfDocument.h"
#include "writers/pdf/PdfGeometry.h"
#include "writers/pdf/PdfTextOverlays.h"

#include "BundledFixtures.h"
#include "PdfReading.h"
#include "store/Database.h"
#include "store/TemplateQueries.h"
#include "support/FixtureDatabases.h"
#include "support/ExternalTools.h"
#include "support/PngImage.h"
#include "support/QtPrinters.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QRegularExpression>

using namespace qw;
using namespace qw::writers;

namespace {

WriterFixture fixture(const QString& path) {
    auto in = loadWriterFixture(path, test::bundledTemplates());
    EXPECT_TRUE(in.ok()) << in.error().toStdString();
    return in.ok() ? std::move(in).value() : WriterFixture{};
}

// A placed word whose outline is missing: the writer gives up on such a text.
QString missingOutline(const WriterDocument& doc) {
    for (const auto& para : doc.absaetze)
        for (const auto& line : para)
            for (size_t k = 0; k < line.size(); ++k) {
                const clsStenogrammWort& w = line[k];
                if (isSpecialEntry(w) || (k == 0 && w.NeueSeite)) continue;
                if (!doc.outline(lookupKey(w.KeyStenogrammListe))) return w.KeyStenogrammListe;
            }
    return {};
}

// The plain words the text shows or hides over its outlines.
QStringList plainWords(const WriterDocument& doc) {
    const WriterInput in(doc, {});
    QStringList words;
    for (const auto& row : in.stenoListe) {
        if (!(row.BreiteW > 0)) continue;
        QString w = plain(in, plainWordOfKey(row.StenoKey)).trimmed();
        w.replace(ErsatzAnfuehrung, QStringLiteral("\""));
        if (!w.isEmpty()) words << w;
    }
    return words;
}

QString infoLine(const QByteArray& pdfinfo, const char* name) {
    const QRegularExpression re(QStringLiteral("^") + QString::fromLatin1(name) + QStringLiteral(":\\s*(.*)$"),
                                QRegularExpression::MultilineOption);
    return re.match(QString::fromUtf8(pdfinfo)).captured(1);
}

// qpdf, pdfinfo, pdftotext and pdftoppm on one file; returns pdfinfo's text.
QByteArray expectValidPdf(const QString& pdf, int pages, const QString& mediaBox, const QStringList& words) {
    const test::ToolRun check = test::runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
    EXPECT_TRUE(check.ok()) << check.out.toStdString() << check.err.toStdString();
    EXPECT_TRUE(check.out.contains("No syntax or stream encoding errors found")) << check.out.toStdString();
    EXPECT_TRUE(check.out.contains("PDF Version: 1.4"));

    const test::ToolRun info = test::runTool(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.ok());
    EXPECT_EQ(info.err, QByteArray());
    EXPECT_EQ(infoLine(info.out, "Pages"), QString::number(pages));
    EXPECT_EQ(pages % 4, 0);
    const auto box = QRegularExpression(QStringLiteral("\\[0 0 ([0-9.]+) ([0-9.]+)\\]")).match(mediaBox);
    EXPECT_TRUE(infoLine(info.out, "Page size").startsWith(box.captured(1) + QStringLiteral(" x ") + box.captured(2) + QStringLiteral(" pts")))
        << infoLine(info.out, "Page size").toStdString();
    EXPECT_EQ(infoLine(info.out, "Creator"), QStringLiteral("Quillwerk"));
    EXPECT_EQ(infoLine(info.out, "Producer"), QStringLiteral("Quillwerk [") + ProgramVersion + QStringLiteral("] by Quorvald"));
    EXPECT_EQ(infoLine(info.out, "PDF version"), QStringLiteral("1.4"));

    const test::ToolRun text = test::runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.ok());
    EXPECT_EQ(text.err, QByteArray());
    const QString extracted = QString::fromUtf8(text.out);
    for (const QString& w : words) EXPECT_TRUE(extracted.contains(w)) << w.toStdString() << " in " << extracted.toStdString();
    EXPECT_TRUE(extracted.contains(QStringLiteral("Quillwerk [") + ProgramVersion + QStringLiteral("] by Quorvald")) ||
                extracted.contains(QStringLiteral("by Quorvald")))
        << extracted.toStdString();

    QTemporaryDir pngs;
    const test::ToolRun ppm = test::runTool(QStringLiteral("pdftoppm"),
                                            {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-png"), pdf,
                                             QDir(pngs.path()).filePath(QStringLiteral("page"))});
    EXPECT_TRUE(ppm.ok());
    EXPECT_EQ(ppm.err, QByteArray());
    const QStringList rendered = QDir(pngs.path()).entryList({QStringLiteral("page-*.png")});
    EXPECT_EQ(rendered.size(), pages);
    for (const QString& png : rendered) EXPECT_TRUE(test::PngImage::load(QDir(pngs.path()).filePath(png)).has_value());
    if (!rendered.isEmpty()) {
        const auto first = test::PngImage::load(QDir(pngs.path()).filePath(rendered.first()));
        EXPECT_TRUE(first && first->hasContent());
    }
    return info.out;
}

} // namespace

TEST(PdfAcceptance, EveryFixtureThroughTheCli) {
    ASSERT_FALSE(test::writerFixtures().isEmpty());
    for (const QString& path : test::writerFixtures()) {
        SCOPED_TRACE(path.toStdString());
        QTemporaryDir out;
        const test::ToolRun cli = test::runTool(QDir(test::programDir()).filePath(QStringLiteral("quillwerk-cli")),
                                                QStringList{QStringLiteral("render"), path, out.path(), QStringLiteral("--pdf")} + test::seedDataFile());
        const QString pdf = QDir(out.path()).filePath(PdfDateiName);
        const WriterFixture fx = fixture(path);
        const WriterDocument& in = fx.doc;
        const QString missing = missingOutline(in);
        if (!missing.isEmpty()) {
            // The writer ends with its message and leaves no file.
            EXPECT_FALSE(cli.ok());
            EXPECT_TRUE(cli.err.contains("Bei PDF-Erstellung wurde das Stenogramm in der ID-Liste nicht gefunden."));
            EXPECT_FALSE(QFileInfo::exists(pdf));
            continue;
        }
        ASSERT_TRUE(cli.ok()) << cli.err.toStdString();
        auto bytes = files::readAll(pdf);
        ASSERT_TRUE(bytes.ok());
        const test::PdfDatei d = test::PdfDatei::read(bytes.value());
        ASSERT_TRUE(d.ok()) << d.error.toStdString();
        const QString mediaBox = pdfSeitenformat(in.settings.PageFormat, in.settings.PageOrientation).mediaBox;
        expectValidPdf(pdf, d.pages(), mediaBox, plainWords(in));
        const bool eReader = in.settings.PageFormat.toLower().contains(QLatin1String("shine3"));
        EXPECT_EQ(d.bytes.contains("/FlateDecode"), !eReader);
        for (int p = 0; p < d.pages(); ++p)
            EXPECT_EQ(test::operatorCount(d.content(p), 'q'), test::operatorCount(d.content(p), 'Q')) << p;
        // qpdf reads the first page's content as this test does.
        const test::ToolRun shown = test::runTool(
            QStringLiteral("qpdf"), {QStringLiteral("--show-object=") + QString::number(d.kids[0] + 2),
                                     QStringLiteral("--filtered-stream-data"), pdf});
        EXPECT_TRUE(shown.ok());
        EXPECT_EQ(shown.out, d.content(0));
    }
}

TEST(PdfAcceptance, TitleAndAuthorShowAsWritten) {
    struct Case { const char* fixture; const char* title; const char* author; };
    const Case cases[] = {
        {"pdf-umlauts.json", "\u201eKurs\u201c f\u00fcr 5 \u20ac - Teil 2", "J\u00fcrgen \u00d6\u00dfKo Hg."},
        {"basic.json", "Kurs - Teil 2  mehr", "M. M\u00fcller"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        test::WriterHarness h;
        h.take(fixture(test::writerFixtureDir() + QLatin1Char('/') + QString::fromLatin1(c.fixture)));
        h.doc.ui = &h.ui;
        h.doc.outputFolder = h.dir.path();
        pdfTextlagenZumischen(h.doc);
        ASSERT_TRUE(h.run(TextUebertragenPDF).written);
        const test::ToolRun info = test::runTool(QStringLiteral("pdfinfo"), {h.file(PdfDateiName)});
        EXPECT_EQ(infoLine(info.out, "Title"), QString::fromUtf8(c.title));
        EXPECT_EQ(infoLine(info.out, "Author"), QString::fromUtf8(c.author));
    }
}

TEST(PdfAcceptance, EveryPageFormatRenders) {
    const char* keys[] = {"A4_1SeiteH", "A4_1SeiteQ", "A5_1SeiteH", "A5_1SeiteQ", "A6_1SeiteH", "A6_1SeiteQ",
                          "A7_1SeiteH", "A7_1SeiteQ", "tolino_shine3H", "Halb_16zu9A4querH", "A4_16zu9H", "A4_16zu9Q",
                          "A5_16zu9H", "A5_16zu9Q", "A6_16zu9H", "A6_16zu9Q", "A7_16zu9H", "A7_16zu9Q"};
    for (const char* k : keys) {
        const QString key = QString::fromLatin1(k);
        SCOPED_TRACE(k);
        auto row = store::readPageTemplateFromFile(QDir(test::seedDir()).filePath(DataFileName), key);
        ASSERT_TRUE(row.ok() && row.value()) << row.error().toStdString();
        test::WriterHarness h;
        h.take(fixture(test::writerFixtureDir() + QStringLiteral("/pdf-zoom-pages.json")));
        h.doc.ui = &h.ui;
        h.doc.outputFolder = h.dir.path();
        h.doc.settings.PageFormat = key;
        h.doc.settings.PageOrientation = key.endsWith(QLatin1Char('Q')) || key.contains(QLatin1String("quer"))
                                            ? QStringLiteral("quer")
                                            : QStringLiteral("hoch");
        h.doc.settings.TransferZoomLevel = 0;
        h.doc.settings.Zeilenbreite = float(row.value()->BoxBreite);
        h.doc.vorlage = row.value();
        pdfTextlagenZumischen(h.doc);
        ASSERT_TRUE(h.run(TextUebertragenPDF).written) << h.ui.dialogTexts().join(QLatin1Char('|')).toStdString();
        const test::PdfDatei d = test::PdfDatei::read(h.bytes(PdfDateiName));
        ASSERT_TRUE(d.ok()) << d.error.toStdString();
        expectValidPdf(h.file(PdfDateiName), d.pages(),
                       pdfSeitenformat(key, h.doc.settings.PageOrientation).mediaBox, plainWords(h.doc));
    }
}

// A whole run judged by pdftotext: every word of the text is found as
// written, once each: the words of a chain keep their blank, a word split
// at the line end reads whole, words outside the font's code page read as
// written, and there is nothing else but the credit line.
TEST(PdfAcceptance, EveryWordOfARunIsFoundAsWritten) {
    if (!test::toolInstalled(QStringLiteral("pdftotext"))) GTEST_SKIP() << "pdftotext missing";
    QTemporaryDir tmp;
    const QString data = tmp.path() + QStringLiteral("/data/");
    ASSERT_TRUE(test::copyBundledDatabases(data).ok());
    {
        // A chain of two words with one outline, from the user dictionary.
        auto db = store::Database::open(data + QStringLiteral("Stenografie_WB_Custom.db3"));
        ASSERT_TRUE(db.ok()) << db.error().toStdString();
        ASSERT_TRUE(db.value()
                        ->exec(QStringLiteral("INSERT INTO cuWB (lfd_Nr, Wort) VALUES (900001, 'Frau_Müller');"
                                              "INSERT INTO cuWBKuerzel (lfd_Nr, lfd_Nr_WB, Stufe1, Stufe2, Stufe3, Kuerzel, "
                                              "Sprache, lfd_Nr_System) VALUES (900001, 900001, -1, -1, -1, 'f-r-au m-ü-l-er', "
                                              "'deu', 1);"))
                        .ok());
    }
    const QString cli = QDir(test::programDir()).filePath(QStringLiteral("quillwerk-cli"));
    const QString textFile = test::sourceDir() + QStringLiteral("/tests/writers/data/suchtext.qw");
    QFile f(textFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList want = QString::fromUtf8(f.readAll()).split(blanks, Qt::SkipEmptyParts);
    want.sort();
    const QString credit = QStringLiteral("Quillwerk [") + ProgramVersion + QStringLiteral("] by Quorvald");

    int splits = 0;
    for (const QString& format : {QStringLiteral("A6_1SeiteH"), QStringLiteral("A6_1SeiteQ"), QStringLiteral("A5_1SeiteH")}) {
        SCOPED_TRACE(format.toStdString());
        const QStringList common{textFile, QStringLiteral("--mode"), QStringLiteral("auto"), QStringLiteral("--format"),
                                 format, QStringLiteral("--data"), data};
        const test::ToolRun layout = test::runTool(cli, QStringList{QStringLiteral("layout")} + common);
        ASSERT_TRUE(layout.ok()) << layout.err.toStdString();
        splits += int(QString::fromUtf8(layout.out).count(QRegularExpression(QStringLiteral("_W\\d+\\n"))));

        QTemporaryDir out;
        const test::ToolRun run = test::runTool(
            cli, QStringList{QStringLiteral("run")} + common + QStringList{QStringLiteral("--pdf"), QStringLiteral("--out"), out.path()});
        ASSERT_TRUE(run.ok()) << run.out.toStdString() << run.err.toStdString();
        const test::ToolRun text =
            test::runTool(QStringLiteral("pdftotext"), {QDir(out.path()).filePath(PdfDateiName), QStringLiteral("-")});
        ASSERT_TRUE(text.ok());
        QString extracted = QString::fromUtf8(text.out);
        EXPECT_EQ(extracted.count(QStringLiteral("Frau Müller")), 2) << extracted.toStdString();
        extracted.remove(credit);
        QStringList got = extracted.split(blanks, Qt::SkipEmptyParts);
        got.sort();
        EXPECT_EQ(got, want) << extracted.toStdString();
    }
    EXPECT_GT(splits, 0);  // the text splits a word at a line end in one of the formats
}
