/*
 * Builds complete word outlines from shorthand codes and checks the path text, the width, the
 * margins and the error reports. TeileVorbereiten turns a code into placed parts with their
 * definitions, hooks and height steps; WoerterbuchZuKurve goes on to join these parts into stroke
 * groups. Definitions come from a fixture cache, which a test may alter before the builder sees
 * it. Failures show in the returned status, in dialog texts and in three flags handed to the
 * builder. A builder can be used again and again, while threads share the character cache and have
 * a builder each.
 */
#include "engine/OutlineBuilder.h"

#include "common/Numbers.h"
#include "common/Constants.h"
#include "support/doubles/ScriptedUi.h"
#include "engine/Notation.h"
#include "engine/PathText.h"
#include "support/FixtureCharacterSet.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <thread>

using namespace qw;
using namespace qw::engine;
using margins::A;
using margins::E;

namespace {

// The change has to be complete before the loop, because the cache receives its own const copy of
// each definition and later edits to defs would not reach it.
CharacterDefinitionCache cacheWith(const std::function<void(test::FixtureDefinitions&)>& change) {
    test::FixtureDefinitions defs = test::fixtureDefinitions();
    change(defs);
    CharacterDefinitionCache cache;
    for (const auto& [name, def] : defs) cache.insert(characterKey(name, StenoSystemNr), std::make_shared<const NodeKuerzel>(def));
    return cache;
}

// Finds the entry by name or appends an empty one. Appending may move the entries already there,
// so a reference from an earlier call should not be used after a call that adds a new name.
NodeKuerzel& definition(test::FixtureDefinitions& defs, const char* name) {
    for (auto& [n, d] : defs)
        if (n == QLatin1String(name)) return d;
    defs.emplace_back(QString::fromUtf8(name), NodeKuerzel{});
    return defs.back().second;
}

// The builder is given the cache and the addresses of ui and the three flags, so these are
// declared before it and must outlive it. The result is kept between builds, which lets a test see
// whether a failed build left it alone.
struct Harness {
    explicit Harness(CharacterDefinitionCache c = test::fixtureCharacterCache())
        : cache(std::move(c)), builder(cache, &ui, {&fehler, &fehlerUebergabe, &abort}) {
        // Lets a build that raises a dialog run on; the text can be read afterwards through
        // ui.dialogTexts().
        ui.allowDefaultAnswers(true);
    }
    // The builder overwrites normalised with the tidied code, even when the build then fails on a
    // missing character.
    Status build(const QString& code, quint8 colour = 0, quint8 bold = 0, bool literal = false) {
        normalised = code;
        return builder.WoerterbuchZuKurve(result, normalised, colour, bold, literal);
    }
    // Stops after the preparation stage, so tests can look at steps, margins and signs before the
    // parts are joined. It uses EXPECT because a gtest ASSERT returns without a value and cannot
    // stand in a function that returns one; a failure therefore yields an empty list.
    PartList parts(const QString& code) {
        QString c = code;
        auto p = builder.TeileVorbereiten(c, 0, 0);
        EXPECT_TRUE(p.ok()) << p.error().toStdString();
        return p.ok() ? p.value() : PartList{};
    }
    CharacterDefinitionCache cache;
    ScriptedUi ui;
    // A missing character that is not replaced sets abort together with fehler, or with
    // fehlerUebergabe in hand-over mode. A parse error sets fehler but leaves abort alone.
    std::atomic<bool> fehler{false}, fehlerUebergabe{false}, abort{false};
    OutlineBuilder builder;
    EinWortType result;
    QString normalised;
};

// Stroke groups are separated by "|". Splitting an empty text still gives one empty entry, so a
// size of 1 does not prove that something was drawn.
QStringList groups(const QString& kurve) { return kurve.split(QLatin1Char('|')); }

// The head is dereferenced without a check, so the text must begin with a readable group; the
// callers assert a successful build first.
PathPair firstMove(const QString& kurve) { return readGroupHead(groups(kurve).first())->start; }

} // namespace

// Modes 0 to 2 raise the dialog and end the build. Mode 3 draws a sign chosen by the style in
// place of the unknown character, unless a typed code is being checked.
TEST(OutlineBuilder, MissingCharacterGivesTheDialogOrTheOmissionSign) {
    const struct {
        int mode;
        int style;
        bool checking;
        bool drawn;
        const char* sign;
    } cases[] = {
        {0, 1, false, false, ""},    {1, 1, false, false, ""},      {2, 1, false, false, ""},
        {3, 0, false, true, "&p3"},  {3, 1, false, true, "&fz"},   {3, 2, false, true, ".Py"},
        {3, 1, true, false, ""},  // a typed code being checked always gets the dialog
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " style " << c.style << " checking " << c.checking);
        Harness h;
        h.builder.setSettings({c.mode, c.style, c.checking, false});
        // A marker value: if it is still there after the build, the failed build did not write to
        // the result.
        h.result.Text = QStringLiteral("untouched");
        // The doubled space shows whether the code was normalised: both the hand-back and the
        // dialog text must contain "t xyz" with one space.
        const Status s = h.build(QStringLiteral("t  xyz"));
        EXPECT_EQ(s.ok(), c.drawn);
        EXPECT_EQ(h.abort.load(), !c.drawn);
        EXPECT_EQ(h.fehler.load(), !c.drawn);
        EXPECT_FALSE(h.fehlerUebergabe.load());
        if (c.drawn) {
            EXPECT_TRUE(h.ui.dialogTexts().isEmpty());
            EXPECT_EQ(h.result.Text, QStringLiteral("t xyz"));
            // The replacement happens while the parts are prepared, so the second part carries the
            // omission sign, whereas the result's Text above still names the character that was
            // typed.
            EXPECT_EQ(h.parts(QStringLiteral("t xyz")).at(1).KzText, QString::fromUtf8(c.sign));
        } else {
            EXPECT_EQ(h.ui.dialogTexts(), QStringList{QStringLiteral("Das Kürzel [xyz] gibt es nicht.\n\n[t xyz]")});
            EXPECT_EQ(h.result.Text, QStringLiteral("untouched"));
        }
        EXPECT_EQ(h.normalised, QStringLiteral("t xyz"));
    }
}

TEST(OutlineBuilder, MissingCharacterInHandOverModeSetsTheHandOverFlag) {
    Harness h;
    // The fourth setting turns on hand-over mode. The missing character still ends the build, but
    // it is reported through fehlerUebergabe, and fehler has to stay false.
    h.builder.setSettings({0, 0, false, true});
    EXPECT_FALSE(h.build(QStringLiteral("xyz")).ok());
    EXPECT_TRUE(h.fehlerUebergabe.load());
    EXPECT_FALSE(h.fehler.load());
    EXPECT_TRUE(h.abort.load());
}

// The dialog names TzZuWortDict, the stage that failed, rather than the build as a whole. The
// result keeps its old content, and abort stays false, in contrast to a missing character.
TEST(OutlineBuilder, ParseErrorEndsTheBuildWithItsOwnMessage) {
    Harness h;
    h.result.Text = QStringLiteral("untouched");
    const Status s = h.build(QStringLiteral("t;1.2.3 d"));
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(h.ui.dialogTexts(),
              QStringList{QStringLiteral("TzZuWortDict:\n'1.2.3' ist kein gültiger Gleitkommawert.")});
    EXPECT_EQ(h.result.Text, QStringLiteral("untouched"));
    EXPECT_TRUE(h.fehler.load());  // a checked code that cannot be drawn is not valid
    EXPECT_FALSE(h.abort.load());
}

TEST(OutlineBuilder, OffsetsBeyondTheFloatRangeFailTheBuild) {
    // This is 3e38, just below the float maximum of about 3.4e38. An offset counts 0.475 per unit,
    // so one part moves by 1.425e38 and two by 2.85e38, which still fit, but three reach 4.275e38
    // and overflow. That is why the failing case needs three parts.
    const QString huge = QStringLiteral("t;3") + QString(38, QLatin1Char('0'));
    const struct {
        QString code;
        bool ok;
    } cases[] = {
        {huge, true},                                                        // far away, but a number
        {huge + QLatin1Char(' ') + huge + QLatin1Char(' ') + huge, false},  // the width overflows
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code.left(20).toStdString());
        Harness h;
        h.result.Text = QStringLiteral("untouched");
        EXPECT_EQ(h.build(c.code).ok(), c.ok);
        if (c.ok) continue;
        EXPECT_EQ(h.result.Text, QStringLiteral("untouched"));
        EXPECT_TRUE(h.fehler.load());
        // An ASSERT, since calling last() on an empty list is undefined.
        ASSERT_FALSE(h.ui.dialogTexts().isEmpty());
        EXPECT_TRUE(h.ui.dialogTexts().last().startsWith(QStringLiteral("WoerterbuchZuKurve:\nDie Verschiebungen im Kürzel [t;")))
            << h.ui.dialogTexts().join(QLatin1Char('/')).toStdString();
    }
}

// A hook or loop is a definition of its own whose curve is appended to the character's curve. "H"
// without a digit draws the same hook as "H2", but "S" alone looks for "XSchlaufe" and finds
// nothing. When one of two options is missing, as in "H2S3", neither is drawn: the dialog names
// the missing key, the plain curve stays and the preparation still succeeds.
TEST(OutlineBuilder, HooksAndLoopsUseTheirDefinitions) {
    const struct {
        const char* code;
        const char* appended;  // empty: no hook drawn
        const char* missingKey;
    } cases[] = {
        {"t+H2", "-0.2,0.5 0.6,0.7 1,0.1", ""},
        {"t+H", "-0.2,0.5 0.6,0.7 1,0.1", ""},
        {"t+S2", "0.5,0.5 1.2,-0.2 0.6,-0.6 -0.6,-0.4 -0.6,0.5 0.2,0.9", ""},
        {"t+H2S3", "", "XSchlaufe3__#1"},
        {"t+S", "", "XSchlaufe__#1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        Harness h;
        const PartList parts = h.parts(QString::fromUtf8(c.code));
        const TclsTeilzeichen& t = parts.at(0);
        const QString base = QStringLiteral("-1.0289,3.1667 -2.0578,6.3333 -3.0867,9.5");
        if (*c.appended) {
            EXPECT_EQ(t.Kurve1, base + QLatin1Char(' ') + QString::fromUtf8(c.appended));
            EXPECT_TRUE(h.ui.dialogTexts().isEmpty());
        } else {
            EXPECT_EQ(t.Kurve1, base);
            EXPECT_EQ(h.ui.dialogTexts(), QStringList{QStringLiteral("Suche nach Kürzel [%1] war erfolglos.\n\n[%2]")
                                                          .arg(QLatin1String(c.missingKey), QLatin1String(c.code))});
        }
    }
    Harness h;
    // The exit sense of the part is taken from the appended hook, because the next character joins
    // at the hook's end and not at the end of t.
    EXPECT_EQ(h.parts(QStringLiteral("t+H")).at(0).KRE, QStringLiteral("L"));  // the hook's exit sense
}

// Each step builds on the one before. In "t id" the lift of 1 and the vowel step of 1 add up to 2.
// In "t#2 t d" the second t is put at step 2 and lifts d to 3. After "=" the step is absolute, so
// the lift does not count.
TEST(OutlineBuilder, HeightStepsAccumulateWithTheLiftOfThePreviousPart) {
    Harness h(cacheWith([](test::FixtureDefinitions& defs) {
        definition(defs, "t").HoeheNachfolgerNormal = 1;
        definition(defs, "t").HoeheNachfolgerMehrstufig = 2;
    }));
    const struct {
        const char* code;
        std::vector<int> steps;
    } cases[] = {
        {"t d", {0, 1}},        // d is one step high: the normal lift
        {"t k", {0, 2}},        // k is taller: the other lift
        {"t id", {0, 2}},       // plus its own vowel step
        {"t=d", {0, 0}},        // absolute
        {"t#2 t d", {0, 2, 3}},  // "#2 t" normalises to "#2t"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        std::vector<int> steps;
        for (const auto& [i, p] : h.parts(QString::fromUtf8(c.code))) steps.push_back(p.AktStufe);
        EXPECT_EQ(steps, c.steps);
    }
    const PartList p = h.parts(QStringLiteral("t id"));
    // A height step is 4.75 units and y grows downwards, so step 2 gives -9.5.
    EXPECT_EQ(p.at(1).StartY0Neu, -2 * 4.75f);
}

// A definition has margins for steps -2 to 4, and a part at step s moves them all by s. Whatever
// leaves the range -6 to 10 is lost: at step 9 the margins of steps -2 to 1 land on 7 to 10 and
// the remaining three fall away. A vertical offset counts in tenths of a step and is rounded,
// halves going to the even number.
TEST(OutlineBuilder, ProfilesShiftWithTheHeightStepAndTheRoundedManualOffset) {
    Harness h(cacheWith([](test::FixtureDefinitions& defs) {
        NodeKuerzel& v = definition(defs, "voll");
        v = definition(defs, "d");
        // The values are all different and not zero, so a shifted margin can be told by its value,
        // and none is mistaken for an unset one.
        v.K_2A = 1, v.K_1A = 2, v.K0A = 3, v.K1A = 4, v.K2A = 5, v.K3A = 6, v.K4A = 7;
        v.K_2E = 11, v.K_1E = 12, v.K0E = 13, v.K1E = 14, v.K2E = 15, v.K3E = 16, v.K4E = 17;
    }));
    // Zero means that a margin is unset, so the profile lists just the steps that carry a value.
    auto leftProfile = [](const TclsTeilzeichen& t) {
        std::vector<std::pair<int, float>> out;
        for (int n = MinHeightStep; n <= MaxHeightStep; ++n)
            if (A(t, n) != 0.0f) out.emplace_back(n, A(t, n));
        return out;
    };
    using P = std::vector<std::pair<int, float>>;
    const struct {
        const char* code;
        P profile;
    } cases[] = {
        {"t#voll", {{-2, 1}, {-1, 2}, {0, 3}, {1, 4}, {2, 5}, {3, 6}, {4, 7}}},
        {"t#3voll", {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}}},
        {"t#-5voll", {{-6, 2}, {-5, 3}, {-4, 4}, {-3, 5}, {-2, 6}, {-1, 7}}},  // steps -1..4 survive
        {"t#9voll", {{7, 1}, {8, 2}, {9, 3}, {10, 4}}},
        {"t#voll;,15", {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}}},   // 1.5 -> 2
        {"t#voll;,25", {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}}},   // 2.5 -> 2
        {"t#voll;,5", {{-2, 1}, {-1, 2}, {0, 3}, {1, 4}, {2, 5}, {3, 6}, {4, 7}}},  // 0.5 -> 0
        {"t#voll;,-999999", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const PartList parts = h.parts(QString::fromUtf8(c.code));
        EXPECT_EQ(leftProfile(parts.at(1)), c.profile);
    }
}

// The placeholder draws nothing but passes data on. It takes the exit point and sense of "ber",
// and d then receives its spacing values, its manual offset and those margins d does not set
// itself.
TEST(OutlineBuilder, PlaceholderHandsItsDataToTheNextPart) {
    Harness h(cacheWith([](test::FixtureDefinitions& defs) {
        NodeKuerzel& leer = definition(defs, "leer");
        leer.K1E = 0.7f;
        leer.Enah = 0.25f;
        // A copy and not a reference, because adding "x-LI" in the next line may move the entries.
        const NodeKuerzel d = definition(defs, "d");
        definition(defs, "x-LI") = d;
    }));
    const PartList parts = h.parts(QStringLiteral("ber leer;4,2 d"));
    const TclsTeilzeichen& leer = parts.at(1);
    const TclsTeilzeichen& d = parts.at(2);
    EXPECT_EQ(leer.KPE, 2);  // taken over from "ber"
    EXPECT_EQ(leer.KRE, QStringLiteral("L"));
    EXPECT_FLOAT_EQ(d.Aeng, 0.475f);
    EXPECT_FLOAT_EQ(d.Enah, 0.25f);
    EXPECT_FLOAT_EQ(d.Anah, 1.0f);
    EXPECT_FLOAT_EQ(d.ManKorrLageHorizontal, 4);
    EXPECT_FLOAT_EQ(d.ManKorrLageVertikal, 2);
    EXPECT_FLOAT_EQ(d.K0A, 0.5f - 0.3f);
    EXPECT_FLOAT_EQ(d.K1A, 2.0434f);
    EXPECT_FLOAT_EQ(d.K0E, 2.0434f);  // set: kept
    // d has E on steps 0 and 1 only; the placeholder's E on step 1 is
    // already covered, so nothing is filled.
    const PartList li = h.parts(QStringLiteral("t leer x-LI"));
    EXPECT_FLOAT_EQ(li.at(2).K0E, 2.0434f);

    // A second harness is needed because step 2 is free in d. With a Breite of 2.5434 the
    // correction is (2.5434 - 3) / 2 = -0.2283, so d gets 0.4717 and "x-LI", where the sign is
    // turned, gets 0.9283.
    Harness g(cacheWith([](test::FixtureDefinitions& defs) {
        definition(defs, "leer").K2E = 0.7f;
        const NodeKuerzel d = definition(defs, "d");
        definition(defs, "x-LI") = d;
    }));
    // Unset E on step 2 takes the placeholder's value + (Breite - 3) / 2, negated for "-LI".
    EXPECT_FLOAT_EQ(g.parts(QStringLiteral("t leer d")).at(2).K2E, 0.7f + (2.5434f - 3) / 2);
    EXPECT_FLOAT_EQ(g.parts(QStringLiteral("t leer x-LI")).at(2).K2E, 0.7f - (2.5434f - 3) / 2);
}

// At the end of a word the placeholder changes neither path nor width. Between two characters it
// must not break the stroke either, so t and d remain a single group.
TEST(OutlineBuilder, PlaceholderLeavesNoTrace) {
    Harness h;
    ASSERT_TRUE(h.build(QStringLiteral("t leer")).ok());
    EinWortType alone;
    Harness g;
    ASSERT_TRUE(g.build(QStringLiteral("t")).ok());
    EXPECT_EQ(kurveText(h.result), kurveText(g.result));
    EXPECT_EQ(h.result.Breite, g.result.Breite);

    ASSERT_TRUE(h.build(QStringLiteral("t leer d")).ok());
    EXPECT_EQ(groups(kurveText(h.result)).size(), 1);  // d joins t directly
}

// The first point is the character's own start plus a gap of 0.475. A manual offset of 10 adds
// 4.75, and a "#" in front changes nothing because its point is removed.
TEST(OutlineBuilder, OneCharacterStartsAtItsStartPointPlusTheGap) {
    const struct {
        const char* code;
        float x;
    } cases[] = {{"t", 3.5867f + 0.475f}, {"t;10", 3.5867f + 0.475f + 4.75f}, {"#t", 3.5867f + 0.475f}, {"d", 2.0434f + 0.475f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        Harness h;
        ASSERT_TRUE(h.build(QString::fromUtf8(c.code)).ok());
        EXPECT_EQ(groups(kurveText(h.result)).size(), 1);
        // The path text holds two decimals, so the expected value is rounded in the same way
        // before the comparison.
        EXPECT_EQ(num::fixed(double(firstMove(kurveText(h.result)).x), 2, num::RoundMode::HalfAwayFromZero), num::fixed(double(c.x), 2, num::RoundMode::HalfAwayFromZero));
    }
}

TEST(OutlineBuilder, UnconnectedPartStartsAfterTheBreakGap) {
    Harness h;
    const PartList parts = h.parts(QStringLiteral("t"));
    ASSERT_TRUE(h.build(QStringLiteral("t#t")).ok());
    // The second t shares its steps with the first: kerned to the gap 0.475,
    // it starts at that gap + 1.6625 instead of + 0.475.
    const QStringList g = groups(kurveText(h.result));
    ASSERT_EQ(g.size(), 2);
    const float first = readGroupHead(g[0])->start.x;
    const float second = readGroupHead(g[1])->start.x;
    // g = 4.5617 - min(E + A) = 4.5617 - 4.0867 = 0.475; origins 0.475 and 0.475 + 1.6625
    EXPECT_EQ(num::fixed(double(second - first), 2, num::RoundMode::HalfAwayFromZero), num::fixed(double(1.6625f), 2, num::RoundMode::HalfAwayFromZero));
}

// The rule shifts the second character sideways until the joining stroke rises at 62 degrees. The
// second case makes sure that a stroke going down keeps its direction.
TEST(OutlineBuilder, SteepJointsAreFlattenedTo62Degrees) {
    Harness h;
    ASSERT_TRUE(h.build(QStringLiteral("t d")).ok());
    // The connecting stroke is the second segment: " 0.00,0.00 c2 d".
    auto pairs = readPairs(readGroupHead(kurveText(h.result))->body).value();
    ASSERT_GE(pairs.size(), 6u);
    // A curve segment takes three pairs, the last being its end point relative to its start. Pairs
    // 0 to 2 belong to t and 3 to 5 to the connection, so pair 5 is the joint's full run.
    const PathPair d = pairs[5];
    // y is negated because it grows downwards. The tolerance covers the rounding of the path text
    // to two decimals.
    EXPECT_NEAR(std::atan2(-d.y, d.x) * 180 / M_PI, 62.0, 0.3);

    // A joint falling to the right: d's top one step below t's foot.
    ASSERT_TRUE(h.build(QStringLiteral("t=-2d")).ok());
    auto falling = readPairs(readGroupHead(kurveText(h.result))->body).value();
    EXPECT_GT(falling[5].y, 0);
}

// A group head names its colour, and a change of colour starts a new group. Colour 0 has an empty
// head only while the running colour at the end of the word is 0 as well; otherwise it is written
// as "id".
TEST(OutlineBuilder, ColourSwitchesSplitTheStrokeGroups) {
    const struct {
        const char* code;
        quint8 colour;
        QStringList heads;
    } cases[] = {
        {"t d", 0, {""}},
        {"t d", 3, {"idb"}},
        {"t d", 255, {"idXX"}},
        // own colour: the connection stays in the previous colour, a new group starts at p2
        {"t d+C1", 0, {"", "idr"}},
        // switch behind "=": the connection already has the new colour
        {"t=+C1d", 0, {"id", "idr"}},  // t's colour 0 differs from the final running colour
        // a part of colour 0 in a word whose running colour is 3
        {"t+C0 d", 3, {"id", "idb"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " colour " << int(c.colour));
        Harness h;
        ASSERT_TRUE(h.build(QString::fromUtf8(c.code), c.colour).ok());
        QStringList heads;
        for (const QString& g : groups(kurveText(h.result))) heads << readGroupHead(g)->head.toString();
        EXPECT_EQ(heads, c.heads);
    }
    Harness own;
    ASSERT_TRUE(own.build(QStringLiteral("t d+C1")).ok());
    // The first group ends with the connecting stroke, the second starts at d's top.
    const QStringList g = groups(kurveText(own.result));
    // With three pairs to a segment, six pairs are t plus the connection, and the three in the
    // second group are d alone.
    EXPECT_EQ(readPairs(readGroupHead(g[0])->body)->size(), 6u);
    EXPECT_EQ(readPairs(readGroupHead(g[1])->body)->size(), 3u);
    Harness switched;
    ASSERT_TRUE(switched.build(QStringLiteral("t=+C1d")).ok());
    const QStringList s = groups(kurveText(switched.result));
    // Here the switch comes before the joint, so t is left with its own three pairs and the
    // connection moves into the second group.
    EXPECT_EQ(readPairs(readGroupHead(s[0])->body)->size(), 3u);
    EXPECT_EQ(readPairs(readGroupHead(s[1])->body)->size(), 6u);
    EXPECT_EQ(switched.builder.AktuelleFarbNr, 1);  // the switch stays in force after the build

    Harness bold;
    // Boldness adds an "f" to the head, behind the colour letter if there is one. With colour 0
    // the head cannot stay empty and becomes "idf".
    ASSERT_TRUE(bold.build(QStringLiteral("t d"), 3, 1).ok());
    EXPECT_TRUE(kurveText(bold.result).startsWith(QStringLiteral("idbf m ")));
    ASSERT_TRUE(bold.build(QStringLiteral("t d"), 0, 1).ok());
    EXPECT_TRUE(kurveText(bold.result).startsWith(QStringLiteral("idf m ")));
}

// The options e and E push the first control point of the connection to the right by 1.425 and
// 3.325, and both together by the sum of 4.75. The option a on the following character pulls the
// second control point to the left.
TEST(OutlineBuilder, ExitAndEntryFlourishesBendTheConnection) {
    const struct {
        const char* code;
        const char* connection;  // first control point of the connecting segment
    } cases[] = {
        {"t d", "0.00,0.00"},
        {"t+e d", "1.42,0.00"},   // 1.425 as a float is just below the tie
        {"t+E d", "3.33,0.00"},   // and 3.325 just above
        {"t+eE d", "4.75,0.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        Harness h;
        ASSERT_TRUE(h.build(QString::fromUtf8(c.code)).ok());
        const QStringList tokens = groups(kurveText(h.result))[0].split(QLatin1Char(' '));
        ASSERT_GE(tokens.size(), 7);
        // Split at spaces, the text runs "m", start point, "c", then three pairs for t, so token 6
        // is the first pair of the connection.
        EXPECT_EQ(tokens[6], QString::fromUtf8(c.connection));
    }
    Harness plain, entry;
    ASSERT_TRUE(plain.build(QStringLiteral("t d")).ok());
    ASSERT_TRUE(entry.build(QStringLiteral("t d+a")).ok());
    const auto p = readPairs(readGroupHead(kurveText(plain.result))->body).value();
    const auto e = readPairs(readGroupHead(kurveText(entry.result))->body).value();
    // Both texts are rounded to two decimals, so the difference can be off by up to 0.01.
    EXPECT_NEAR(e[4].x, p[4].x - 1.425f, 0.011f);  // second control point moved left
}

// A joint that enters a stroke at a later point drops the segments before
// it but for the last one's second control point: numbers in what it drops
// are never read, so the word draws as with sound ones there. "rund" after
// "rund" is entered at its third point.
TEST(OutlineBuilder, NumbersOfTheSegmentsAJointDropsAreNotRead) {
    // Twelve pairs make four segments. Entering at the third point skips the first two, which are
    // tokens 0 to 5, but token 4, the second control point of the skipped second segment, is still
    // used for the joint.
    const QStringList sound =
        QStringLiteral("-1.1046,0 -2,0.8954 -2,2 0,1.1046 0.8954,2 2,2 1.1046,0 2,-0.8954 2,-2 0,-1.1046 -0.8954,-2 -2,-2")
            .split(QLatin1Char(' '));
    // The entered stroke as a sign of its own, one of its numbers replaced.
    auto withBroken = [&](int token, const char* pair) {
        // Capturing by reference is fine here because cacheWith calls the function before it
        // returns, while token, pair and sound still exist.
        return cacheWith([&](test::FixtureDefinitions& defs) {
            NodeKuerzel d = definition(defs, "rund");
            QStringList tokens = sound;
            tokens[token] = QString::fromUtf8(pair);
            d.Kurve1 = tokens.join(QLatin1Char(' '));
            defs.emplace_back(QStringLiteral("rundx"), d);
        });
    };
    // Puts back the text that token 0 already had, so this is the sound drawing under the name
    // "rundx" and serves as the yardstick for the cases below.
    Harness good(withBroken(0, "-1.1046,0"));
    ASSERT_TRUE(good.build(QStringLiteral("rund rundx")).ok());
    const struct {
        int token;
        const char* pair;
    } dropped[] = {{0, "x,0"}, {1, "-2,0.8954e"}, {3, "0,y"}, {3, "--0,1.1046"}};
    for (const auto& c : dropped) {
        SCOPED_TRACE(c.pair);
        Harness h(withBroken(c.token, c.pair));
        // The first character is the untouched "rund", whose numbers are all needed; the broken
        // copy comes second, where the joint skips its beginning.
        ASSERT_TRUE(h.build(QStringLiteral("rund rundx")).ok());
        EXPECT_TRUE(h.ui.dialogTexts().isEmpty()) << h.ui.dialogTexts().join(QLatin1Char('/')).toStdString();
        EXPECT_FALSE(h.abort.load());
        EXPECT_EQ(kurveText(h.result), kurveText(good.result));
        EXPECT_EQ(h.result.Breite, good.result.Breite);
    }
    // The control point the joint takes over is read: a bad one there fails.
    Harness h(withBroken(4, "0.8954,z"));
    EXPECT_FALSE(h.build(QStringLiteral("rund rundx")).ok());
}

// The leading point is placed last, measured back from the final position of d. For "ed" that
// gives 0.9672 - 2.375 = -1.4078, and a negative place is replaced by 0.5.
TEST(OutlineBuilder, LeadingPointMovesBeforeTheFirstCharacter) {
    // d is placed at 0.475 and pushed to 0.9672 by the 62-degree rule (its top
    // lies at step 1); the point then goes to d's origin minus the class amount.
    const struct {
        const char* code;
        const char* x;
    } cases[] = {
        {"ed", "0.50"},    // 0.9672 + Anah - Anah - 2.375 < 0: put at 0.5
        {"id", "0.50"},    // raised: minus Aoben - 4.75, negative again
        {"od", "0.97"},    // wide: minus Aweit only
        {".P d", "0.97"},  // no vowel: minus Aeng
        {"ud", "0.00"},    // lowered, flat joint without push: 0.475 - 0.475, not negative
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        Harness h;
        ASSERT_TRUE(h.build(QString::fromUtf8(c.code)).ok());
        // The moved point has to stay connected to d; a second group would mean that it was drawn
        // on its own.
        EXPECT_EQ(groups(kurveText(h.result)).size(), 1);
        EXPECT_EQ(num::fixed(double(firstMove(kurveText(h.result)).x), 2, num::RoundMode::HalfAwayFromZero), QString::fromUtf8(c.x));
    }
}

// "#t" starts with a ".Px" that would leave a segment without length in a group of its own. Its
// removal has to work for each form of head, since colour and boldness change the text in front of
// the "m".
TEST(OutlineBuilder, DeadPointBeforeAHashIsRemovedWhateverTheHead) {
    const struct {
        quint8 colour, bold;
        const char* head;
    } cases[] = {{0, 0, ""}, {3, 0, "idb"}, {0, 1, "idf"}, {3, 1, "idbf"}, {255, 0, "idXX"}, {5, 0, "idm"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.colour) << "/" << int(c.bold));
        Harness h;
        ASSERT_TRUE(h.build(QStringLiteral("#t"), c.colour, c.bold).ok());
        const QStringList g = groups(kurveText(h.result));
        ASSERT_EQ(g.size(), 1) << kurveText(h.result).toStdString();
        EXPECT_EQ(readGroupHead(g[0])->head.toString(), QString::fromUtf8(c.head));
        EXPECT_FALSE(kurveText(h.result).contains(QStringLiteral("c 0.00,0.00 0.00,0.00 0.00,0.00")));
    }
}

// ".Px" alone leaves an empty path, while ".P" keeps its segment without length as a dot. An empty
// code is read as ".P" and gives the same dot, at the usual gap of 0.475, written as 0.48.
TEST(OutlineBuilder, LoneDeadPointOfThePlaceholderIsDroppedButThePointKeepsItsDot) {
    Harness h;
    ASSERT_TRUE(h.build(QStringLiteral(".Px")).ok());
    EXPECT_TRUE(kurveText(h.result).isEmpty());
    ASSERT_TRUE(h.build(QStringLiteral(".P")).ok());
    EXPECT_EQ(kurveText(h.result), QStringLiteral("m 0.48,47.50 c 0.00,0.00 0.00,0.00 0.00,0.00"));
    ASSERT_TRUE(h.build(QString()).ok());
    EXPECT_EQ(kurveText(h.result), QStringLiteral("m 0.48,47.50 c 0.00,0.00 0.00,0.00 0.00,0.00"));
}

// "t#t" has one gap between its two characters, so the literal flag adds 0.475 to the width once.
TEST(OutlineBuilder, LiteralModeWidensEveryGap) {
    Harness h;
    ASSERT_TRUE(h.build(QStringLiteral("t#t")).ok());
    const float normal = h.result.Breite;
    ASSERT_TRUE(h.build(QStringLiteral("t#t"), 0, 0, true).ok());
    EXPECT_FLOAT_EQ(h.result.Breite, normal + 0.475f);
}

// KPA and KPE say at which point a stroke is entered and left, and the values here lie outside
// what the curves have. The codes use each altered definition on at least one side of a joint, and
// the build must go through without a dialog.
TEST(OutlineBuilder, OutOfRangeJointCountsAreClamped) {
    Harness h(cacheWith([](test::FixtureDefinitions& defs) {
        definition(defs, "d").KPA = 50;
        definition(defs, "d").KPE = 0;
        definition(defs, "t").KPE = -3;
        definition(defs, "nd").KPA = 7;  // more than its two segments
    }));
    for (const char* code : {"t d", "d t", "t nd", "nd nd d"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(h.build(QString::fromUtf8(code)).ok());
        EXPECT_TRUE(h.ui.dialogTexts().isEmpty()) << h.ui.dialogTexts().join(QLatin1Char('/')).toStdString();
        for (const QString& g : groups(kurveText(h.result))) {
            auto head = readGroupHead(g);
            ASSERT_TRUE(head.ok());
            // A segment consists of three pairs, so a remainder would mean that a joint had cut a
            // curve in the middle of a segment.
            EXPECT_EQ(readPairs(head->body)->size() % 3, 0u);
        }
    }
}

TEST(OutlineBuilder, BuildsAreIndependentOfEarlierBuilds) {
    Harness h;
    // Leaves as much behind as it can: a switched running colour, several groups and a hyphen
    // sign. The next build starts again from the colour it is given, so it must match the one from
    // a fresh builder.
    ASSERT_TRUE(h.build(QStringLiteral("k=+C3t rund#&t")).ok());
    ASSERT_TRUE(h.build(QStringLiteral("t ed")).ok());
    Harness fresh;
    ASSERT_TRUE(fresh.build(QStringLiteral("t ed")).ok());
    EXPECT_EQ(kurveText(h.result), kurveText(fresh.result));
    EXPECT_EQ(h.result.Breite, fresh.result.Breite);
}

// The cache is const and read by both threads, while each thread creates its own builder, because
// a builder keeps state such as the running colour. Repeating the codes 50 times with changing
// colours gives the two threads time to overlap.
TEST(OutlineBuilder, BuildersOnDifferentThreadsShareOnlyTheCharacterCache) {
    const CharacterDefinitionCache cache = test::fixtureCharacterCache();
    const QStringList codes = {QStringLiteral("t ed#t at=d rund"), QStringLiteral("k=+C3t rund#&t"), QStringLiteral("aber nd")};
    auto run = [&](QStringList* out) {
        OutlineBuilder builder(cache, nullptr);
        for (int round = 0; round < 50; ++round)
            for (const QString& code : codes) {
                // The builder normalises its argument in place, and codes is shared by both
                // threads, so each call works on a copy.
                QString c = code;
                EinWortType w;
                builder.WoerterbuchZuKurve(w, c, quint8(round % 4), 0);
                // Just the last round is recorded, after 49 rounds in which leftovers could have
                // built up; its colour is 49 % 4 = 1.
                if (round == 49) *out << kurveText(w);
            }
    };
    QStringList a, b;
    std::thread first(run, &a), second(run, &b);
    // The lists are written by the threads, so both joins must come before the comparison.
    first.join();
    second.join();
    EXPECT_EQ(a, b);
    // Guards against two empty lists passing as equal.
    EXPECT_EQ(a.size(), codes.size());
}
