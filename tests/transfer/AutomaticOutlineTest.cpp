#include "ChoiceKit.h"

#include "transfer/CacheReset.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>

using namespace qw;
using namespace qw::transfer;
using namespace qw::transfer::test;

namespace {

QByteArray fileHash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

constexpr int Automatisch = 3;
constexpr int Platzhalter = 1;  // "[_]", which choosing the mode selects

class AutomaticOutline : public ::testing::Test {
protected:
    AutomaticOutline() { r.runsToTheEnd(); }

    qint64 userRows() {
        auto db = r.store->connection();
        auto st = db->prepare(QStringLiteral("SELECT (SELECT count(*) FROM cuWB) + (SELECT count(*) FROM cuWBKuerzel)"));
        return st.step() ? st.int64(0) : -1;
    }

    ChoiceRun r;
};

// A word the dictionary lacks: one outline by the writing rules, no
// question, kept for the session only.
TEST_F(AutomaticOutline, GuessFromTwoHeadwords) {
    const QString userFile = r.folder + UserDictionaryFileName;
    const QByteArray before = fileHash(userFile);
    const qint64 rowsBefore = userRows();

    EXPECT_EQ(r.press(QStringLiteral("Hausboot"), 1, Automatisch, Platzhalter).ende, RunEnde::Fertig);
    EXPECT_EQ(r.parts(), QStringLiteral("Hausboot=h aus b ot"));
    const clsStenoListe e = r.entry(QStringLiteral("Hausboot"));
    EXPECT_EQ(e.KuerzelWbNr, QStringList{QStringLiteral("X")});
    EXPECT_TRUE(e.ImmerGleich);
    EXPECT_FALSE(r.session.HandOverMode);
    EXPECT_TRUE(r.ui.dialogTexts().isEmpty());
    // The rule writer reads the whole main dictionary: once a session.
    const auto rules = r.session.automatischeRegeln;
    ASSERT_TRUE(rules);

    // Another text at the same level takes the guess from the session.
    {
        auto db = r.store->connection();
        ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM haupt.WB WHERE Wort = 'boot'")));
    }
    r.press(QStringLiteral("Hausboot Haus"), 1, Automatisch, Platzhalter);
    EXPECT_EQ(r.parts(), QStringLiteral("Hausboot=h aus b ot | Haus=h-au-s"));
    EXPECT_EQ(r.session.automatischeRegeln, rules);

    // Emptied with the transfer caches: the next run guesses afresh.
    r.ui.answerYesNo(true);
    ASSERT_TRUE(CacheLeeren(r.session, r.ui));
    EXPECT_FALSE(r.hasEntry(QStringLiteral("Hausboot")));
    EXPECT_FALSE(r.session.automatischeRegeln);
    r.press(QStringLiteral("Hausboot Haus"), 1, Automatisch, Platzhalter);
    EXPECT_EQ(r.parts(), QStringLiteral("Hausboot=h aus b ot | Haus=h-au-s"));

    EXPECT_EQ(fileHash(userFile), before);
    EXPECT_EQ(userRows(), rowsBefore);
    EXPECT_TRUE(r.ui.unexpected().isEmpty());
}

TEST_F(AutomaticOutline, Guesses) {
    struct Case {
        const char* name;
        QString memo;
        int style;
        QString parts;
    };
    const Case cases[] = {
        {"unknown letters: the omission sign", "Qxz", Platzhalter, "Qxz=&fz"},
        {"unknown letters with the other sign", "Qxz", 0, "Qxz=&p3"},
        {"unknown letters without a sign are left out", "Qxz Haus", 2, "Haus=h-au-s"},
        {"by the rules: a q without u as k", "Hausqq", Platzhalter, "Hausqq=h aus k"},
        {"by the rules: a t after a consonant", "Haustag", Platzhalter, "Haustag=h aus T ag"},
        {"the rules beside a headword with a digit: the proposal", "Haus3", Platzhalter, "Haus3=h-au-s(#)&fz"},
        {"own level", "²Hausboot ²Hausboot", Platzhalter, "Hausboot=hoch2#h aus b ot | Hausboot=hoch2#h aus b ot"},
        {"with a note, twice", "Hausboot[[a]] Hausboot[[a]]", Platzhalter,
         "Hausboot=h aus b ot | Hausboot=h aus b ot"},
        // Not the braces that hold it in the split text.
        {"a character of literal text as itself", "{{t}} {{Ü}}", Platzhalter, "Õtõ=&fz | ÕÜõ=.P .i+F"},
        {"an ambiguous word is still asked", "Zwei", Platzhalter, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r.session.cachesLeeren();
        r.ui.clear();
        r.press(c.memo, 1, Automatisch, c.style);
        EXPECT_EQ(r.session.HandOverMode, c.parts.isEmpty());
        if (!c.parts.isEmpty()) { EXPECT_EQ(r.parts(), c.parts); }
        EXPECT_TRUE(r.ui.dialogTexts().isEmpty());
    }
    // The marked word's entry holds its guess once.
    r.session.cachesLeeren();
    r.press(QStringLiteral("²Hausboot ²Hausboot"), 1, Automatisch, Platzhalter);
    EXPECT_EQ(r.entry(QStringLiteral("Hausboot")).StenoKuerzel, QStringList{QStringLiteral("hoch2#h aus b ot")});
}

// The guess is written as the data build writes the words of its word list:
// a compound of two headwords is cut into its parts (a seam after the
// Aufstrich-t, pr at the start of the second part), and a form of a Kürzel
// stem noted in the dictionary keeps the stem's Kürzel.
TEST(AutomaticOutlineRules, AsTheDataBuildWritesThem) {
    qw::test::FixtureSql f = choiceFixture();
    f.main += QStringLiteral(
        "INSERT INTO WB (lfd_Nr, Wort) VALUES (23, 'fest'), (24, 'Preis'), (25, 'hatte'), (26, 'hatten'), (27, 'Kasten');"
        "INSERT INTO WBNotizen (lfd_Nr, Notiz) VALUES (3, 'Kürzel'), (4, 'Kürzel hatt-'), (5, 'Kürzel kast-');"
        "INSERT INTO WBKuerzel (lfd_Nr, lfd_Nr_WB, lfd_Nr_Notiz, Stufe1, Stufe2, Stufe3, Kuerzel, Sprache) VALUES "
        "(25, 23, 0, -1, -1, -1, 'f es T', 'deu'), (26, 24, 0, -1, -1, -1, 'pr eis', 'deu'),"
        "(27, 25, 3, -1, -1, -1, 't .e', 'deu'), (28, 26, 4, -1, -1, -1, 't en', 'deu'),"
        "(29, 27, 5, -1, -1, -1, 'x en', 'eng');");
    ChoiceRun r(f);
    r.press(QStringLiteral("Festpreis hattest Kastens Festmahl"), 1, Automatisch, Platzhalter);
    // a row of another language feeds no Kürzel; no cut before a part the
    // dictionary lacks
    EXPECT_EQ(r.parts(), QStringLiteral("Festpreis=f es T #pr eis | hattest=t es T | Kastens=k as T en s | "
                                        "Festmahl=f es T m al"));
    EXPECT_TRUE(r.ui.unexpected().isEmpty());
}

// A cancel while the word is looked up records nothing for it.
TEST_F(AutomaticOutline, CancelDuringTheLookup) {
    r.ui.onEvent([this](const ScriptedUi::Event& e) {
        if (e.kind == QStringLiteral("updateProgressPanel") && e.text.startsWith(QStringLiteral("Schritt 2:")))
            r.session.AbortRequested = true;
    });
    EXPECT_EQ(r.press(QStringLiteral("Hausboot"), 1, Automatisch, Platzhalter).ende, RunEnde::Abgebrochen);
    r.ui.onEvent({});
    EXPECT_FALSE(r.hasEntry(QStringLiteral("Hausboot")));
    EXPECT_TRUE(r.session.LetzterText.isEmpty());
}

} // namespace
