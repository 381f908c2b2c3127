/*
 * Compares the listing of split text with a checked-in file, once by calling TextZerlegen and
 * splitListing directly and once through the developer tool. Both tests read the same sample and
 * the same expected text, so a change to the listing's format has to be made in that file too. A
 * third test feeds in short lines to pin down the escaping.
 */
#include "support/QtPrinters.h"
#include "support/ExternalTools.h"
#include "support/TestPaths.h"
#include "transfer/SplitListing.h"
#include "transfer/TextFiles.h"
#include "transfer/TextSplitter.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace qw;
using namespace qw::transfer;

namespace {

QString dataFile(const char* name) { return test::sourceDir() + QStringLiteral("/tests/transfer/data/") + QLatin1String(name); }

QString expectedListing() {
    // A file that cannot be opened is reported here and yields an empty text, so the comparison
    // fails as well.
    QFile f(dataFile("steuerzeichen.expected.tsv"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll());
}

// The sample text uses every control code, notes, literal text, own levels,
// tabs and joiners; its listing is checked in beside it.
TEST(SplitListing, SampleTextMatchesTheCheckedInListing) {
    auto text = leseTextdatei(dataFile("steuerzeichen.qw"));
    ASSERT_TRUE(text.ok()) << text.error().toStdString();
    SplitZustand state;
    const auto parts = TextZerlegen(memoZeilen(text.value()), QStringLiteral("deu"), QStringLiteral("deu"), state, {});
    EXPECT_EQ(splitListing(parts), expectedListing());
}

TEST(SplitListing, DeveloperToolPrintsTheSameListing) {
    const test::ToolRun cli = test::runTool(test::programDir() + QStringLiteral("/quillwerk-cli"),
                                            {QStringLiteral("split"), dataFile("steuerzeichen.qw")}, 30000);
    // Checked first because the exit code says nothing about a tool that was stopped by the 30
    // second limit.
    ASSERT_TRUE(cli.finished);
    EXPECT_EQ(cli.exitCode, 0) << cli.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(cli.out), expectedListing());
}

TEST(SplitListing, EscapesInvisibleCharacters) {
    SplitZustand state;
    // The first line is a, backslash, b, space and U+0001; the empty second line is there to
    // produce a line break between the two.
    const auto parts = TextZerlegen({QStringLiteral("a\\b \x01"), QString()}, QString(), QString(), state, {});
    const QStringList rows = splitListing(parts).split(QLatin1Char('\n'));
    // Stops the test before the indexing below could run past the end.
    ASSERT_GE(rows.size(), 6);
    // The tabs on both sides make the match cover a whole cell: one backslash is listed as two,
    // and control characters as visible escape text.
    EXPECT_TRUE(rows[2].contains(QStringLiteral("\t\\\\\t")));
    EXPECT_TRUE(rows[4].contains(QStringLiteral("\t\\u0001\t")));
    EXPECT_TRUE(rows[5].contains(QStringLiteral("\t\\r\\n\t")));
}

} // namespace
