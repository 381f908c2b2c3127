#include "support/QtPrinters.h"
#include "support/ExternalTools.h"
#include "support/TestPaths.h"
#include "transfer/LayoutListing.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace qw;
using namespace qw::transfer;

namespace {

QString dataFile(const char* name) { return test::sourceDir() + QStringLiteral("/tests/transfer/data/") + QLatin1String(name); }

TEST(LayoutListing, RowsOfEveryPlacedEntry) {
    clsStenogrammWort a;
    a.Xpos = 1;
    a.Breite = 20.25f;
    a.KeyStenogrammListe = QStringLiteral("a\tb_##v0_0_##p0_##c0_##f0_##0");
    clsStenogrammWort umbruch;
    umbruch.NeueSeite = true;
    clsStenogrammWort verzeichnis;
    verzeichnis.Verzeichnis = 1;
    verzeichnis.Xpos = 1;
    const qw::StenogrammAbsaetze layout{{{a}}, {{umbruch}, {}}, {{verzeichnis, a}}};
    EXPECT_EQ(layoutListing(layout, 270),
              QStringLiteral("#Zeilenbreite\t270.00\n#Absatz\tZeile\tWort\tXpos\tBreite\tSchluessel\n"
                             "0\t0\t0\t1.00\t20.25\ta\\tb_##v0_0_##p0_##c0_##f0_##0\n"
                             "1\t0\t0\t0.00\t0.00\t[Seitenumbruch]\n"
                             "2\t0\t0\t1.00\t0.00\t[Verzeichnis]\n"
                             "2\t0\t1\t1.00\t20.25\ta\\tb_##v0_0_##p0_##c0_##f0_##0\n"));
}

// The sample text through the developer tool on the bundled data: a
// justified paragraph, a line-end split ("_W0" and "_R0"), centred and
// right-aligned lines, tabs, parallel text, a page break, a placeholder.
// After a change of the bundled signs or dictionary, regenerate it with
//   quillwerk-cli layout tests/transfer/data/beispiel.qw --format A4_1SeiteH --level 1 --mode auto
TEST(LayoutListing, SampleTextMatchesTheCheckedInListing) {
    QFile expected(dataFile("beispiel.layout.tsv"));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    const test::ToolRun cli = test::runTool(
        test::cliProgram(),
        QStringList{QStringLiteral("layout"), dataFile("beispiel.qw"), QStringLiteral("--format"), QStringLiteral("A4_1SeiteH"),
                    QStringLiteral("--level"), QStringLiteral("1"), QStringLiteral("--mode"), QStringLiteral("auto")} +
            test::seedData());
    ASSERT_TRUE(cli.finished);
    EXPECT_EQ(cli.exitCode, 0) << cli.err.toStdString();
    const QString listing = QString::fromUtf8(cli.out);
    EXPECT_EQ(listing, QString::fromUtf8(expected.readAll()));
    // The sample's compounds are written by the rules as one connected outline
    // each: no split point, so no line-end split variant.
    EXPECT_FALSE(listing.contains(QStringLiteral("_W0\n")));
    EXPECT_TRUE(listing.contains(QStringLiteral("[Seitenumbruch]")));
    EXPECT_TRUE(listing.contains(QStringLiteral("_##p1_")));
}

TEST(LayoutListing, DeveloperToolRefusesBadArguments) {
    for (const QStringList& args : {QStringList{QStringLiteral("layout")},
                                    QStringList{QStringLiteral("layout"), QStringLiteral("a.qw"), QStringLiteral("--pdf")},
                                    QStringList{QStringLiteral("layout"), QStringLiteral("a.qw"), QStringLiteral("--level"),
                                                QStringLiteral("0")}}) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const test::ToolRun cli = test::runTool(test::programDir() + QStringLiteral("/quillwerk-cli"), args, 30000);
        ASSERT_TRUE(cli.finished);
        EXPECT_EQ(cli.exitCode, 2);
    }
}

} // namespace
