#include "store/TextCleaning.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace qw::store;

TEST(TextCleaning, BraceTokenListHas143TokensInItsFixedOrder) {
    const QStringList tokens = braceEscapeTokens();
    ASSERT_EQ(tokens.size(), 143);
    EXPECT_EQ(tokens.first(), QStringLiteral("{A}"));
    EXPECT_EQ(tokens.last(), QStringLiteral("{\\}"));
    EXPECT_EQ(tokens[26], QStringLiteral("{Ä}"));
    EXPECT_EQ(tokens.indexOf(QStringLiteral("{a}")), 44);
    for (const QString& t : tokens) {
        SCOPED_TRACE(t.toStdString());
        EXPECT_EQ(t.size(), 3);
        EXPECT_TRUE(t.startsWith(QLatin1Char('{')) && t.endsWith(QLatin1Char('}')));
    }
    EXPECT_EQ(tokens.count(QStringLiteral("{{}")), 1);
    EXPECT_EQ(tokens.count(QStringLiteral("{}}")), 1);
}

TEST(TextCleaning, CasesOfBothModes) {
    struct Case {
        const char* name;
        CleanMode mode;
        QString in;
        QString out;
    };
    const Case cases[] = {
        {"substitute braces become a token, then its letter", CleanMode::Plain, QStringLiteral("ÕAõ"), QStringLiteral("A")},
        {"substitute brackets come back", CleanMode::Plain, QStringLiteral("ÐAð"), QStringLiteral("[A]")},
        {"double quote substitute stays in plain mode", CleanMode::Plain, QStringLiteral("¯Haus¯"), QStringLiteral("¯Haus¯")},
        {"blank token stays in plain mode", CleanMode::Plain, QStringLiteral("a{ }b"), QStringLiteral("a{ }b")},
        {"less-than stays in plain mode", CleanMode::Plain, QStringLiteral("a<b"), QStringLiteral("a<b")},
        {"split mark disappears", CleanMode::Plain, QStringLiteral("Haus¬tür"), QStringLiteral("Haustür")},
        {"token of the split mark ends as nothing", CleanMode::Plain, QStringLiteral("a{¬}b"), QStringLiteral("ab")},
        {"no closing brace resolves nothing", CleanMode::Plain, QStringLiteral("{A"), QStringLiteral("{A")},
        {"unknown token stays", CleanMode::Plain, QStringLiteral("{AB}"), QStringLiteral("{AB}")},
        {"brace tokens anywhere once both braces occur", CleanMode::Plain, QStringLiteral("{x} und }"), QStringLiteral("x und }")},
        {"ampersand token in markup", CleanMode::Markup, QStringLiteral("Õ&õ"), QStringLiteral("&amp;")},
        {"less-than in markup", CleanMode::Markup, QStringLiteral("a<b"), QStringLiteral("a&lt;b")},
        {"substitute brackets in markup", CleanMode::Markup, QStringLiteral("ÐAð"), QStringLiteral("&#x005B;A&#x005D;")},
        {"typed brackets in markup", CleanMode::Markup, QStringLiteral("[A]"), QStringLiteral("&#x005B;A&#x005D;")},
        {"lone brace in markup", CleanMode::Markup, QStringLiteral("{A"), QStringLiteral("&#x007B;A")},
        {"quotes in markup", CleanMode::Markup, QStringLiteral("\"a\" ¯b¯"), QStringLiteral("&quot;a&quot; &quot;b&quot;")},
        {"blank token in markup", CleanMode::Markup, QStringLiteral("a{ }b"), QStringLiteral("a b")},
        {"angle quotes in markup", CleanMode::Markup, QStringLiteral("›a‹ >"), QStringLiteral("&#8250;a&#8249; &gt;")},
        {"token of a brace in markup", CleanMode::Markup, QStringLiteral("Õ{õ"), QStringLiteral("&#x007B;")},
        {"split mark in markup", CleanMode::Markup, QStringLiteral("Haus¬tür"), QStringLiteral("Haustür")},
        {"characters XML does not allow are dropped", CleanMode::Markup,
         QStringLiteral("a") + QChar(0x0B) + QChar(0x01) + QStringLiteral("b") + QChar(0xFFFE) + QChar(0xD800) +
             QStringLiteral("c"),
         QStringLiteral("abc")},
        {"tab, line feed, carriage return and astral characters stay in markup", CleanMode::Markup,
         QStringLiteral("a\tb\nc\rd 😀"), QStringLiteral("a\tb\nc\rd 😀")},
        {"control characters stay in plain mode", CleanMode::Plain, QStringLiteral("a") + QChar(0x0B),
         QStringLiteral("a") + QChar(0x0B)},
        {"apostrophe, ampersand and exclamation mark in plain mode", CleanMode::Plain, QStringLiteral("O'Neill & Co!"),
         QStringLiteral("O'Neill & Co!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextBereinigen(c.in, c.mode), c.out);
        EXPECT_EQ(TextBereinigen(c.in, c.mode, braceEscapeTokens()), c.out);
    }
}

TEST(TextCleaning, WithoutTokenListNoTokenIsResolved) {
    EXPECT_EQ(TextBereinigen(QStringLiteral("ÕAõ"), CleanMode::Plain, QStringList()), QStringLiteral("{A}"));
}
