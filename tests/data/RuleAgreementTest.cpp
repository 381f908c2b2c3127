#include "DictionarySource.h"
#include "RuleAgreement.h"

#include "support/TestPaths.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace qw;

// The rule writer reproduces the hand-written seed codes with each row left
// out; what it does not reproduce is listed with a reason.
TEST(RuleAgreement, ReproducesTheSeed) {
    auto entries = datagen::readDictionaryFolder(QDir(test::dataSourceDir()).filePath(QStringLiteral("dictionary")));
    ASSERT_TRUE(entries.ok()) << entries.error().toStdString();
    const auto reasons = datagen::readAgreementReasons(QDir(test::dataSourceDir()).filePath(QStringLiteral("rules/disagreements.tsv")));
    const auto r = datagen::ruleAgreement(entries.value(), reasons,
                                          datagen::ruleLexicon(QStringLiteral("/usr/share/dict/ngerman"), entries.value()));
    EXPECT_GT(r.compared, 700);
    EXPECT_GE(r.reproduced * 100, r.compared * 95);
    for (const QString& d : r.disagreements) EXPECT_FALSE(d.endsWith(QStringLiteral("(no reason noted)"))) << d.toStdString();
}

// A seed row that feeds the Kürzel tables is written without its own row.
TEST(RuleAgreement, LeavesTheRowOut) {
    datagen::DictionaryEntry hatte, hatten;
    hatte.headword = QStringLiteral("hatte");
    hatte.code = QStringLiteral("t .e");
    hatte.note = QStringLiteral("Kürzel");
    hatte.file = QStringLiteral("kuerzel.tsv");
    hatten.headword = QStringLiteral("hatten");
    hatten.code = QStringLiteral("t en");
    hatten.note = QStringLiteral("Kürzel hatt-");
    const auto r = datagen::ruleAgreement({hatte, hatten}, {});
    EXPECT_EQ(r.compared, 1);
    EXPECT_EQ(r.reproduced, 1);
    hatte.code = QStringLiteral("h at .e");  // the stem's code now only in the row left out
    hatte.note = QString();
    const auto without = datagen::ruleAgreement({hatten}, {});
    EXPECT_EQ(without.reproduced, 0);
    ASSERT_EQ(without.disagreements.size(), 1);
    EXPECT_TRUE(without.disagreements[0].startsWith(QStringLiteral("hatten\tt en\th at en\t")));
}
