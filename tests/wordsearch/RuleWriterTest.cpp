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

// Each part is written as a word of its own: a first part that is itself a
// compound or begins with a prefix, the joint s before a part with s, and
// foreign or not by its own ending; no part begins inside a suffix.
TEST(RuleWriter, EachPartAsAWordOfItsOwn) {
    RuleTables t;
    t.words = RuleWriter::lexicon(QStringLiteral(
        "text\nverarbeitung\ntextverarbeitung\nwerkzeuge\nbefehl\nbefehls\nsequenzen\ninstallation\nstatus\nsystem\n"
        "administration\nmess\nstation\nfort\nset\nzungen\nsetzung\nraucher\nlungen\n"));
    expectCodes(RuleWriter(t), {
        {"Textverarbeitungswerkzeuge", "t ex T #.ver ar b .eit .ung s w er k z eug .e"},
        {"Befehlssequenzen", "b ef el s s equ en z en"},
        {"Installationsstatus", "in st all at .i on s st at us"},
        {"Messstation", "m ess st at .i on"},
        // -ung stays with the stem it ends: Fort|setzungen, not Fort|set|zungen
        {"Fortsetzungen", "f or T s ez .ung en"},
        {"Raucherlungen", "r auch er l ung en"},
    });
    // the parts alone
    expectCodes(RuleWriter(t), {{"Textverarbeitung", "t ex T #.ver ar b .eit .ung"}, {"Installation", "in st all at .i on"}, {"System", "s is t em"}});
}

// A part beginning with st or sp after a stem the lexicon lacks as a word
// still starts with its st or sp; after -ung and its kin an s is the joint s.
TEST(RuleWriter, StAtThePartStartAfterAStem) {
    RuleTables t;
    t.words = RuleWriter::lexicon(QStringLiteral("stoff\nstein\nstunde\nstall\nster\nfinanzierung\ntricks\nstricks\nsauer\n"));
    expectCodes(RuleWriter(t), {
        {"Stickstoff", "st ik st of"},
        {"Schornstein", "sch or n st .ein"},
        {"Schulstunde", "sch ul st und .e"},
        {"Sauerstoff", "s .u+F er st of"},
        {"Finanzierungstricks", "f in an z ir .ung s tr ik s"},
        // no cut: a part of four letters, after a vowel, before an unknown part
        {"Fenster", "f en s T er"},
        {"Kristall", "kr is T all"},
        {"Kasten", "k as T en"},
        {"Pistole", "p is T ol .e"},
    });
    // without the parts in the lexicon: one stem
    expectCodes(RuleWriter(), {{"Stickstoff", "st ik s t of"}});
}

// Inside one word the pen stays on the paper: a suffix sign and the ending
// hanging from it join however high the stem has climbed, and so does a
// climbing line; only a compound part that climbs out of the writing space
// starts again on the base line, at the seam before it.
TEST(RuleWriter, NoPenLiftInsideAWord) {
    expectCodes(RuleWriter(), {
        {"Gültigkeit", "g ül T g .keit"},
        {"Flüssigkeit", "f l üss ig .keit"},
        {"Flüssigkeiten", "f l üss ig .keit en"},
        {"Feuchtigkeit", "f eucht ig .keit"},
        {"Instrument", "in str um en T"},
        {"Administration", "ad m in istr at .i on"},
        {"Inkompatibilität", "in k omp at ib il it ät"},
        {"Liquiditätspasses", "l iqu id it et s p ass es"},
    });
    // a compound whose next part would climb out lifts the pen at the seam
    RuleTables t;
    t.words = RuleWriter::lexicon(QStringLiteral("system\nadministration\nablass\nbrief\nliquidität\npasses\n"));
    expectCodes(RuleWriter(t), {
        {"Systemadministration", "s is t em #.P ad m in istr at .i on"},
        {"Ablassbrief", "ab l ass #br if"},
        {"Liquiditätspasses", "l iqu id it et s #p ass es"},
    });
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
