// The manual's build from its sources, with stand-in drawers: a faulty page
// stops the build and names its place, a good one is filled into the frame
// with its drawings and the version mark.

#include "Manual.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace qw;

namespace {

// Builds small manuals in a temporary folder and compares either the error text or the files that
// come back. Sources writes the page list, the frame, the style sheet, the start page and one page
// under test to disk and fills the structure buildManual reads; standIns supplies drawers that
// need no engine. The error cases pass one faulty page at a time through that pair, the good case
// looks up the returned bytes by path. The cropping and anchor checks call their functions
// directly and use neither helper.
struct Sources {
    QTemporaryDir dir;
    manual::Sources sources;
    explicit Sources(const QByteArray& page) {
        const QDir d(dir.path());
        d.mkpath(QStringLiteral("seiten"));
        write("seiten.txt", "# pages\na.htm\tSeite A\n");
        // The order matters to the good page's test: it expects the title and navigation at the
        // very start and the date at the very end.
        write("rahmen.htm", "<title>{{title}}</title><nav>{{nav}}</nav>{{content}}<p>Stand {{date}}</p>");
        write("handbuch.css", "body{}");
        write("start.htm", "<p>Stand {{date}}</p>");
        write("seiten/a.htm", page);
        sources.folder = dir.path();
        // A fixed date keeps the expected page, start file and mark name the same on whatever day
        // the test runs.
        sources.date = QStringLiteral("2031-02-03");
        datagen::SignSource t;
        t.name = QStringLiteral("t");
        t.group = QStringLiteral("consonant");
        t.meaning = QStringLiteral("t");
        // One sign in "consonant" gives one drawing for that group and leaves "vowel" a known but
        // empty group, which must be reported differently from the unknown "vokal".
        sources.signs = {t};
    }
    void write(const char* name, const QByteArray& bytes) {
        QFile f(QDir(dir.path()).filePath(QLatin1String(name)));
        // A fatal assertion leaves just the function it stands in: after a failed open the
        // constructor still goes on to the next file.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

// Draws "t" and "t at"; refuses every other code as the engine would.
manual::Drawers standIns() {
    manual::Drawers d;
    d.outline = [](const QString& code) -> Result<EinWortType> {
        if (code != QLatin1String("t") && code != QLatin1String("t at"))
            return Result<EinWortType>::failure(QStringLiteral("Das Kürzel [%1] gibt es nicht.").arg(code));
        EinWortType w;
        w.Kurve = QStringLiteral("m 1,38 c 0,0 -1,5 -2,9.5");
        w.Breite = 3;
        return w;
    };
    d.transfer = [](const QString&, const manual::TransferExample&) -> Result<manual::TransferResult> {
        // A transfer may succeed and still carry messages; the build must put this one into the
        // page beside the drawing.
        return manual::TransferResult{QStringLiteral("<svg viewBox=\"0 7 100 200\" height=\"200\"></defs>"
                                                     "<use x=\"1.00\" y=\"10.50\" xlink:href=\"#id1\" />"
                                                     "<text x=\"5\" y=\"200\">Fuß</text></svg>"),
                                      {QStringLiteral("Für [x] wurde kein Stenokürzel gefunden/festgelegt!")}};
    };
    return d;
}

TEST(ManualBuild, AFaultyPageStopsTheBuildAndNamesPageAndLine) {
    const struct {
        const char* page;
        const char* says;
    } cases[] = {
        {"<p>\n{{bild t}}</p>", "a.htm:2: unknown directive \"bild\""},
        {"<p>{{code t", "a.htm:1: \"{{\" without \"}}\""},
        {"<p></p>\n\n{{code q}}", "a.htm:3: code \"q\": Das Kürzel [q] gibt es nicht."},
        {"{{text}}\nHaus\n", "a.htm:1: \"{{text}}\" without \"{{/text}}\""},
        {"{{text level=4}}\nHaus\n{{/text}}", "a.htm:1: unknown option \"level=4\""},
        {"{{text}}\n{{/text}}", "a.htm:1: an example without text"},
        {"{{signs vowel}}", "a.htm:1: no sign in group \"vowel\""},
        {"{{signs vokal}}", "a.htm:1: unknown sign group \"vokal\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        Sources s(c.page);
        const auto built = manual::buildManual(s.sources, standIns());
        ASSERT_FALSE(built.ok());
        // The whole message is compared, so a change of wording or of place fails here.
        EXPECT_EQ(built.error().toStdString(), c.says);
    }
}

TEST(ManualBuild, APageIsFilledIntoTheFrameWithItsDrawings) {
    // The same code stands twice to show that one drawing serves both places. The example holds
    // ampersands and angle brackets so that missing escaping would show.
    Sources s("<p>{{code t at}} und {{code t at}}</p>\n{{text}}\n&&ut1 Ein <Haus>.\n{{/text}}\n{{signs consonant}}");
    const auto built = manual::buildManual(s.sources, standIns());
    ASSERT_TRUE(built.ok()) << built.error().toStdString();
    QMap<QString, QByteArray> files;
    // Keyed by path, so two entries with the same path would count as one in the drawing count
    // below.
    for (const auto& f : built.value()) files.insert(f.path, f.bytes);
    const QString page = QString::fromUtf8(files.value(QStringLiteral("handbuch/a.htm")));
    EXPECT_TRUE(page.startsWith(QStringLiteral("<title>Seite A</title><nav><a href=\"inhaltsverzeichnis.htm\">")));
    EXPECT_TRUE(page.endsWith(QStringLiteral("<p>Stand 2031-02-03</p>")));
    // The example as typed, escaped, and its drawing with the message shown.
    EXPECT_TRUE(page.contains(QStringLiteral("<pre>&amp;&amp;ut1 Ein &lt;Haus&gt;.</pre>")));
    EXPECT_TRUE(page.contains(QStringLiteral("Das Programm meldet: „Für [x] wurde kein Stenokürzel gefunden/festgelegt!“")));
    EXPECT_TRUE(page.contains(QStringLiteral("data-zeichen=\"t\"")));
    int drawings = 0;
    for (auto it = files.begin(); it != files.end(); ++it) {
        if (!it.key().endsWith(QLatin1String(".svg"))) continue;
        ++drawings;
        // Drops the nine characters of "handbuch/": handbuch/bilder/z-t.svg becomes
        // bilder/z-t.svg, the form a page inside that folder has to use.
        EXPECT_TRUE(page.contains(it.key().mid(9))) << it.key().toStdString();
    }
    EXPECT_EQ(drawings, 3);  // the code once, the example, the sign
    EXPECT_TRUE(files.contains(QStringLiteral("handbuch/bilder/z-t.svg")));
    EXPECT_TRUE(files.contains(QStringLiteral("handbuch/handbuch.css")));
    EXPECT_EQ(files.value(QStringLiteral("handbuch.htm")), QByteArray("<p>Stand 2031-02-03</p>"));
    EXPECT_TRUE(files.contains(QStringLiteral("__Stand__2031-02-03")));
}

// A transfer's page is cut below its last written line: the footer goes.
TEST(ManualBuild, ATransferDrawingIsCutToItsLines) {
    const auto cut = manual::cropTransferSvg(QStringLiteral(
        "<svg width=\"374\" height=\"241.50\" viewBox=\"0 7 374.00 241.50\" style=\"background-color:#ffffff\"><defs></defs>\n"
        "<use x=\"1.00\" y=\"10.50\" xlink:href=\"#id1\" /><use x=\"1.00\" y=\"48.50\" xlink:href=\"#id2\" />\n"
        "<text x=\"102.00\" y=\"241.50\">Quillwerk</text>\n</svg>\n"));
    ASSERT_TRUE(cut.ok()) << cut.error().toStdString();
    // The two lines lie 38.00 apart; the expected window starts at 25.50 and ends at 25.50 + 93.00
    // = 118.50, well above the footer at 241.50.
    EXPECT_TRUE(cut->contains(QStringLiteral("viewBox=\"0 25.50 374.00 93.00\""))) << cut->toStdString();
    // The height must shrink with the view box: left at 241.50, the shorter drawing would be
    // centred between blank bands.
    EXPECT_TRUE(cut->contains(QStringLiteral("height=\"93.00\"")));
    EXPECT_FALSE(cut->contains(QStringLiteral("Quillwerk")));
    EXPECT_FALSE(cut->contains(QStringLiteral("background-color")));
    EXPECT_FALSE(manual::cropTransferSvg(QStringLiteral("<svg></svg>")).ok());
    // Bytes that do not go in as they are become an underscore and two hex digits: "T" is 54, the
    // dot 2e, and "ö" gives its two UTF-8 bytes c3 and b6. The capital thus stays apart from "t"
    // even where names ignore case.
    EXPECT_EQ(manual::signAnchor(QStringLiteral("T")), QStringLiteral("z-_54"));
    EXPECT_EQ(manual::signAnchor(QStringLiteral(".kön")), QStringLiteral("z-_2ek_c3_b6n"));
}

} // namespace
