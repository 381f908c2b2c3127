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
        {"Zeitungsartikel", "z .eit .ung s ar T ik el"},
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
        {"Hauptstadt", "h aup T st at"},
        {"Glücksgefühl", "g l ük s .ge f ül"},
        {"Beispiel", "b eisp il"},
        {"Wirtschaft", "w ir .schaft"},
        {"vielleicht", "v ill eicht"},
    });
    // without the lexicon the same words are one stem each
    expectCodes(RuleWriter(), {{"Hauptstadt", "h aup T s T at"}, {"Glücksgefühl", "g l ük s g ef ül"}});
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
