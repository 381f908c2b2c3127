#include "common/GermanText.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace qw;

TEST(LocaleGermanText, CaseMappingKeepsOneCharacterForOne) {
    struct Case { const char* in; const char* upper; const char* lower; };
    const Case cases[] = {
        {"Straße", "STRAßE", "straße"},
        {"äöü", "ÄÖÜ", "äöü"},
        {"ÄÖÜ", "ÄÖÜ", "äöü"},
        {"deu", "DEU", "deu"},
        {"𝐀b", "𝐀B", "𝐀b"},          // a surrogate pair stays one character
        {"\xf0\x90\x90\x80x", "\xf0\x90\x90\x80X", "\xf0\x90\x90\xa8x"},  // Deseret: a cased pair
        {"", "", ""},
    };
    for (const auto& c : cases) {
        const QString in = QString::fromUtf8(c.in);
        SCOPED_TRACE(c.in);
        EXPECT_EQ(text::upper(in), QString::fromUtf8(c.upper));
        EXPECT_EQ(text::lower(in), QString::fromUtf8(c.lower));
        EXPECT_EQ(text::upper(in).size(), in.size());
    }
}

TEST(LocaleGermanText, TrimsOnlyControlAndBlank) {
    EXPECT_EQ(text::trimBlanks(QStringLiteral("\t a b \r\n")), QStringLiteral("a b"));
    EXPECT_EQ(text::trimBlanks(QString::fromUtf8("\u00a0x\u00a0")), QString::fromUtf8("\u00a0x\u00a0"));
    EXPECT_TRUE(text::isBlank(QStringLiteral(" \t")));
    EXPECT_FALSE(text::isBlank(QString::fromUtf8("\u00a0")));
}
