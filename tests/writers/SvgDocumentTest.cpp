/*
 * Runs the whole SVG writer on a small document in a test folder and checks the finished file
 * together with what the run leaves behind: changed globals, dialogs, progress texts and opened
 * files. DocHarness prepares a document that can be written as it stands. A test changes settings,
 * globals or paragraphs first, then calls write(), and only then reads the file or the globals,
 * because the run itself changes several globals. Positions inside the pages are left to the
 * layout tests.
 */
#include "WriterHarness.h"

#include "common/UiPort.h"
#include "writers/svg/SvgDocument.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace qw;
using namespace qw::writers;
using qw::test::WriterHarness;

namespace {

// Both words of the prepared paragraph use this outline, so the base document has one symbol and
// two placed words.
const QString kA = QStringLiteral("a_##p0_##1");

// The paragraph holds two words on one line, the first with LinieG on. OutputSvg starts at 1, so a
// plain write() counts as a run in which the SVG was asked for.
struct DocHarness : WriterHarness {
    DocHarness() {
        outline(kA);
        auto w = word(kA);
        w.LinieG = true;
        paragraph({{w, word(kA, 30)}});
        in.globals.DocumentTitle = QStringLiteral("Titel");
        in.globals.Author = QStringLiteral("Autor");
        in.globals.OutputSvg = 1;
    }
    WriterOutcome write() { return run(TextUebertragenSVG); }
    QString svg() const { return QString::fromUtf8(bytes(SvgDateiName)).mid(1); }
    bool fileExists() const { return QFileInfo::exists(file(SvgDateiName)); }
};

} // namespace

// A blank title or author is replaced by its default, and the default is also written back to the
// globals. Any other text is cleaned for the title line only: trimmed, "/" turned into " - ", the
// control character dropped, the macron turned into a quotation mark and the markup characters
// escaped. The globals then keep the text as it was entered, blanks included.
TEST(SvgDocument, TitleLineAndItsDefaults) {
    struct Case { const char* title; const char* author; const char* line; const char* newTitle; const char* newAuthor; };
    const Case cases[] = {
        {"", " \t", "<title>Ohne Titel (Ohne Autor)</title>", "Ohne Titel", "Ohne Autor"},
        {" Kurs/Teil 2 ", "A & B", "<title>Kurs - Teil 2 (A &amp; B)</title>", " Kurs/Teil 2 ", "A & B"},
        {"<b>\x01", "\xc2\xaf" "x" "\xc2\xaf", "<title>&lt;b&gt; (&quot;x&quot;)</title>", "<b>\x01", "\xc2\xaf" "x" "\xc2\xaf"},
        // Placeholders further down the file are user text and stay.
        {"###DOC_HOEHE### ###BOX_LINKS###", "x", "<title>###DOC_HOEHE### ###BOX_LINKS### (x)</title>", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        DocHarness h;
        h.in.globals.DocumentTitle = QString::fromUtf8(c.title);
        h.in.globals.Author = QString::fromUtf8(c.author);
        ASSERT_TRUE(h.write().written);
        // The CR LF in the search text makes sure that nothing follows the title on its line.
        EXPECT_TRUE(h.svg().contains(QString::fromUtf8(c.line) + QStringLiteral("\r\n"))) << h.svg().toStdString();
        // A null pointer in the table means that the global is not checked for this case.
        if (c.newTitle) { EXPECT_EQ(h.in.globals.DocumentTitle, QString::fromUtf8(c.newTitle)); }
        if (c.newAuthor) { EXPECT_EQ(h.in.globals.Author, QString::fromUtf8(c.newAuthor)); }
    }
}

// Zooming changes the width of the view box, starting from 500: level -3 gives 800, so the content
// looks smaller, and level 2 gives 250, so it looks twice as large. The guide line is 2 shorter
// than the box and rounded, 464.53 - 2 giving 463. The footer size follows the factor from 8, as
// in 8 x 1.6 = 12.8, so 13, but stays 8 at level 9. Level 7 gives the same values as level 0.
TEST(SvgDocument, ZoomScalesTheBox) {
    struct Case { int level; const char* boxWidth; int guideLength; int footer; };
    const Case cases[] = {
        {-3, "800.00", 798, 13}, {-2, "700.00", 698, 11}, {-1, "600.00", 598, 10}, {0, "500.00", 498, 8},
        {1, "333.00", 331, 5},   {2, "250.00", 248, 4},   {3, "166.50", 164, 3},   {7, "500.00", 498, 8},
        {9, "464.53", 463, 8},   // (20 x 38 + 60 + 16.15) / 900 = 0.929...
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        DocHarness h;
        h.doc.settings.TransferZoomLevel = c.level;
        // Level 9 fits the box to this number of lines: 20 x 38 + 60 + 16.15 = 836.15, divided by
        // 900 and multiplied by 500 gives 464.53.
        h.doc.settings.LinesPerPage = 20;
        ASSERT_TRUE(h.write().written);
        const QString svg = h.svg();
        // The search text stops after the width, since the height is not part of this test.
        EXPECT_TRUE(svg.contains(QStringLiteral("\r\nviewBox=\"0 7 %1 ").arg(QString::fromLatin1(c.boxWidth)))) << svg.toStdString();
        EXPECT_TRUE(svg.contains(QStringLiteral("<symbol id=\"Lg\" ><path d=\"m 0,0 %1,0\" id=\"lg\" /></symbol>").arg(c.guideLength)));
        EXPECT_TRUE(svg.contains(QStringLiteral("text{font-size:%1pt;}").arg(c.footer)));
        EXPECT_EQ(h.in.globals.FussSchriftgroesse, c.footer);
        // The outer width stays 500 at each level, so the scaling comes from the view box alone.
        EXPECT_TRUE(svg.contains(QStringLiteral("\r\nwidth=\"500\"\r\n")));
    }
}

TEST(SvgDocument, DocumentSizeOfPagedAndContinuousOutput) {
    {
        DocHarness h;
        ASSERT_TRUE(h.write().written);
        // One page: the credit stands at 901 - 9.5; the height keeps the box's aspect.
        EXPECT_TRUE(h.svg().contains(QStringLiteral("\r\nwidth=\"500\"\r\nheight=\"891.50\"\r\nviewBox=\"0 7 500.00 891.50\" >\r\n")));
        EXPECT_DOUBLE_EQ(h.in.globals.FussZiffernBreite, 12 * 1.35 / 3);  // "000" at 8: 12 wide
        EXPECT_EQ(h.in.globals.FussTextHoehe, 9);
    }
    // At level 0 the margin is 10: the box starts at -10 and is 510 wide. At level 1 the margin
    // shrinks with the box to 6.66, so the view box is 333 + 6.66 = 339.66 wide, while the outer
    // width grows from 500 to 506.66.
    for (int level : {0, 1}) {
        SCOPED_TRACE(level);
        DocHarness h;
        h.doc.settings.TransferZoomLevel = level;
        // The last line decides: a continuous last line widens the whole view box by the margin.
        auto w = h.word(kA);
        // Zero already means continuous output, with no blank lines in place of a page break.
        w.SeitenWechsel = 0;
        h.paragraph({{w}});
        ASSERT_TRUE(h.write().written);
        const QString svg = h.svg();
        if (level == 0)
            EXPECT_TRUE(svg.contains(QStringLiteral("\r\nwidth=\"510.00\"\r\nheight=\"")) &&
                        svg.contains(QStringLiteral("\r\nviewBox=\"-10.00 7 510.00 ")))
                << svg.toStdString();
        else
            EXPECT_TRUE(svg.contains(QStringLiteral("\r\nwidth=\"506.66\"\r\nheight=\"")) &&
                        svg.contains(QStringLiteral("\r\nviewBox=\"-6.66 7 339.66 ")))
                << svg.toStdString();
    }
}

// Each fault has to leave the file of an earlier run untouched. The cases differ in what they
// report: a null message means no dialog at all, abort tells whether the whole run is stopped, and
// outputSvg is the flag's value afterwards. It is cleared in all cases but the missing template,
// where it stays 1.
TEST(SvgDocument, FailuresLeaveThePreviousFile) {
    enum class Fault { NoTemplate, EmptyTable, EmptyDictionary, CancelInSymbols, NoMeasurer };
    struct Case { Fault fault; const char* message; bool abort; int outputSvg; };
    const Case cases[] = {
        {Fault::NoTemplate, "Die Vorlage [A4_1SeiteH] konnte nicht gefunden werden.", true, 1},
        {Fault::EmptyTable, "Die Tabelle \"StenoListe\" ist leer!", true, 0},
        {Fault::EmptyDictionary, "Das Dictionary \"StenoListe\" ist leer!", false, 0},
        {Fault::CancelInSymbols, nullptr, true, 0},
        {Fault::NoMeasurer, "TextUebertragenSVG:\nKeine Schrift mit den Maßen von Arial gefunden.", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.fault));
        DocHarness h;
        ASSERT_TRUE(files::saveAtomically(h.file(SvgDateiName), "old").ok());
        switch (c.fault) {
        case Fault::NoTemplate: h.doc.vorlage.reset(); break;
        case Fault::EmptyTable: h.doc.stenoListe.clear(); break;
        case Fault::EmptyDictionary: h.keysEmptied(); break;
        case Fault::CancelInSymbols:
            // The cancel flag is raised from inside the run, at the first progress text of step
            // 10, so the cancel arrives while the writer is at work and not before it starts.
            h.ui.onEvent([&](const ScriptedUi::Event& e) {
                if (e.kind == QLatin1String("updateProgressPanel") && e.text.startsWith(QLatin1String("Schritt 10:")))
                    h.abbruch = true;
            });
            break;
        case Fault::NoMeasurer: h.doc.measurer = nullptr; break;
        }
        const WriterOutcome o = h.write();
        EXPECT_FALSE(o.written);
        EXPECT_EQ(h.bytes(SvgDateiName), QByteArray("old"));
        EXPECT_EQ(h.ui.dialogTexts(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList());
        EXPECT_EQ(h.aborted(o), c.abort);
        EXPECT_EQ(h.in.globals.OutputSvg, c.outputSvg);
        EXPECT_TRUE(h.ui.events(QStringLiteral("openWithDesktop")).empty());
    }
    // A write that fails is reported, not passed off as done.
    DocHarness h;
    // The folder does not exist, so saving fails. Only the start of the message is compared,
    // because the rest depends on the reason given for the failure.
    h.doc.outputFolder = h.file(QStringLiteral("missing/folder"));
    EXPECT_FALSE(h.write().written);
    ASSERT_EQ(h.ui.dialogTexts().size(), 1);
    EXPECT_TRUE(h.ui.dialogTexts().first().startsWith(QStringLiteral("TextUebertragenSVG:\n")));
    EXPECT_EQ(h.in.globals.OutputSvg, 0);
}

// With the flag at 1 the run writes two files with the same bytes, reports the asked-for one in
// out.file and opens it. With the flag at 0 it writes the preview alone and opens nothing. The
// flag is 0 after either run, so a request holds for one run.
TEST(SvgDocument, OpensTheFileOnlyWhenTheSvgWasAskedFor) {
    for (quint8 flag : {quint8(1), quint8(0)}) {
        SCOPED_TRACE(int(flag));
        DocHarness h;
        h.in.globals.OutputSvg = flag;
        const WriterOutcome out = h.write();
        ASSERT_TRUE(out.written);
        EXPECT_EQ(h.ui.events(QStringLiteral("openWithDesktop")).size(), flag ? 1u : 0u);
        EXPECT_EQ(h.in.globals.OutputSvg, 0);
        // The asked-for SVG has a file of its own; the preview is a copy.
        EXPECT_EQ(out.file, h.file(flag ? SvgAusgabeDateiName : SvgDateiName));
        if (flag) EXPECT_EQ(h.bytes(SvgAusgabeDateiName), h.bytes(SvgDateiName));
        if (flag) EXPECT_EQ(h.ui.events(QStringLiteral("openWithDesktop")).back().text, h.file(SvgAusgabeDateiName));
    }
    // A preview run leaves the asked-for SVG as it is.
    DocHarness h;
    // Known content is put into the asked-for file first, so that any write to it by the preview
    // run would show.
    ASSERT_TRUE(files::saveAtomically(h.file(SvgAusgabeDateiName), "asked").ok());
    h.in.globals.OutputSvg = 0;
    ASSERT_TRUE(h.write().written);
    EXPECT_EQ(h.bytes(SvgAusgabeDateiName), QByteArray("asked"));
}

TEST(SvgDocument, ProgressSteps) {
    DocHarness h;
    // The 9 set here appears as 8 in the texts, and the step number is not held to that total:
    // 10/8 up to 13/8 are the expected values.
    h.in.globals.ProgressGesamtWert = 9;
    ASSERT_TRUE(h.write().written);
    QStringList steps;
    for (const auto& e : h.ui.events(QStringLiteral("updateProgressPanel"))) steps << e.text;
    // Two placed words plus three per outline; the later steps have no part bar.
    EXPECT_EQ(steps, (QStringList{QStringLiteral("Schritt 10: | 0/5 | 10/8"), QStringLiteral("Schritt 11: | 0/0 | 11/8"),
                                  QStringLiteral("Schritt 12: | 0/0 | 12/8"), QStringLiteral("Schritt 13: | 0/0 | 13/8")}));
}

TEST(SvgDocument, FileIsUtf8WithBomAndCrLfLines) {
    DocHarness h;
    ASSERT_TRUE(h.write().written);
    const QByteArray b = h.bytes(SvgDateiName);
    ASSERT_TRUE(b.startsWith("\xEF\xBB\xBF<?xml"));
    EXPECT_TRUE(b.endsWith("</svg>\r\n"));
    // The two counts together rule out a lone LF and a lone CR anywhere in the file.
    EXPECT_EQ(b.count("\n"), b.count("\r\n"));
    EXPECT_EQ(b.count("\r"), b.count("\r\n"));
    // The Prolog's own line break is written as CR LF too.
    EXPECT_TRUE(b.contains("standalone=\"no\"?>\r\n<svg "));
}

TEST(SvgDocument, OneSymbolPerOutlineAndOneUsePerPlacedWord) {
    DocHarness h;
    h.outline(QStringLiteral("b_##p1_##1"));
    h.outline(QStringLiteral("c_##p0_##2"));
    h.paragraph({{h.word(QStringLiteral("b_##p1_##1")), h.placeholder(), h.word(QStringLiteral("c_##p0_##2"), 40)},
                 {h.pageBreak()},
                 {h.word(kA)}});
    ASSERT_TRUE(h.write().written);
    const QString svg = h.svg();
    // Three symbols are kA from the harness and the two outlines added here; placing kA again adds
    // none.
    EXPECT_EQ(test::countOf(svg, QStringLiteral("<symbol id=\"id")), 3);
    // Five uses are the two words of the harness and three from this paragraph. The placeholder
    // and the page break are not drawn.
    EXPECT_EQ(test::countOf(svg, QStringLiteral("xlink:href=\"#id")), 5);
    EXPECT_TRUE(h.ui.dialogTexts().isEmpty());
}
