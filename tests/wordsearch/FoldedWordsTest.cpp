#include "wordsearch/FoldedWords.h"
#include "wordsearch/RuleWriter.h"

#include <gtest/gtest.h>

using qw::wordsearch::FoldedWords;
using qw::wordsearch::RuleWriter;

// The set keeps a stored word exactly as the rule writer folds it, whether
// it comes as UTF-8 bytes (the plain-ASCII fast path or not) or as text.
TEST(FoldedWords, KeepsWhatTheRuleWriterFolds) {
    struct Case {
        const char* stored;
        const char* asked;
        bool kept;
    } cases[] = {
        {"Haus", "haus", true},      {"HAUS", "haus", true},      {"Haus", "Haus", false},
        {"Äpfel", "äpfel", true},    {"Café", "cafe", true},      {"Straße", "straße", true},
        {"ab", "ab", false},         {"U-Bahn", "u-bahn", false}, {"U-Bahn", "ubahn", false},
        {"Kurz2", "kurz2", false},   {"Séance", "seance", true},
        // Latin-1 letters folded from the bytes, the others as the rule writer does.
        {"ÄRGER", "ärger", true},    {"ÖLÜBERSTRÖMT", "ölüberströmt", true}, {"Maße", "maße", true},
        {"ÉCLAIR", "eclair", true},  {"Ñandú", "nandu", true},  {"Garçon", "garzon", true},
        {"Ångström", "angström", true}, {"ÀÂÃÈÊËÌÎÏÒÔÕÙÛ", "aaaeeeiiiooouu", true},
        {"Ærø", "ærø", false},      {"Øre", "ore", false},     {"Öre×2", "öre×2", false},
        {"Ÿsel", "ÿsel", false},     {"Þorn", "þorn", false},   {"Straẞe", "straße", true},
        {"Kelvinſ", "kelvins", false}, {"Πάτρα", "πάτρα", false}, {"Mäð", "mäð", false},
        {"Mikroµ", "mikroµ", false},
        {"Donaudampfschifffahrtselektrizitätenhauptbetriebswerkbauunterbeamtengesellschaft",
         "donaudampfschifffahrtselektrizitätenhauptbetriebswerkbauunterbeamtengesellschaft", true},
    };
    for (const Case& c : cases) {
        FoldedWords bytes, text;
        bytes.add(QUtf8StringView(c.stored));
        text.add(QString::fromUtf8(c.stored));
        const QString asked = QString::fromUtf8(c.asked);
        EXPECT_EQ(bytes.contains(asked), c.kept) << c.stored << " / " << c.asked;
        EXPECT_EQ(text.contains(asked), c.kept) << c.stored << " / " << c.asked;
        const QString folded = RuleWriter::fold(QString::fromUtf8(c.stored));
        EXPECT_EQ(bytes.contains(asked), folded == asked && folded.size() >= 3) << c.stored;
    }
}

// Through many growths of the table, and after the set is squeezed into the
// smallest table, every word stays found once; words that differ only in
// case are one.
TEST(FoldedWords, FindsEveryWordAfterGrowing) {
    FoldedWords words;
    auto word = [](int i) { return QStringLiteral("wort") + QString::number(i, 26).replace(QLatin1Char('0'), QLatin1Char('q')); };
    QStringList all;
    for (int i = 0; i < 90000; ++i) {
        QString w = word(i);
        for (QChar& c : w)
            if (c.isDigit()) c = QChar(u'a' + c.digitValue());
        all << w;
        words.add(w);
        words.add(w.toUpper());
    }
    all.removeDuplicates();
    EXPECT_EQ(words.size(), all.size());
    for (const QString& w : all) ASSERT_TRUE(words.contains(w)) << w.toStdString();
    words.squeeze();
    EXPECT_EQ(words.size(), all.size());
    for (const QString& w : all) ASSERT_TRUE(words.contains(w)) << w.toStdString();
    EXPECT_FALSE(words.contains(u"wortzzzzzz"));
    EXPECT_FALSE(FoldedWords().contains(u"haus"));
}
