#include "DictionarySource.h"
#include "RuleAgreement.h"

#include "common/Constants.h"
#include "common/Settings.h"
#include "store/DataStore.h"
#include "support/TestPaths.h"
#include "support/doubles/ScriptedUi.h"
#include "transfer/AbbreviationChoice.h"
#include "transfer/StandardStages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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

// Automatic outlines at run time write as the data build wrote its word
// list: the same Kürzel tables from the bundled main dictionary, and its
// headwords cut the same compounds, also of words neither holds.
TEST(RuleAgreement, AutomaticOutlinesWriteAsTheDataBuild) {
    auto entries = datagen::readDictionaryFolder(QDir(test::dataSourceDir()).filePath(QStringLiteral("dictionary")));
    ASSERT_TRUE(entries.ok()) << entries.error().toStdString();
    const wordsearch::RuleWriter build(
        datagen::ruleTablesFromSeed(entries.value(), datagen::ruleLexicon(QStringLiteral("/usr/share/dict/ngerman"), entries.value())));

    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    for (const QString& name : {DataFileName, MainDictionaryFileName, UserDictionaryFileName})
        ASSERT_TRUE(QFile::copy(QDir(test::programDir()).filePath(name), folder + name)) << name.toStdString();
    ScriptedUi ui;
    ui.allowDefaultAnswers(true);
    SettingsValues settings;
    store::DataStore store(ui, settings, folder);
    store.DBsOeffnen();
    ASSERT_TRUE(store.DatabasesOpen());
    const wordsearch::RuleWriter run(transfer::automaticOutlineRules(store));

    EXPECT_EQ(run.tables().kuerzel, build.tables().kuerzel);
    EXPECT_EQ(run.tables().stems, build.tables().stems);
    EXPECT_GT(run.tables().stems.size(), 5u);

    // Compounds of two seed headwords, and Kürzel stems with an ending.
    QStringList heads;
    for (const datagen::DictionaryEntry& e : entries.value())
        if (e.language == QLatin1String("deu") && e.headword.size() >= 4 && !e.headword.contains(QLatin1Char('_')))
            heads << e.headword;
    heads.removeDuplicates();
    ASSERT_GT(heads.size(), 500);
    int compared = 0, cut = 0;
    for (qsizetype i = 0; i < heads.size(); ++i) {
        const QString word = heads[i] + heads[(i * 7919 + 13) % heads.size()].toLower();
        const QString code = run.write(word);
        EXPECT_EQ(code, build.write(word)) << word.toStdString();
        ++compared;
        if (code.contains(QLatin1Char('#'))) ++cut;
    }
    for (const auto& [stem, code] : build.tables().stems)
        for (const char* ending : {"est", "tet"}) {
            const QString word = stem + QLatin1String(ending);
            EXPECT_EQ(run.write(word), build.write(word)) << word.toStdString();
        }
    EXPECT_GT(compared, 500);
    EXPECT_GT(cut, 50) << compared;  // seams: the word list did cut these
}
