// The documents of the writer fixtures and of whole runs on the sample
// texts (modes that draw no guessed outlines, three levels), compared byte
// for byte with the recorded listing, dates and generated identifiers
// aside. A change meant to alter the documents records the new listing:
// scripts/output-digests build/bin --data build/seed > tests/writers/data/same-bytes.tsv

#include "support/ExternalTools.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace qw;

TEST(SameBytes, DocumentsAsRecorded) {
    const QString script = test::sourceDir() + QStringLiteral("/scripts/output-digests");
    const test::ToolRun r = test::runTool(QStringLiteral("python3"), {script, test::programDir(), QStringLiteral("--data"), test::seedDir()}, 300000);
    ASSERT_TRUE(r.ok()) << r.err.toStdString();
    QFile recorded(test::sourceDir() + QStringLiteral("/tests/writers/data/same-bytes.tsv"));
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    const QStringList want = QString::fromUtf8(recorded.readAll()).trimmed().split(QLatin1Char('\n'));
    const QStringList got = QString::fromUtf8(r.out).trimmed().split(QLatin1Char('\n'));
    EXPECT_EQ(got.size(), want.size());
    for (const QString& row : want) EXPECT_TRUE(got.contains(row)) << "changed or missing: " << row.toStdString();
    for (const QString& row : got) EXPECT_TRUE(want.contains(row)) << "new: " << row.toStdString();
}
