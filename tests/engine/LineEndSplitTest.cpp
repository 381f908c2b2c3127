/*
 * Cuts shorthand codes at the places where a line may break, builds an outline for both halves and
 * checks what ends up in the outline cache. Trennstellen works on the code text alone.
 * Worttrennung_fuer_Zeilenende takes its split points, draws the halves through an OutlineBuilder
 * and stores them under keys made from the word key, a number and the variant. splitVariant reads
 * them back, so it needs the same key, number and variant. The later cases cover a missing
 * variant, a key already in use and a half that cannot be drawn.
 */
#include "engine/LineEndSplit.h"

#include "engine/OutlineBuilder.h"
#include "engine/PathText.h"
#include "engine/PdfPath.h"
#include "engine/WordBoundaries.h"
#include "support/FixtureCharacterSet.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace qw;
using namespace qw::engine;

namespace {

// Joins both halves with " | " so that a whole list of split points compares with a QStringList;
// an empty list means the code has no split point.
QStringList describe(const std::vector<SplitPoint>& points) {
    QStringList out;
    for (const SplitPoint& p : points) out << p.first + QStringLiteral(" | ") + p.second;
    return out;
}

// The builder's initialiser uses cache, and members are initialised in declaration order, so cache
// has to stay above it.
struct SplitHarness {
    CharacterDefinitionCache cache = test::fixtureCharacterCache();
    OutlineBuilder builder{cache, nullptr};
    WortKurvenCacheType outlines;
    MessageSink messages;
    SplitSettings settings{0, false, KerningVersatzXBerechnen()};
};

} // namespace

// A split at "#" leaves the sign with the second half, while one at "=" drops it, unless a height
// step follows as in "k=3t#a". A "#&t" already in the code is itself a split point and is not
// doubled. Round brackets shield a "#" and disappear from the halves. In "x=ab+h#cd" the loop or
// hook option goes from the first half but stays in the second half of the earlier split.
TEST(LineEndSplit, FindsTheSplitPointsOfACode) {
    const struct {
        const char* code;
        QStringList variants;
    } cases[] = {
        {"ab=cd", {"ab#&t | cd"}},
        {"ab#cd", {"ab#&t | #cd"}},
        {"1.#.5x", {}},
        {"(ab#cd)=efg", {"ab#cd#&t | efg"}},
        {"ab#&tcd", {"ab#&t | cd"}},
        {"x#&tab", {"x#&t | ab"}},
        {"x=ab+h#cd", {"x#&t | ab+h#cd", "x=ab#&t | #cd"}},
        {"ab=&pq", {}},
        {"t#3a=nd", {"t#3a#&t | nd"}},
        {"k=3t#a", {"k#&t | =3t#a"}},
        {"&t#ab", {}},
        {"t ed", {}},
        {"t ed(#)&komma", {}},       // the join of a word and its comma is protected
        {"ab=.5", {"ab#&t | .5"}},   // "=" before a point is dropped as well
        // Hook and loop options in either case are the same options; the
        // start and end hooks (a, A, e, E) stay.
        {"x=ab+H#cd", {"x#&t | ab+H#cd", "x=ab#&t | #cd"}},
        {"x=ab+S2#cd", {"x#&t | ab+S2#cd", "x=ab#&t | #cd"}},
        {"x=ab+S1HE#cd", {"x#&t | ab+S1HE#cd", "x=ab+E#&t | #cd"}},
        {"x=ab+s2f#cd", {"x#&t | ab+s2f#cd", "x=ab+f#&t | #cd"}},
        {"x=ab+Sa#cd", {"x#&t | ab+Sa#cd", "x=ab+a#&t | #cd"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(describe(Trennstellen(QString::fromUtf8(c.code))), c.variants);
    }
}

TEST(LineEndSplit, HalvesAddUpToTheWholeAndEndWithTheHyphen) {
    SplitHarness s;
    const QString code = QStringLiteral("t ed#t at=d rund");
    // The builder writes the normalised code back into its argument, so it gets a copy and the
    // split below still sees the code as typed.
    QString normalised = code;
    EinWortType whole;
    ASSERT_TRUE(s.builder.WoerterbuchZuKurve(whole, normalised, 0, 0).ok());
    const SplitResult r =
        Worttrennung_fuer_Zeilenende(s.builder, code, 0, 0, QStringLiteral("Wort"), 0, s.settings, s.outlines, s.messages);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    ASSERT_EQ(r.variants, 2);
    EXPECT_EQ(s.outlines.size(), 4);
    const float hyphen = 3.0f + 1.6625f;  // the hyphen sign and its gap
    for (int i = 0; i < r.variants; ++i) {
        SCOPED_TRACE(i);
        auto first = splitVariant(s.outlines, QStringLiteral("Wort"), 0, i, true);
        auto second = splitVariant(s.outlines, QStringLiteral("Wort"), 0, i, false);
        ASSERT_TRUE(first.ok() && second.ok());
        EXPECT_TRUE(first->Text.endsWith(QStringLiteral("#&t"))) << first->Text.toStdString();
        // What the split adds is at most the hyphen sign with its gap (kerning may take some back).
        EXPECT_GE(first->Breite + second->Breite, whole.Breite);
        EXPECT_LE(first->Breite + second->Breite, whole.Breite + hyphen);
        // Each half went the whole way: envelope in front, PDF path made, profile widened.
        EXPECT_TRUE(kurveText(first.value()).startsWith(QStringLiteral("idz m "))) << kurveText(first.value()).toStdString();
        EXPECT_TRUE(pdfZeichnungText(second.value()).startsWith(QStringLiteral("1 J 1 j .8 w")));
        EXPECT_LT(second->K0E, 0);
    }
    // Variants are numbered in the order of the split points: 0 is the "#" after "t ed", 1 is the
    // "=" before "d rund".
    EXPECT_EQ(splitVariant(s.outlines, QStringLiteral("Wort"), 0, 0, true)->Text, QStringLiteral("t ed#&t"));
    EXPECT_EQ(splitVariant(s.outlines, QStringLiteral("Wort"), 0, 1, false)->Text, QStringLiteral("d rund"));
    EXPECT_TRUE(s.messages.shown().isEmpty());
}

// The message quotes the full key: number 3 gives "_##3", and the second half of variant 7 gives
// "_R7". A code without split points, in contrast, is a success with 0 variants and stores
// nothing.
TEST(LineEndSplit, AskingForAMissingVariantFailsClearly) {
    SplitHarness s;
    auto none = splitVariant(s.outlines, QStringLiteral("Wort"), 3, 7, false);
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error(), QStringLiteral("Die Trennvariante [Wort_##3_R7] gibt es nicht."));
    const SplitResult r = Worttrennung_fuer_Zeilenende(s.builder, QStringLiteral("t ed"), 0, 0, QStringLiteral("Wort"), 0,
                                                       s.settings, s.outlines, s.messages);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.variants, 0);
    EXPECT_TRUE(s.outlines.isEmpty());
}

TEST(LineEndSplit, AnExistingKeyEndsTheOperation) {
    SplitHarness s;
    // This takes the key of variant 0's second half in advance. The first half is still stored
    // before the clash is met, so the result has a variant count of 1 although it is not ok; a
    // caller has to test ok() and not the count.
    s.outlines.insert(splitKey(QStringLiteral("Wort"), 0, 0, false), EinWortType{});
    const SplitResult r = Worttrennung_fuer_Zeilenende(s.builder, QStringLiteral("t ed#ber"), 0, 0, QStringLiteral("Wort"), 0,
                                                       s.settings, s.outlines, s.messages);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.variants, 1);  // the first half was stored, the old second half counts
    ASSERT_EQ(s.messages.shown().size(), 1);
    EXPECT_TRUE(s.messages.shown()[0].startsWith(QStringLiteral("Worttrennung_fuer_Zeilenende:\n")));
}

TEST(LineEndSplit, HalfThatCannotBeBuiltIsNotStored) {
    test::FixtureDefinitions defs = test::fixtureDefinitions();
    CharacterDefinitionCache noHyphen;
    // Without "&t" the first half "t ed#&t" cannot be drawn, whereas the second half can. The
    // operation still succeeds and the count stays 0, but the second half remains in the cache.
    for (const auto& [name, def] : defs)
        if (name != QLatin1String("&t")) noHyphen.insert(characterKey(name, 1), std::make_shared<const NodeKuerzel>(def));
    OutlineBuilder builder(noHyphen, nullptr);
    WortKurvenCacheType outlines;
    MessageSink messages;
    const SplitResult r = Worttrennung_fuer_Zeilenende(builder, QStringLiteral("t ed#ber"), 0, 0, QStringLiteral("Wort"), 0,
                                                       {0, false, KerningVersatzXBerechnen()}, outlines, messages);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.variants, 0);
    EXPECT_EQ(outlines.keys(), QStringList{QStringLiteral("Wort_##0_R0")});
}

// A key carrying "_##p" gets no "idz" group in front. With variation on, a KiStrichstaerke of 20
// comes out as Strichstaerke 1.2, and the PDF line width becomes 1.51 instead of the .8 seen in
// the plain case above.
TEST(LineEndSplit, ParallelTextKeysGetNoEnvelopeAndVariationSetsTheStrokeWidth) {
    SplitHarness s;
    s.settings.KiVariation = true;
    s.settings.KiStrichstaerke = 20;
    const QString key = QStringLiteral("Wort_##p1");
    ASSERT_TRUE(Worttrennung_fuer_Zeilenende(s.builder, QStringLiteral("t ed#ber"), 0, 1, key, 2, s.settings, s.outlines, s.messages).ok());
    const EinWortType first = splitVariant(s.outlines, key, 2, 0, true).value();
    EXPECT_FALSE(kurveText(first).isEmpty());
    EXPECT_FALSE(kurveText(first).contains(QStringLiteral("idz")));
    EXPECT_FLOAT_EQ(first.Strichstaerke, 1.2f);
    EXPECT_EQ(first.WortFett, 1);
    EXPECT_TRUE(pdfZeichnungText(first).startsWith(QStringLiteral("1 J 1 j 1.51 w")));
}
