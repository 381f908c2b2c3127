#include "wordsearch/RuleWriter.h"

#include <gtest/gtest.h>

namespace qw::wordsearch {
namespace {

struct Case {
    const char* word;
    const char* code;
};

void expectCodes(const RuleWriter& w, std::initializer_list<Case> cases) {
    for (const Case& c : cases)
        EXPECT_EQ(w.write(QString::fromUtf8(c.word)).toStdString(), std::string(c.code)) << c.word;
}

// Words outside the seed, each showing one rule.
TEST(RuleWriter, WritesByTheRules) {
    const RuleWriter w;
    expectCodes(w, {
        // spelling: ck, tz, ph, th, dt, ß, doubled letters, lengthening h, ie, ä
        {"Decke", "d ek .e"},
        {"Katze", "k az .e"},
        {"Physik", "f is ik"},
        {"Theater", "t .e at er"},
        {"Stadt", "st at"},
        {"Fähre", "f er .e"},
        {"Bienen", "b in en"},
        // st, sp only at the start of a stem; Aufstrich-t after a consonant
        {"Fest", "f es T"},
        {"Kasten", "k as T en"},
        {"bestellen", "b est ell en"},
        {"Ausstellung", "aus st ell .ung"},
        // vowels: word-initial, hiatus, word-final point signs, thickened ones
        {"Oma", "om .e+F"},
        {"Kino", "k in .o"},
        {"Museum", "m us .e um"},
        {"Schnee", "schn .e"},
        {"Eier", ".P .ei er"},
        {"schreien", "schr .ei en"},
        // syllable signs, prefixes and suffixes
        {"Reinheit", "r .ein .heit"},
        {"Verwaltung", ".ver w al T .ung"},
        {"entdecken", ".ent d ek en"},
        {"Gebäude", ".ge b äud .e"},
        {"ungenau", ".un g en .u+F"},
        {"angekommen", "an .ge k om en"},
        {"Wissenschaft", "w iss en .schaft"},
        {"Heiterkeit", "h .eit er .keit"},
        // compounds stay one outline; suffix signs inside them
        {"Zeitungsartikel", "z .eit .ung s ar t ik el"},
        {"Mathematikprofessor", "m at em at ik pr of ess or"},
        {"Universitätsplatz", "un iv er s it et s p l az"},
        {"Universität", "un iv er s it ät"},
        {"Gesamtheit", ".ge s am .heit"},
        {"Schifffahrt", "sch if f ar T"},
    });
}

// With a lexicon, compounds are cut into parts: st, sp and prefixes at the
// start of a part, no sign across the joint, a suffix is no part.
TEST(RuleWriter, CompoundPartsFromTheLexicon) {
    RuleTables t;
    t.words = RuleWriter::lexicon(QStringLiteral("Haupt\nStadt\nGlück\nGefühl\nBei\nSpiel\nWirt\nschaft\nviel\nleicht\n"));
    const RuleWriter w(t);
    expectCodes(w, {
        {"Hauptstadt", "h aup T #st at"},
        {"Glücksgefühl", "g l ük s .ge f ül"},
        {"Beispiel", "b eisp il"},
        {"Wirtschaft", "w ir .schaft"},
        {"vielleicht", "v ill eicht"},
    });
    // without the lexicon the same words are one stem each
    expectCodes(RuleWriter(), {{"Hauptstadt", "h aup T s t at"}, {"Glücksgefühl", "g l ük s g ef ül"}});
}

// The seam between compound parts: after an Aufstrich-t the pen lifts and the
// next part starts on the base line; each part is spelled alone and begins
// with its own st, sp, t, ge- or prefix. Without a seam nothing lifts.
TEST(RuleWriter, SeamBetweenCompoundParts) {
    RuleTables t;
    t.words = RuleWriter::lexicon(QStringLiteral(
        "fest\npreis\nhöchst\nwert\njung\ngeselle\nnacht\nnach\ntruhe\nruhe\nluft\npost\nkinder\ngarten\nbade\nzimmer\nerst\nausgabe\n"));
    expectCodes(RuleWriter(t), {
        {"Festpreis", "f es T #pr eis"},
        {"Höchstwert", "h öch s T #w er T"},
        {"Luftpost", "l uf T #p os T"},
        {"Junggeselle", "j ung .ge s ell .e"},
        {"Nachtruhe", "n acht r uh .e"},
        {"Erstausgabe", "er s T #.P aus g ab .e"},
        // no Aufstrich-t before the seam: the parts stay joined, a vowel at the seam joins the next part
        {"Kindergarten", "k ind er g ar T en"},
        {"Badezimmer", "b ad ez im er"},
    });
    // one word, no seam: the Aufstrich-t and what hangs from it stay joined
    expectCodes(RuleWriter(), {{"Eltern", "el T er n"}, {"Festpreis", "f es t pr eis"}});
}

// Inside foreign words and before -ur the Abstrich-t (and st before a
// vowel); the Aufstrich-t stays at the end of a word.
TEST(RuleWriter, AbstrichTInForeignWords) {
    expectCodes(RuleWriter(), {
        {"Sektor", "s ek t or"},
        {"Karton", "k ar t on"},
        {"frontal", "fr on t al"},
        {"Doktor", "d ok t or"},
        {"Kultur", "k ul t ur"},
        {"Distanz", "d ist an z"},
        {"Kontakt", "k on t ak T"},
        // German words keep the Aufstrich-t
        {"Eltern", "el T er n"},
        {"Kunst", "k un s T"},
        {"Ernst", "er n s T"},
    });
}

// -tig after a consonant: Aufstrich-t with the g hanging from it, no i joint.
TEST(RuleWriter, TigAsTG) {
    expectCodes(RuleWriter(), {
        {"lustig", "l us T g"},
        {"fertig", "f er T g"},
        {"lustige", "l us T g .e"},
        // after a vowel the t is the Abstrich-t and the i is written
        {"gütig", "g üt ig"},
        {"wichtig", "w icht ig"},
        {"Tiger", "t ig er"},
    });
}

// ä stays in the subjunctive and in foreign words; elsewhere it is e.
TEST(RuleWriter, AeKeptWhereDekKeepsIt) {
    expectCodes(RuleWriter(), {
        {"wäre", "w är .e"},
        {"käme", "k äm .e"},
        {"gäbe", "g äb .e"},
        {"Kapitän", "k ap it än"},
        {"Militär", "m il it är"},
        {"Universität", "un iv er s it ät"},
        {"Fähre", "f er .e"},
        {"erklären", ".er k l er en"},
        {"Säge", "s eg .e"},
    });
}

// Prefixes inside words: zu- between a particle or separable prefix and an
// infinitive, rück- and durch- at the start and after zu-, be-, un-, any
// prefix after über- and selbst-, er- before st but not erst.
TEST(RuleWriter, PrefixesInsideWords) {
    RuleTables t;
    t.words = RuleWriter::lexicon(QStringLiteral("frieden\nhören\n"));
    expectCodes(RuleWriter(t), {
        {"anzufangen", "an .zu f ang en"},
        {"aufzuräumen", ".auf .zu r äum en"},
        {"Rückweg", ".rük w eg"},
        {"zurückgeben", ".zu .rük g eb en"},
        {"zurückgegeben", ".zu .rük .ge g eb en"},
        {"berücksichtigen", "b e.rük s icht ig en"},
        {"undurchsichtig", ".un dr s icht ig"},
        {"Durchfahrt", "dr f ar T"},
        {"übervorsichtig", ".über .vor s icht ig"},
        {"selbstverständlich", ".selbst .ver st end .lich"},
        {"erstellen", ".er st ell en"},
        {"erstaunen", ".er st aun en"},
        {"zufrieden", ".zu fr id en"},
        {"einheitlich", ".ein .heit .lich"},
        // no prefix: erst, Rücken, Anzug, Zucker, Zunge
        {"erste", "er s T .e"},
        {"Erstausgabe", "er s T aus g ab .e"},
        {"Rücken", "r ük en"},
        {"rückt", "r ük T"},
        {"Anzug", "an z ug"},
        {"Zucker", "z uk er"},
    });
}

// Kürzel forms from the seed rows: the ein- family takes the eine stroke
// with the ending, words that only contain the letters stay spelled.
TEST(RuleWriter, KuerzelFormsOfTheEinFamily) {
    const RuleTables t = RuleTables::fromSeed({
        {QStringLiteral("einen"), QStringLiteral(".eine n"), QStringLiteral("Kürzel")},
        {QStringLiteral("keiner"), QStringLiteral("k .eine r"), QStringLiteral("Kürzel")},
        {QStringLiteral("zusammen"), QStringLiteral(".zusamen"), QStringLiteral("Kürzel")},
        {QStringLiteral("selbst"), QStringLiteral(".selbst"), QStringLiteral("Kürzel")},
    });
    expectCodes(RuleWriter(t), {
        {"einen", ".eine n"},
        {"keiner", "k .eine r"},
        {"zusammen", ".zusamen"},
        {"selbst", ".selbst"},
        // prefixes with the same signs
        {"zusammenfassen", ".zusamen f ass en"},
        {"Selbstkritik", ".selbst kr it ik"},
        // the letters elsewhere stay spelled
        {"kleinen", "k l .ein en"},
        {"scheinen", "sch .ein en"},
        {"Seinen", "s .ein en"},
    });
}

// Kürzel stand only for their own word; geben, gegen, erst, unten are no prefixes.
TEST(RuleWriter, KuerzelOnlyForTheirWords) {
    RuleTables t;
    t.kuerzel.insert(QStringLiteral("in"), QStringLiteral(".in"));
    t.kuerzel.insert(QStringLiteral("er"), QStringLiteral("r"));
    const RuleWriter w(t);
    expectCodes(w, {
        {"in", ".in"},
        {"Indien", "ind in"},
        {"Erbse", "er b s .e"},
        {"geben", "g eb en"},
        {"Gegend", "g eg end"},
        {"erste", "er s T .e"},
        {"unten", "un T en"},
        {"Mitte", "m it .e"},
    });
}

// Stem forms of a Kürzel keep it; the stem's code comes from the seed rows.
TEST(RuleWriter, StemFormsFromTheSeed) {
    const RuleTables t = RuleTables::fromSeed({
        {QStringLiteral("hatte"), QStringLiteral("t .e"), QStringLiteral("Kürzel")},
        {QStringLiteral("hatten"), QStringLiteral("t en"), QStringLiteral("Kürzel hatt-")},
        {QStringLiteral("können"), QStringLiteral(".kön en"), QStringLiteral("Kürzel")},
        {QStringLiteral("könnte"), QStringLiteral(".kön T .e"), QStringLiteral("Kürzel könn-")},
    });
    const RuleWriter w(t);
    expectCodes(w, {
        {"hattest", "t es T"},
        {"könntest", ".kön T es T"},
        {"hatte", "t .e"},
        {"Hattingen", "h at ing en"},
    });
}

TEST(RuleWriter, WhatItCannotWrite) {
    const RuleWriter w;
    for (const char* word : {"", "3D", "Qq", "x-y", "naïve?", "Ω"})
        EXPECT_TRUE(w.write(QString::fromUtf8(word)).isEmpty()) << word;
    EXPECT_EQ(regelKuerzel(QStringLiteral("HAUS")), QStringLiteral("h aus"));
}

} // namespace
} // namespace qw::wordsearch
