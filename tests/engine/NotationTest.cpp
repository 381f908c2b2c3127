/*
 * Runs shorthand codes through the text stages that come before drawing and checks the resulting
 * parts. KuerzelNormalisieren tidies the typed code, KuerzelZerlegen cuts it into tokens, and
 * TzZuWortDict turns a token into numbered parts with sign, vowel, height step, options, offsets
 * and colour. The running colour is passed from token to token, so the order of the tokens
 * matters. The parse helper chains these stages for the tests that look at parts; the first and
 * last tests call a single stage directly.
 */
#include "engine/Notation.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace qw::engine;

namespace {

// Parses a normalised code the way the builder does; returns the parts or
// the first parse error.
struct Parsed {
    PartList parts;
    QString error;
    quint8 colour = 0;
};

// The colour argument is the starting colour; TzZuWortDict may change p.colour, and the next token
// then starts from the new value. On the first error the loop ends, leaving the parts read so far
// and a non-empty error.
Parsed parse(const QString& code, quint8 colour = 0) {
    Parsed p;
    p.colour = colour;
    int index = 0;
    for (const CodeToken& token : KuerzelZerlegen(KuerzelNormalisieren(code))) {
        const qw::Status s = TzZuWortDict(token.text, p.parts, index, p.colour);
        if (!s.ok()) {
            p.error = s.error();
            return p;
        }
        // The flag belongs to the token, but whether the part is a point is known only once it has
        // been parsed, so the swap comes afterwards. "#t" thus starts with ".Px", while "=t" keeps
        // ".P".
        if (token.pxWhenPoint && p.parts[index].KzText == QLatin1String(".P")) p.parts[index].KzText = QStringLiteral(".Px");
        ++index;
    }
    return p;
}

// Gives sign, vowel, spacing, step, then joined or free, with ",abs" for ImmerAufGrundlinie.
// QString::arg fills the lowest markers still open, so the calls must stay in the order of %1 to
// %6.
QString describe(const TclsTeilzeichen& t) {
    return QStringLiteral("%1|%2|%3|step%4|%5%6")
        .arg(t.KzText, t.Vokal, t.Nebenstellung)
        .arg(t.AktStufe)
        .arg(t.VerbLinks ? QStringLiteral("joined") : QStringLiteral("free"),
             t.ImmerAufGrundlinie ? QStringLiteral(",abs") : QString());
}

QStringList describeAll(const Parsed& p) {
    QStringList out;
    for (const auto& [i, t] : p.parts) out << describe(t);
    return out;
}

} // namespace

// A vowel directly behind "#", its height digit or its options is set off by a space, so that it
// becomes a token of its own; behind "=" the spaces are closed up instead. Brackets and
// apostrophes go, and repeated separators shrink to one.
TEST(Notation, NormalisesCodes) {
    const struct {
        const char* code;
        const char* normalised;
    } cases[] = {
        {"k = 3 t", "k=3t"},
        {"t#3au", "t#3 au"},
        {"t#a", "t# a"},
        {"t#3a", "t#3 a"},
        {"  (t)  'ed' ", "t ed"},
        {"t,,,x", "t,x"},
        {"t == d", "t=d"},
        {"t ## d", "t#d"},
        {"k=+C3 t", "k=+C3t"},
        {"k=-2 +c4 t", "k=-2+c4t"},
        {"k#2 +C1 a", "k#2+C1 a"},
        {"t(#)&komma", "t#&komma"},
        {"t ed nd", "t ed nd"},
        {" t#a=e ", "t# a=e"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(KuerzelNormalisieren(QString::fromUtf8(c.code)), QString::fromUtf8(c.normalised));
    }
}

// A code that starts with a vowel gets a ".P" in front, one that ends with a vowel gets a ".P" to
// carry it, and an empty code is a single ".P". Single vowels are padded to two characters, as in
// "e ". The height is not taken over as typed in each case: 12 gives step 1 and -9 gives step -6.
TEST(Notation, CutsAndParsesCodesIntoParts) {
    const struct {
        const char* code;
        QStringList parts;
    } cases[] = {
        {"k=3t", {"k||E|step0|free", "t||E|step3|joined,abs"}},
        {"k=12t", {"k||E|step0|free", "t||E|step1|joined,abs"}},
        {"k=-9t", {"k||E|step0|free", "t||E|step-6|joined,abs"}},
        {"k = 3 t", {"k||E|step0|free", "t||E|step3|joined,abs"}},
        // "au": bold, one step down, near
        {"t#3au", {"t||E|step0|free", ".P||E|step3|free,abs", ".P|au|N|step-1|joined"}},
        {"aber", {".P||E|step0|free,abs", "ber|a |N|step0|joined"}},
        {"#t", {".Px||E|step0|free", "t||E|step0|free,abs"}},
        {"=t", {".P||E|step0|free", "t||E|step0|joined,abs"}},
        {"", {".P||E|step0|free"}},
        {"t ed", {"t||E|step0|free", "d|e |N|step0|joined"}},
        {"t id", {"t||E|step0|free", "d|i |N|step1|joined"}},
        {"t od", {"t||E|step0|free", "d|o |W|step0|joined"}},
        {"t eid", {"t||E|step0|free", "d|ei|W|step1|joined"}},
        // substring rule: "ue" lies inside "aueuäu" (down) and in no spacing group
        {"t ued", {"t||E|step0|free", "d|ue|E|step-1|joined"}},
        {"t aeiod", {"t||E|step0|free", "d|ae|E|step0|joined"}},
        {"d o", {"d||E|step0|free", ".P|o |W|step0|joined"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const Parsed p = parse(QString::fromUtf8(c.code));
        EXPECT_TRUE(p.error.isEmpty()) << p.error.toStdString();
        EXPECT_EQ(describeAll(p), c.parts);
    }
}

TEST(Notation, VowelGroupsSetBoldStepAndSpacing) {
    const struct {
        const char* vowel;
        bool bold;
        int step;
        const char* spacing;
    } cases[] = {
        {"e", false, 0, "N"}, {"a", true, 0, "N"},  {"i", false, 1, "N"},  {"u", false, -1, "N"},
        {"ü", true, 1, "N"},  {"au", true, -1, "N"}, {"o", false, 0, "W"}, {"ö", true, 0, "W"},
        {"ä", true, 1, "W"},  {"ë", true, 0, "W"},  {"ei", false, 1, "W"}, {"ai", true, 1, "W"},
        {"eu", false, -1, "W"}, {"äu", true, -1, "W"}, {"ie", false, 1, "W"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vowel);
        // The leading "t " makes d the second part with the vowel attached. Without it, a point
        // would be put in front to start the word.
        const Parsed p = parse(QStringLiteral("t ") + QString::fromUtf8(c.vowel) + QStringLiteral("d"));
        ASSERT_EQ(p.parts.size(), 2u);
        const TclsTeilzeichen& d = p.parts.at(1);
        EXPECT_EQ(d.AbstrichFett, c.bold);
        EXPECT_EQ(d.AktStufe, c.step);
        EXPECT_EQ(d.Nebenstellung, QString::fromUtf8(c.spacing));
    }
}

// Hooks come out in a fixed order whatever the typed one: "eEsAh" becomes "HSAeE". Case is ignored
// for h and s, but a and A, like e and E, stay distinct. Unknown letters such as "xyz" are passed
// over without an error.
TEST(Notation, ReadsOptions) {
    const struct {
        const char* code;
        const char* text;
        const char* hooks;
        bool bold, point, twice, large, cancel;
    } cases[] = {
        {"t+H2a", "t", "H2a", false, false, false, false, false},
        {"t+ah2", "t", "H2a", false, false, false, false, false},
        {"t+eEsAh", "t", "HSAeE", false, false, false, false, false},
        {"t+S3", "t", "S3", false, false, false, false, false},
        {"t+f", "t", "", true, false, false, false, false},
        {"t+.:_,", "t", "", false, true, true, true, true},
        {"t+xyz", "t", "", false, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const Parsed p = parse(QString::fromUtf8(c.code));
        ASSERT_EQ(p.parts.size(), 1u);
        const TclsTeilzeichen& t = p.parts.at(0);
        EXPECT_EQ(t.KzText, QString::fromUtf8(c.text));
        EXPECT_EQ(t.HakenSchlaufe, QString::fromUtf8(c.hooks));
        EXPECT_EQ(t.AbstrichFett, c.bold);
        EXPECT_EQ(t.Punkt, c.point);
        EXPECT_EQ(t.Doppelt, c.twice);
        EXPECT_EQ(t.Gross, c.large);
        EXPECT_EQ(t.Aufheb, c.cancel);
    }
}

// The first number is horizontal, the second vertical. A lone "-" or an empty field counts as 0,
// letters are dropped, and what follows a second ";" is ignored.
TEST(Notation, ReadsManualOffsets) {
    const struct {
        const char* code;
        float x, y;
    } cases[] = {
        {"t;5,-10", 5, -10}, {"t;x5", 5, 0}, {"t;-,3", 0, 3}, {"t;2.5;9", 2.5f, 0}, {"t;", 0, 0}, {"t;,", 0, 0},
        {"t;-1.5,+x2", -1.5f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const Parsed p = parse(QString::fromUtf8(c.code));
        ASSERT_TRUE(p.error.isEmpty()) << p.error.toStdString();
        EXPECT_EQ(p.parts.at(0).ManKorrLageHorizontal, c.x);
        EXPECT_EQ(p.parts.at(0).ManKorrLageVertikal, c.y);
    }
}

TEST(Notation, ColourSwitchesAndPartColours) {
    {
        // Behind "=" the option switches the running colour, so both t and d get 3 and the colour
        // is still 3 at the end.
        const Parsed p = parse(QStringLiteral("k=+C3t d"));
        ASSERT_EQ(p.parts.size(), 3u);
        EXPECT_EQ(p.parts.at(0).Farbe, 0);
        EXPECT_EQ(p.parts.at(1).Farbe, 3);
        EXPECT_EQ(p.parts.at(1).Grundfarbe, 3);
        EXPECT_EQ(p.parts.at(2).Farbe, 3);
        EXPECT_EQ(p.colour, 3);
    }
    {
        // Behind a character the option colours that part alone: k is drawn in 3 but keeps 5 as
        // Grundfarbe, and t is back to 5.
        const Parsed p = parse(QStringLiteral("k+C3 t"), 5);
        EXPECT_EQ(p.parts.at(0).Farbe, 3);
        EXPECT_EQ(p.parts.at(0).Grundfarbe, 5);
        EXPECT_EQ(p.parts.at(1).Farbe, 5);
        EXPECT_EQ(p.colour, 5);
    }
    {
        // "+C" without a digit: the running colour becomes 0; option "C" alone takes the running colour.
        const Parsed p = parse(QStringLiteral("k=+Ct+C"), 4);
        EXPECT_EQ(p.colour, 0);
        EXPECT_EQ(p.parts.at(1).Farbe, 0);
    }
}

// A "-" without a number is an error in a height step, although the same sign alone in an offset
// reads as 0.
TEST(Notation, UnreadableNumbersFailTheToken) {
    for (const char* code : {"k=-x", "t;1.2.3", "t;5,1,2", "k#-"}) {
        SCOPED_TRACE(code);
        const Parsed p = parse(QString::fromUtf8(code));
        EXPECT_FALSE(p.error.isEmpty());
    }
}

// Works in place on letters beyond ASCII too, and cuts the text at "+", so "+7" is gone as a
// whole.
TEST(Notation, RemovesLettersFromOffsets) {
    QString s = QStringLiteral("xÄ5ß,-3Œz+7");
    BuchstabenEntfernen(s);
    EXPECT_EQ(s, QStringLiteral("5,-3"));
}
