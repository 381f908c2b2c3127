/*
 * Checks that an outline stored as one text entry comes back equal to the outline built from its
 * code. An entry is separated by "$": path, PDF path, width and margin list, followed by eight
 * fields for each split variant. precomputedEntry writes it with placeholders for colour and
 * stroke width, and outlineFromEntry fills these in for the word at hand, so one entry serves
 * differently coloured and bold words. The remaining fields go on as extra text to
 * Worttrennung_aus_Cache_fuer_Zeilenende, whose halves must match those computed by
 * Worttrennung_fuer_Zeilenende.
 */
#include "engine/PrecomputedOutline.h"

#include "GoldenCodes.h"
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

// The PDF path with the prologue's stroke width taken out: built outlines
// write it shortened (".8"), taken ones with six or two decimals.
QString withoutWidth(const QString& pdf) {
    // In "1 J 1 j .8 w" the width is the fifth token, index 4. A text with fewer tokens stays as
    // it is, so an empty PDF path still differs from a drawn one.
    QStringList tokens = pdf.split(QLatin1Char(' '));
    if (tokens.size() > 4) tokens[4] = QStringLiteral("W");
    return tokens.join(QLatin1Char(' '));
}

void expectSameMarginsAndBoundaries(const EinWortType& a, const EinWortType& b) {
    // Both end steps are included, and the floats must be equal to the last bit, because an entry
    // has to give back the same numbers.
    for (int n = MinHeightStep; n <= MaxHeightStep; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(margins::A(a, n), margins::A(b, n));
        EXPECT_EQ(margins::E(a, n), margins::E(b, n));
        EXPECT_EQ(margins::RA(a, n), margins::RA(b, n));
        EXPECT_EQ(margins::RE(a, n), margins::RE(b, n));
    }
}

struct Builder {
    // Must stay declared before builder: members are initialised in this order, and builder's
    // initialiser uses the cache.
    CharacterDefinitionCache cache = test::fixtureCharacterCache();
    OutlineBuilder builder{cache, nullptr};
};

} // namespace

TEST(PrecomputedOutline, WordColourReplacesThePlaceholders) {
    // Colour 0 and the out-of-range 12 give an empty head but still a black stroke. Bold adds "f"
    // after the colour letter and, without a colour, makes "idf ". The width depends on bold and
    // not on the colour, and is written with the requested number of decimals.
    const struct {
        int colour;
        bool bold;
        int decimals;
        const char *head, *stroke, *width;
    } cases[] = {
        {3, false, 6, "idb ", "0 0 1 RG", "0.799406"}, {0, true, 6, "idf ", "0 0 0 RG", "1.256210"},
        {0, false, 6, "", "0 0 0 RG", "0.799406"},     {12, false, 6, "", "0 0 0 RG", "0.799406"},
        {7, true, 6, "idnf ", "0.8 0.267 0.0 RG", "1.256210"}, {3, false, 2, "idb ", "0 0 1 RG", "0.80"},
        {0, true, 2, "idf ", "0 0 0 RG", "1.26"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.colour << (c.bold ? " bold" : ""));
        const WordColour w = wordColour(c.colour, c.bold, 0, c.decimals);
        EXPECT_EQ(w.head, QString::fromUtf8(c.head));
        EXPECT_EQ(w.pdfColour, QString::fromUtf8(c.stroke));
        EXPECT_EQ(w.width, QString::fromUtf8(c.width));
    }
    // The percentage applies before rounding: 0.799406 * 1.2 = 0.959287.
    EXPECT_EQ(wordColour(0, false, 20, 6).width, QStringLiteral("0.959287"));
}

TEST(PrecomputedOutline, ReadsMarginLists) {
    // Reading stops at the first faulty item with a single message. Margins read before it keep
    // their values and later ones stay 0, so "K0A:1  K0E:2" yields 1 and 0. Text after a second
    // colon is ignored without a message.
    const struct {
        const char* list;
        float k0a, k0e, r_6e;
        int messages;
    } cases[] = {
        {"K0A:3.5 X1:7 K0E:-1.25", 3.5f, -1.25f, 0, 0},
        {"R_6E:2 K0A:1:ignored", 1, 0, 2, 0},
        {"K0A:1  K0E:2", 1, 0, 0, 1},         // an empty item ends the reading
        {"K0A:x K0E:2", 0, 0, 0, 1},
        {"K0A:1 K0E K_1A:3", 1, 0, 0, 1},     // an item without a number
        {"K0A:1e39", 0, 0, 0, 1},             // beyond the float range
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        EinWortType w;
        MessageSink sink;
        Kerning_Raender_einlesen(QString::fromUtf8(c.list), w, sink);
        EXPECT_EQ(w.K0A, c.k0a);
        EXPECT_EQ(w.K0E, c.k0e);
        EXPECT_EQ(w.R_6E, c.r_6e);
        EXPECT_EQ(sink.count(), c.messages);
        // The guard is needed because a clean list leaves shown() empty, and index 0 would be out
        // of range.
        if (c.messages) { EXPECT_TRUE(sink.shown()[0].startsWith(QStringLiteral("Kerning_Raender_einlesen:\n"))); }
    }
}

TEST(PrecomputedOutline, WritesEveryMarginAndBoundaryThatIsSet) {
    EinWortType w;
    w.K0A = 0.975f;
    w.K_6E = -2.5f;
    w.R10A = 24.6939f;
    EinWortType back;
    MessageSink sink;
    Kerning_Raender_einlesen(Kerning_Raender_schreiben(w), back, sink);
    // Margins that are 0 are left out, which loses nothing since reading starts from zeros. The
    // numbers are short but must still read back as the same floats.
    EXPECT_EQ(Kerning_Raender_schreiben(w), QStringLiteral("K0A:0.975 K_6E:-2.5 R10A:24.6939"));
    expectSameMarginsAndBoundaries(w, back);
}

TEST(PrecomputedOutline, TakesAnOutlineFromAnEntry) {
    // Blanks around the path and the width do not count. The placeholders are the head "idXX", the
    // width 0.80123456789 and the colour "140 255 210 RG"; the group headed "idr" has a colour of
    // its own.
    const QString entry = QStringLiteral(" idXX m 1.00,2.00 c 0.00,0.00 1.00,1.00 2.00,0.00|idr m 3,4 c 0,0 0,0 1,1 $"
                                         "1 J 1 j 0.80123456789 w 1.0 g\n140 255 210 RG 1 45.5 m\n1 45.5 2 44.5 3 45.5 c\nS$"
                                         " 6.5 $K0A:0.5 K0E:1.5");
    EinWortType w;
    // Set to a value other than 0 so that the reset by the transfer can be seen below.
    w.Strichstaerke = 3;
    QString extra = QStringLiteral("untouched");
    MessageSink sink;
    ASSERT_TRUE(outlineFromEntry(w, entry, QStringLiteral("t"), 3, 0, 0, &extra, sink).ok());
    EXPECT_EQ(w.Text, QStringLiteral("t"));
    // Colour 3 turns "idXX" into "idb", while the red group keeps its head.
    EXPECT_EQ(kurveText(w), QStringLiteral("idb m 1.00,2.00 c 0.00,0.00 1.00,1.00 2.00,0.00|idr m 3,4 c 0,0 0,0 1,1"));
    EXPECT_EQ(w.KurvePDF, QStringLiteral("1 J 1 j 0.799406 w 1.0 g\n0 0 1 RG 1 45.5 m\n1 45.5 2 44.5 3 45.5 c\nS"));
    EXPECT_EQ(w.Breite, 6.5f);
    EXPECT_EQ(w.K0E, 1.5f);
    EXPECT_EQ(w.Strichstaerke, 0);
    EXPECT_EQ(extra, QStringLiteral("untouched"));  // four fields: no extras
    EXPECT_TRUE(sink.shown().isEmpty());

    // Not coloured, not bold: the placeholder head goes away altogether.
    ASSERT_TRUE(outlineFromEntry(w, entry, QString(), 0, 0, 0, nullptr, sink).ok());
    EXPECT_TRUE(kurveText(w).startsWith(QStringLiteral("m 1.00,2.00")));
    // A PDF path without placeholders keeps its own values.
    ASSERT_TRUE(outlineFromEntry(w, QStringLiteral("m 1,2 c 0,0 0,0 1,1$1 J 1 j .8 w 1.0 g$1$"), QString(), 3, 1, 0,
                                 nullptr, sink)
                    .ok());
    EXPECT_EQ(w.KurvePDF, QStringLiteral("1 J 1 j .8 w 1.0 g"));
    // w still held 0.5 from the entry taken before, so this also shows that old margins do not
    // survive a new transfer.
    EXPECT_EQ(w.K0A, 0);  // an empty margin field leaves everything 0
}

TEST(PrecomputedOutline, BrokenEntriesLeaveTheOutlineUnchanged) {
    // The first entry has three fields instead of four, the second has a width that is no number,
    // and the third is empty.
    for (const char* entry : {"m 1,2 c$pdf$3", "m 1,2 c$pdf$wide$K0A:1", ""}) {
        SCOPED_TRACE(entry);
        EinWortType w;
        w.Text = QStringLiteral("before");
        MessageSink sink;
        EXPECT_FALSE(outlineFromEntry(w, QString::fromUtf8(entry), QStringLiteral("t"), 0, 0, 0, nullptr, sink).ok());
        // The new text "t" must not get in either: a failed transfer leaves the word as it was,
        // not half filled.
        EXPECT_EQ(w.Text, QStringLiteral("before"));
        ASSERT_EQ(sink.count(), 1);
        EXPECT_TRUE(sink.shown()[0].startsWith(QStringLiteral("WbCacheZuKurve:\n")));
    }
}

TEST(PrecomputedOutline, MissingCacheEntryStopsTheTransfer) {
    OutlineCurveCacheType cache;
    // Four fields for the outline, then eight for one split variant. The last of these is empty,
    // so the closing "$" counts.
    cache.insert(7, QStringLiteral("m 1,2 c 0,0 0,0 1,1$1 J 1 j .8 w 1.0 g$1$K0A:1$a$b$1$$c$d$2$"));
    std::atomic<bool> abort{false};
    MessageSink sink;
    EinWortType w;
    QString extra;
    ASSERT_TRUE(WbCacheZuKurve(w, QStringLiteral("t"), 0, 0, 7, &extra, 0, cache, sink, &abort).ok());
    // The rest is handed on unchanged, empty fields and closing "$" included, because the split
    // reader counts fields in groups of eight.
    EXPECT_EQ(extra, QStringLiteral("a$b$1$$c$d$2$"));
    w.Text = QStringLiteral("kept");
    // Key 8 is not in the cache. Besides returning an error, the call sets the abort flag, through
    // which the caller's run can be stopped.
    EXPECT_FALSE(WbCacheZuKurve(w, QStringLiteral("t"), 0, 0, 8, &extra, 0, cache, sink, &abort).ok());
    EXPECT_TRUE(abort.load());
    EXPECT_EQ(w.Text, QStringLiteral("kept"));
    EXPECT_EQ(sink.shown().back(), QStringLiteral("Der Stenogramm-Cache ist unvollständig und enthält nicht den "
                                                  "gesuchten Eintrag.\nBitte wenden Sie sich an den Entwickler (siehe "
                                                  "Impressum)."));
}

TEST(PrecomputedOutline, EntryOfAGoldenCodeHasItsSplitVariants) {
    Builder b;
    auto entry = precomputedEntry(b.builder, QStringLiteral("t#3a=nd"));
    ASSERT_TRUE(entry.ok()) << entry.error().toStdString();
    // One possible split adds eight fields to the four of the whole word.
    EXPECT_EQ(entry->split(QLatin1Char('$')).size(), 4 + 8);
    EXPECT_TRUE(entry->startsWith(QStringLiteral("idXX m ")));
    // The envelope group "idz" is not part of an entry.
    EXPECT_FALSE(entry->contains(QStringLiteral("idz")));
    EXPECT_TRUE(entry->split(QLatin1Char('$'))[1].startsWith(QStringLiteral("1 J 1 j 0.80123456789 w 1.0 g\n140 255 210 RG ")));
    EXPECT_FALSE(precomputedEntry(b.builder, QStringLiteral("t xyz")).ok());
}

// An outline written as an entry and read back is the built outline, split
// variants included, for every golden code.
TEST(PrecomputedOutline, RoundTripOfEveryGoldenCode) {
    const float versatz = KerningVersatzXBerechnen();
    for (const char* goldenCode : test::kGoldenCodes) {
        const QString code = QString::fromUtf8(goldenCode);
        Builder b;
        // Made once per code and used for all looks below, so colour and bold can only come from
        // the placeholders being replaced.
        auto entry = precomputedEntry(b.builder, code);
        ASSERT_TRUE(entry.ok()) << goldenCode << ": " << entry.error().toStdString();
        // Where the code switches colours itself, only the word-colour groups carry
        // the placeholder head; a coloured or bold word then differs by design.
        const std::vector<std::pair<quint8, quint8>> looks =
            code.contains(QStringLiteral("+C")) ? std::vector<std::pair<quint8, quint8>>{{0, 0}}
                                                : std::vector<std::pair<quint8, quint8>>{{0, 0}, {3, 0}, {0, 1}, {5, 1}};
        for (const auto& [colour, bold] : looks) {
            SCOPED_TRACE(testing::Message() << goldenCode << " colour " << int(colour) << " bold " << int(bold));
            QString text = code;
            EinWortType built;
            ASSERT_TRUE(b.builder.WoerterbuchZuKurve(built, text, colour, bold).ok());
            // The builder's result lacks the boundaries and the PDF path, which the comparison
            // needs. WortFett has to be set before KurvenZuPDF, which takes the stroke width from
            // it.
            built.WortFett = bold;
            WortgrenzenFestlegen(built);
            MessageSink sink;
            KurvenZuPDF(built, 0, sink);

            EinWortType taken;
            QString extra;
            ASSERT_TRUE(outlineFromEntry(taken, entry.value(), text, colour, bold, 0, &extra, sink).ok());
            // Read once into numbers, which give the text the builder's give.
            ASSERT_TRUE(taken.curve.has_value());
            EXPECT_TRUE(taken.Kurve.isEmpty());
            // kurveText gives the path as text whether the word holds it as text or as numbers, so
            // the two forms can be compared.
            EXPECT_EQ(kurveText(taken), kurveText(built));
            EXPECT_EQ(withoutWidth(pdfZeichnungText(taken)), withoutWidth(pdfZeichnungText(built)));
            EXPECT_EQ(taken.Breite, built.Breite);
            expectSameMarginsAndBoundaries(taken, built);
            EXPECT_TRUE(sink.shown().isEmpty()) << sink.shown().join(QLatin1Char('/')).toStdString();

            // The same word is split twice, once computed from its code and once read from the
            // entry's extra fields. Both use the same key prefix and settings, so the two caches
            // must end up with the same keys.
            WortKurvenCacheType fromBuilder, fromEntry;
            const SplitSettings settings{0, false, versatz};
            const SplitResult computed =
                Worttrennung_fuer_Zeilenende(b.builder, code, colour, bold, QStringLiteral("K"), 0, settings, fromBuilder, sink);
            EinWortType working;
            const SplitResult read = Worttrennung_aus_Cache_fuer_Zeilenende(
                text, extra, colour, bold, QStringLiteral("K"), 0, working, settings, fromEntry, sink);
            ASSERT_TRUE(computed.ok() && read.ok());
            EXPECT_EQ(read.variants, computed.variants);
            // Equal counts, together with the lookup of each key below, rule out surplus halves
            // from the entry.
            EXPECT_EQ(fromEntry.keys().size(), fromBuilder.keys().size());
            for (auto it = fromBuilder.constBegin(); it != fromBuilder.constEnd(); ++it) {
                SCOPED_TRACE(it.key().toStdString());
                // Asserted before the access, because operator[] on a Qt container that is not
                // const would insert an empty outline for a missing key.
                ASSERT_TRUE(fromEntry.contains(it.key()));
                const EinWortType& half = fromEntry[it.key()];
                EXPECT_TRUE(half.curve.has_value());
                EXPECT_EQ(kurveText(half), kurveText(*it));
                // Without this check two empty PDF paths would pass the next comparison as equal.
                EXPECT_FALSE(pdfZeichnungText(half).isEmpty());
                EXPECT_EQ(withoutWidth(pdfZeichnungText(half)), withoutWidth(pdfZeichnungText(it.value())));
                EXPECT_EQ(half.Breite, it->Breite);
                expectSameMarginsAndBoundaries(half, it.value());
            }
        }
    }
}

TEST(PrecomputedOutline, SplitHalvesFromEntriesComeInGroupsOfEight) {
    Builder b;
    auto entry = precomputedEntry(b.builder, QStringLiteral("t ed#t at=d rund"));
    ASSERT_TRUE(entry.ok()) << entry.error().toStdString();
    QStringList fields = entry->split(QLatin1Char('$'));
    // This code can be split in two places: 2 * 8 fields after the first four.
    ASSERT_EQ(fields.size(), 4 + 16);
    const QStringList extras = fields.mid(4);
    const struct {
        int fields;
        int variants;
        // With 12 fields the first eight still give a variant; the incomplete four after them
        // cause one message and a failed result. The first variant's outlines stay in the cache
        // even then.
        bool ok;
    } cases[] = {{8, 1, true}, {16, 2, true}, {12, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        WortKurvenCacheType outlines;
        EinWortType working;
        // The halves take this value over from the working outline, as the check on "K_##4_R0"
        // shows.
        working.StenoStufe = 2;
        MessageSink sink;
        const SplitResult r = Worttrennung_aus_Cache_fuer_Zeilenende(
            QStringLiteral("t ed#t at=d rund"), extras.mid(0, c.fields).join(QLatin1Char('$')), 1, 0, QStringLiteral("K"),
            4, working, {0, false, KerningVersatzXBerechnen()}, outlines, sink);
        EXPECT_EQ(r.ok(), c.ok);
        EXPECT_EQ(r.variants, c.variants);
        EXPECT_EQ(sink.count(), c.ok ? 0 : 1);
        // The key contains the prefix "K" and the 4 passed in the call.
        EXPECT_TRUE(outlines.contains(QStringLiteral("K_##4_W0")));
        EXPECT_EQ(outlines[QStringLiteral("K_##4_R0")].StenoStufe, 2);
        EXPECT_EQ(outlines[QStringLiteral("K_##4_R0")].Text, QStringLiteral("t ed#t at=d rund"));
        // Colour 1 gives the red stroke. Halves get the width with two decimals, 0.80, where the
        // whole word's transfer writes six.
        EXPECT_TRUE(pdfZeichnungText(outlines[QStringLiteral("K_##4_W0")]).startsWith(QStringLiteral("1 J 1 j 0.80 w 1.0 g\n1 0 0 RG")));
    }
}
