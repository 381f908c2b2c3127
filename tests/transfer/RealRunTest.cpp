// Whole transfers of sample texts on the bundled data through the developer
// CLI, the documents judged by outside tools: xmllint and rsvg-convert for
// the SVG, qpdf, pdfinfo, pdftotext and pdftoppm for the PDF.

#include "common/Constants.h"
#include "support/ExternalTools.h"
#include "support/FullDisk.h"
#include "writers/HtmlEpubAcceptance.h"
#include "support/PngImage.h"
#include "support/QtPrinters.h"
#include "support/TestPaths.h"
#include "transfer/TextFiles.h"
#include "transfer/TextSplitter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <sys/wait.h>

#include <cstdlib>

using namespace qw;

namespace {

QString dataFile(const char* name) { return test::sourceDir() + QStringLiteral("/tests/transfer/data/") + QLatin1String(name); }
QString cli() { return QDir(test::programDir()).filePath(QStringLiteral("quillwerk-cli")); }
// The PDF checks compare the Producer field with this text exactly and also look for it among the
// words extracted from the pages.
const QString Credit = QStringLiteral("Quillwerk [") + ProgramVersion + QStringLiteral("] by Quorvald");

// A file that can't be opened gives an empty string, so a check that expects some text in it fails
// instead of reporting a read error.
QString readText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The drawn parts of a text file as the run splits it, substitutes turned back.
QStringList plainWords(const QString& file) {
    auto text = transfer::leseTextdatei(file);
    EXPECT_TRUE(text.ok());
    transfer::SplitZustand z;
    const auto parts = transfer::TextZerlegen(transfer::memoZeilen(text.value()), QStringLiteral("deu"),
                                              QStringLiteral("deu"), z, {});
    QStringList words;
    for (const auto& a : parts)
        for (const auto& p : a) {
            // Leaves out what is not drawn as a word: parts marked for deletion, the line break
            // marker and blank parts. What remains is expected in the text of the PDF.
            if (p.Loeschen || p.Text == transfer::ZeilenumbruchText || p.Text.trimmed().isEmpty()) continue;
            words << p.Text;
        }
    return words;
}

// Gives the value behind "name:" on its own line of the output, so "Pages:   3" gives "3"; a
// missing line gives an empty string. The name goes into the pattern as it is and must not contain
// characters special to regular expressions.
QString infoLine(const QByteArray& pdfinfo, const char* name) {
    const QRegularExpression re(QStringLiteral("^") + QString::fromLatin1(name) + QStringLiteral(":\\s*(.*)$"),
                                QRegularExpression::MultilineOption);
    return re.match(QString::fromUtf8(pdfinfo)).captured(1);
}

// The paths are filled in for both documents whether or not they were asked for, so a test can
// also check that one of them is absent.
struct Lauf {
    test::ToolRun run;
    QString svg, pdf;
};

// Level and mode are fixed here and have to match those in layoutCount(), whose numbers are
// compared with the document this run writes.
Lauf transfer(const QString& out, const QString& file, const QStringList& extra) {
    Lauf l;
    QStringList args{QStringLiteral("run"), file, QStringLiteral("--level"), QStringLiteral("1"), QStringLiteral("--mode"),
                     QStringLiteral("auto"), QStringLiteral("--out"), out};
    l.run = test::runTool(cli(), args + extra + test::seedData(), 120000);
    l.svg = QDir(out).filePath(QStringLiteral("Stenografie_SVG.svg"));
    l.pdf = QDir(out).filePath(QStringLiteral("Stenografie_PDF.pdf"));
    return l;
}

// The distinct outlines and the placed words of the layout of a text.
struct Zaehlung {
    int outlines = 0;
    int placed = 0;
};
// Takes the expected numbers from the CLI's layout command instead of from the document. The
// format must be the one the document was made with, and reflow must be set for the reflowing
// outputs.
Zaehlung layoutCount(const QString& file, const QString& format, bool reflow = false) {
    QStringList args{QStringLiteral("layout"), file, QStringLiteral("--level"), QStringLiteral("1"), QStringLiteral("--mode"),
                     QStringLiteral("auto"), QStringLiteral("--format"), format};
    if (reflow) args << QStringLiteral("--html");
    const test::ToolRun r = test::runTool(cli(), args + test::seedData());
    EXPECT_TRUE(r.ok()) << r.err.toStdString();
    QSet<QString> keys;
    Zaehlung z;
    for (const QString& row : QString::fromUtf8(r.out).split(QLatin1Char('\n'))) {
        if (row.isEmpty() || row.startsWith(QLatin1Char('#'))) continue;
        // The key is everything from the sixth tab-separated field to the end of the row, further
        // tabs included.
        const QString key = row.section(QLatin1Char('\t'), 5);
        if (key.startsWith(QLatin1Char('['))) continue;
        // The set keeps a repeated key once while the counter takes each row: keys A, B, A give 2
        // outlines and 3 placed words.
        keys.insert(key);
        ++z.placed;
    }
    z.outlines = int(keys.size());
    return z;
}

// Returns nothing so that ASSERT can be used inside; a failed ASSERT leaves this helper, and the
// calling test goes on.
void expectValidSvg(const QString& svg, const Zaehlung& z) {
    ASSERT_TRUE(QFileInfo::exists(svg));
    const test::ToolRun lint = test::xmllint(svg);
    EXPECT_TRUE(lint.ok());
    // Any output counts as a failure, so a mere warning is noticed even when the exit code is
    // zero.
    EXPECT_EQ(lint.out + lint.err, QByteArray());
    const QString content = readText(svg);
    int symbols = 0;
    for (qsizetype at = content.indexOf(QStringLiteral("<symbol id=\"id")); at >= 0;
         at = content.indexOf(QStringLiteral("<symbol id=\"id"), at + 1))
        ++symbols;
    // Counts the references to numbered symbols. Each distinct outline is defined once and each
    // placed word refers to one, so the two totals are compared separately.
    const int uses = int(content.count(QRegularExpression(QStringLiteral("xlink:href=\"#id[0-9]+\""))));
    EXPECT_EQ(symbols, z.outlines);
    EXPECT_EQ(uses, z.placed);

    QTemporaryDir dir;
    const QString png = QDir(dir.path()).filePath(QStringLiteral("svg.png"));
    // Markup can be well formed and still draw nothing, so the file is rendered and the picture
    // searched for content.
    const test::ToolRun render = test::rsvgConvert(svg, png);
    EXPECT_TRUE(render.ok()) << render.err.toStdString();
    const auto image = test::PngImage::load(png);
    // The optional must hold an image before it is dereferenced below.
    ASSERT_TRUE(image.has_value());
    EXPECT_TRUE(image->hasContent());
}

// Hands back the output of pdfinfo so that callers can check title, author and page size without
// running it again. As it returns a value it can't use ASSERT: its checks report a failure and
// carry on.
QByteArray expectValidPdf(const QString& pdf, const QStringList& words) {
    EXPECT_TRUE(QFileInfo::exists(pdf));
    const test::ToolRun check = test::runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
    EXPECT_TRUE(check.ok()) << check.out.toStdString() << check.err.toStdString();
    EXPECT_TRUE(check.out.contains("No syntax or stream encoding errors found")) << check.out.toStdString();

    const test::ToolRun info = test::runTool(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.ok());
    // The PDF tools used here can report damage on the error stream and still exit with zero, so
    // that stream has to be empty as well.
    EXPECT_EQ(info.err, QByteArray());
    EXPECT_EQ(infoLine(info.out, "Producer"), Credit);

    const test::ToolRun text = test::runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.ok());
    EXPECT_EQ(text.err, QByteArray());
    const QString extracted = QString::fromUtf8(text.out);
    // Looks for each word anywhere in the extracted text; neither order nor number of occurrences
    // is checked.
    for (const QString& w : words) EXPECT_TRUE(extracted.contains(w)) << w.toStdString();
    EXPECT_TRUE(extracted.contains(Credit)) << extracted.toStdString();

    QTemporaryDir pngs;
    // 40 dots per inch are enough here, as the pictures serve to count the pages and to see that
    // the first is not blank.
    const test::ToolRun ppm = test::runTool(QStringLiteral("pdftoppm"),
                                            {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"), pdf,
                                             QDir(pngs.path()).filePath(QStringLiteral("page"))});
    EXPECT_TRUE(ppm.ok());
    EXPECT_EQ(ppm.err, QByteArray());
    // The number in the file name is padded according to the page count, so the names are matched
    // by pattern; the padding also makes the first name in sorted order page 1.
    const QStringList rendered = QDir(pngs.path()).entryList({QStringLiteral("page-*.png")}, QDir::Files, QDir::Name);
    EXPECT_EQ(QString::number(rendered.size()), infoLine(info.out, "Pages"));
    // A wrong page count above doesn't stop the helper, so the list may be empty here.
    if (!rendered.isEmpty()) {
        const auto first = test::PngImage::load(QDir(pngs.path()).filePath(rendered.first()));
        EXPECT_TRUE(first && first->hasContent());
    }
    return info.out;
}

// Tests ask this first and skip themselves when a tool is missing. Chromium, epubcheck and unzip
// are not in the list; tests that need them look for them separately.
bool toolsInstalled() {
    for (const char* tool : {"xmllint", "rsvg-convert", "qpdf", "pdfinfo", "pdftotext", "pdftoppm"})
        if (!test::toolInstalled(QString::fromLatin1(tool))) return false;
    return true;
}

// The sample text uses the layout's codes: a justified paragraph, a
// line-end split, centred and right-aligned lines, tabs, parallel text,
// a page break and a table-of-contents placeholder, umlauts.
TEST(TransferRealRun, SampleTextToSvgAndPdf) {
    if (!toolsInstalled()) GTEST_SKIP() << "outside tools missing";
    QTemporaryDir out;
    const QString file = dataFile("beispiel.qw");
    // Title and author hold umlauts and typographic quotes, so the checks further down also show
    // that they reach the PDF's properties undamaged.
    const Lauf l = transfer(out.path(), file,
                            {QStringLiteral("--svg"), QStringLiteral("--pdf"), QStringLiteral("--title"),
                             QStringLiteral("Übung „Kurzschrift“"), QStringLiteral("--author"), QStringLiteral("Jörg Mayr")});
    ASSERT_TRUE(l.run.ok()) << l.run.out.toStdString() << l.run.err.toStdString();
    const QString log = QString::fromUtf8(l.run.out);
    EXPECT_TRUE(log.contains(QStringLiteral("result: completed"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("wrote ") + l.svg)) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("wrote ") + l.pdf)) << log.toStdString();
    for (int step = 1; step <= 9; ++step) EXPECT_TRUE(log.contains(QStringLiteral("Schritt %1:").arg(step)));

    // The run is given no format, so the count has to be made for the one it falls back to, A4
    // upright, which the page size check at the end confirms.
    expectValidSvg(l.svg, layoutCount(file, QStringLiteral("A4_1SeiteH")));
    const QStringList words = plainWords(file);
    // With an empty list the search for words in the PDF would pass without checking anything.
    ASSERT_GT(words.size(), 100);
    for (const char* w : {"Größe", "Straße", "Bäume", "Übung", "Wörtern", "eingerückt"})
        EXPECT_TRUE(words.contains(QString::fromUtf8(w))) << w;
    const QByteArray info = expectValidPdf(l.pdf, words);
    EXPECT_EQ(infoLine(info, "Title"), QStringLiteral("Übung „Kurzschrift“"));
    EXPECT_EQ(infoLine(info, "Author"), QStringLiteral("Jörg Mayr"));
    // A4 is 210 by 297 mm; at 72 points to 25.4 mm, 210 mm come to 595.276 points.
    EXPECT_TRUE(infoLine(info, "Page size").startsWith(QStringLiteral("595.276 x 841.889 pts (A4)"))) << info.toStdString();
}

// Landscape, a narrow zoom and one format more: the writers get the page
// format and orientation of the run.
TEST(TransferRealRun, OtherFormatsToPdf) {
    if (!toolsInstalled()) GTEST_SKIP() << "outside tools missing";
    // An empty size means that the page size is not checked. The A5 page is half an A4 sheet on
    // its side: 595.276 wide and 841.89 / 2 = 420.945 high.
    const struct {
        const char* format;
        const char* size;
    } cases[] = {{"A5_1SeiteQ", "595.276 x 420.945 pts (A5)"}, {"A6_16zu9H", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        QTemporaryDir out;
        const QString file = dataFile("beispiel.qw");
        const Lauf l = transfer(out.path(), file, {QStringLiteral("--pdf"), QStringLiteral("--format"), QString::fromLatin1(c.format)});
        ASSERT_TRUE(l.run.ok()) << l.run.out.toStdString() << l.run.err.toStdString();
        const QByteArray info = expectValidPdf(l.pdf, plainWords(file));
        if (*c.size) {
            EXPECT_TRUE(infoLine(info, "Page size").startsWith(QString::fromLatin1(c.size))) << info.toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(l.svg));  // no preview without it being asked for
    }
}

// The reflowing outputs of the same text: Chromium shows one box per placed
// word, epubcheck passes the book.
TEST(TransferRealRun, SampleTextToHtmlAndEpub) {
    if (!toolsInstalled() || !test::toolInstalled(QStringLiteral("chromium")) ||
        !QFileInfo::exists(QStringLiteral("/usr/share/java/epubcheck.jar")))
        GTEST_SKIP() << "outside tools missing";
    QTemporaryDir out;
    const QString file = dataFile("beispiel.qw");
    // The title contains a slash, yet the documents are expected under their usual names in the
    // output folder, so the title must not find its way into a path.
    const Lauf l = transfer(out.path(), file,
                            {QStringLiteral("--html"), QStringLiteral("--epub"), QStringLiteral("--title"),
                             QStringLiteral("Übung/Teil eins"), QStringLiteral("--author"), QStringLiteral("Jörg Mayr")});
    ASSERT_TRUE(l.run.ok()) << l.run.out.toStdString() << l.run.err.toStdString();
    const QString page = QDir(out.path()).filePath(QStringLiteral("Stenografie_HTM.htm"));
    const QString book = QDir(out.path()).filePath(QStringLiteral("Stenografie_EPUB.epub"));
    const QString log = QString::fromUtf8(l.run.out);
    EXPECT_TRUE(log.contains(QStringLiteral("wrote ") + page)) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("wrote ") + book)) << log.toStdString();

    // The last argument asks for the reflowing layout, because the counts are compared with the
    // HTML page and not with fixed pages.
    const Zaehlung z = layoutCount(file, QStringLiteral("A4_1SeiteH"), true);
    // The tree is taken from the browser after it has parsed the page, so the counts below are of
    // elements it accepted and not of the raw file.
    const test::ToolRun dom = test::chromiumDom(page);
    ASSERT_TRUE(dom.ok()) << dom.err.toStdString();
    const QString tree = QString::fromUtf8(dom.out);
    // A word's box is an svg element whose class begins with "mwt" and whose first child is a use
    // element; other svg elements on the page do not match.
    EXPECT_EQ(test::countOf(tree, QStringLiteral("<svg class=\"mwt[^\"]*\" width=\"[0-9.]+\" height=\"[0-9]+\"[^>]*><use")), z.placed);
    EXPECT_EQ(test::countOf(tree, QStringLiteral("<symbol id=\"id")), z.outlines);
    EXPECT_TRUE(tree.contains(QStringLiteral("by Quorvald</span>")));
    const QString png = QDir(out.path()).filePath(QStringLiteral("html.png"));
    const test::ToolRun shot = test::chromiumScreenshot(page, png, QStringLiteral("900,700"));
    ASSERT_TRUE(shot.ok()) << shot.err.toStdString();
    const auto image = test::PngImage::load(png);
    ASSERT_TRUE(image.has_value());
    EXPECT_TRUE(image->hasContent());

    // The verdict is read from the checker's closing sentence, which rules out warnings as well as
    // errors.
    const test::ToolRun check = test::epubcheck(book);
    EXPECT_TRUE(check.out.contains("No errors or warnings detected.")) << check.out.toStdString() << check.err.toStdString();
    // Lists the entry names one per line in archive order. The EPUB container format demands that
    // mimetype comes first.
    const test::ToolRun list = test::runTool(QStringLiteral("unzip"), {QStringLiteral("-Z1"), book});
    EXPECT_TRUE(list.out.startsWith("mimetype\n")) << list.out.toStdString();
}

// On a full disk nothing is reported as written: the run fails, names the
// outputs and the program exits non-zero.
TEST(TransferRealRun, FullOutputFolderFailsTheRun) {
    // The log lies in a folder of its own: on the full disk the shell could not write it, and the
    // checks below would have nothing to read.
    QTemporaryDir logs;
    const QString log = QDir(logs.path()).filePath(QStringLiteral("run.log"));
    // All five values are filled in by one call, so a percent sign inside a path is not taken for
    // a placeholder. The paths stand in single quotes for the shell and must not contain one
    // themselves.
    const QString command =
        QStringLiteral("'%1' run '%2' --level 1 --mode auto --svg --pdf --out '%3' --data '%5' > '%4' 2>&1");
    const auto outcome = test::runOnFullDisk([&](const QString& folder) {
        const QByteArray line = command.arg(cli(), dataFile("beispiel.qw"), folder, log, test::seedDir()).toLocal8Bit();
        const int status = std::system(line.constData());
        // The call returns a wait status and not the exit code: on Linux an exit with 1 arrives as
        // 256 and is turned back into 1 here. A child ended by a signal gives 128, which fails the
        // check for 1.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    });
    // A negative code means that no full disk could be provided, so there is no result to judge.
    if (outcome.code < 0) GTEST_SKIP() << outcome.skipped.toStdString();
    const QString text = readText(log);
    EXPECT_EQ(outcome.code, 1) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("wrote "))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("result: completed"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("not written: SVG"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("not written: PDF"))) << text.toStdString();
}

// Words outside the font's code page can be searched and copied too.
TEST(TransferRealRun, WordsOutsideTheCodePageAreInThePdfText) {
    if (!toolsInstalled()) GTEST_SKIP() << "outside tools missing";
    QTemporaryDir out;
    const QString file = QDir(out.path()).filePath(QStringLiteral("fremd.qw"));
    // Greek, Cyrillic and Japanese words and a character that takes two UTF-16 units, set between
    // two German words that must stay intact beside them.
    const QStringList words{QStringLiteral("Haus"), QStringLiteral("Ωμέγα"), QStringLiteral("Москва"),
                            QStringLiteral("東京"), QStringLiteral("\U0001F600"), QStringLiteral("Straße")};
    {
        // The inner block closes the file, and so flushes it, before the CLI opens it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(words.join(QLatin1Char(' ')).toUtf8() + "\r\n");
    }
    const Lauf l = transfer(out.path(), file, {QStringLiteral("--pdf")});
    ASSERT_TRUE(l.run.ok()) << l.run.out.toStdString() << l.run.err.toStdString();
    // The list written above is passed on directly and not the result of the splitter, so a word
    // lost in splitting would be noticed too.
    expectValidPdf(l.pdf, words);
}

// A text without a single drawable word (control codes, empty lines)
// gives the empty text's page.
TEST(TransferRealRun, TextOfControlCodesOnly) {
    if (!toolsInstalled()) GTEST_SKIP() << "outside tools missing";
    // Three ways to have nothing to draw: codes with line ends, a single code without one, and
    // empty lines alone.
    for (const char* text : {"&&am\r\n&&ns\r\n", "&&ns", "\r\n\r\n"}) {
        SCOPED_TRACE(text);
        QTemporaryDir out;
        const QString file = QDir(out.path()).filePath(QStringLiteral("leer.qw"));
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(text);
        }
        const Lauf l = transfer(out.path(), file, {QStringLiteral("--pdf")});
        const QString log = QString::fromUtf8(l.run.out) + QString::fromUtf8(l.run.err);
        EXPECT_TRUE(l.run.ok()) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("result: completed"))) << log.toStdString();
        ASSERT_TRUE(QFileInfo::exists(l.pdf)) << log.toStdString();
        // No words are expected, but the other checks still apply: the file must be valid, carry
        // the credit line and show something on its first page.
        expectValidPdf(l.pdf, {});
    }
}

// A run killed while the book is being built leaves the earlier book as it
// was; the next run replaces it with a whole one.
TEST(TransferRealRun, KilledEpubRunKeepsTheOldBook) {
    if (!test::toolInstalled(QStringLiteral("unzip"))) GTEST_SKIP() << "unzip missing";
    QTemporaryDir out;
    const QString file = QDir(out.path()).filePath(QStringLiteral("lang.qw"));
    {
        const QString one = readText(dataFile("beispiel.qw"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Twenty copies of the sample keep the run busy long enough for the kill to fall while the
        // book is being built.
        for (int i = 0; i < 20; ++i) f.write(one.toUtf8());
    }
    const QString book = QDir(out.path()).filePath(QStringLiteral("Stenografie_EPUB.epub"));
    // The book is begun in a folder of the writer's own.
    const auto begun = [&] {
        for (const QString& d : QDir(out.path()).entryList({QStringLiteral("~Stenografie~TMP-*")}, QDir::Dirs))
            if (QFileInfo::exists(QDir(out.path()).filePath(d + QStringLiteral("/mimetype")))) return true;
        return false;
    };
    {
        QFile f(book);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // This is no valid archive, so the old content can't be confused with a book from either
        // run.
        f.write("old book");
    }
    const QStringList args = QStringList{QStringLiteral("run"), file, QStringLiteral("--level"), QStringLiteral("1"),
                                         QStringLiteral("--mode"), QStringLiteral("auto"), QStringLiteral("--epub"),
                                         QStringLiteral("--out"), out.path()} +
                             test::seedData();
    // Started without waiting for its end, because the test has to watch the folder and kill the
    // process while it works.
    test::SpawnedChild p(cli(), args);
    ASSERT_TRUE(p.started());
    QElapsedTimer clock;
    clock.start();
    // Killed as soon as the book is being built.
    while (!begun() && p.running() && clock.elapsed() < 120000)
        QThread::msleep(1);
    // If the process had already finished, killing it would prove nothing about an interrupted
    // run.
    ASSERT_TRUE(p.running()) << "the run ended before the book was begun";
    p.kill();
    // The process has to be gone before the book is read, otherwise it could still be writing.
    p.waitForEnd(10000);
    const auto bytes = [&] {
        QFile f(book);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    EXPECT_EQ(bytes(), QByteArray("old book"));

    // The same arguments and the same folder, so this run also has to cope with whatever the
    // killed one left there.
    const test::ToolRun again = test::runTool(cli(), args, 120000);
    ASSERT_TRUE(again.ok()) << again.out.toStdString() << again.err.toStdString();
    const test::ToolRun list = test::runTool(QStringLiteral("unzip"), {QStringLiteral("-Z1"), book});
    EXPECT_TRUE(list.out.startsWith("mimetype\n")) << list.out.toStdString();
    // No file with this marker in its name may remain beside the finished book.
    EXPECT_EQ(QDir(out.path()).entryList({QStringLiteral("*.~neu*")}, QDir::Files), QStringList());
}

} // namespace
