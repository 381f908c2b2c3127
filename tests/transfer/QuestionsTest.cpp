/*
 * Drives runs that stop at a word needing an answer, then checks the question, the stored answer
 * and the restarted run. A question ends the run as cancelled, with HandOverMode set and the asked
 * position in the session; an answer is stored under that position and the text is run again from
 * the start. The session carries answers, entries and flags from one run to the next, so loops
 * over cases clear what the case before left. The last fixture test takes the same path through
 * the controller, where the run must be waited for before the session is read.
 */
#include "ChoiceKit.h"

#include "transfer/TransferController.h"

#include <gtest/gtest.h>

using namespace qw;
using namespace qw::transfer;
using namespace qw::transfer::test;

namespace {

class Questions : public ::testing::Test {
protected:
    // Compares the whole text of an event and adds the result as 0 or 1, so repeated events are
    // counted one by one.
    int count(const QString& kind, const QString& text) const {
        int n = 0;
        for (const auto& e : r.ui.events(kind)) n += e.text == text;
        return n;
    }
    // Matches the start of the panel text, so a label is found whatever progress follows it.
    bool labelShown(const QString& label) const {
        for (const auto& e : r.ui.events(QStringLiteral("updateProgressPanel")))
            if (e.text.startsWith(label)) return true;
        return false;
    }

    // The test framework builds a new fixture for each test, so nothing carries over between
    // tests; within one test the runs share this state.
    ChoiceRun r;
};

TEST_F(Questions, TwoUnknownWordsRunThreeTimes) {
    EXPECT_EQ(r.press(QStringLiteral("Haus Xa Tag Yb"), 1, 0).ende, RunEnde::Abgebrochen);
    // The run ended at the question: no step after step 2, the overlay hidden once.
    EXPECT_TRUE(r.session.HandOverMode);
    // An unknown word offers no codes to pick from, so the question is not marked as a choice.
    EXPECT_FALSE(r.session.ChooseOutlineMode);
    EXPECT_EQ(fremdAufrufSchluessel(r.session.FremdaufrufAbsatzNr, r.session.FremdaufrufWortNr), QStringLiteral("0_1"));
    // A question stops the run through the same flag as a cancel by the user; HandOverMode is what
    // tells the two apart.
    EXPECT_TRUE(r.session.AbortRequested);
    EXPECT_FALSE(labelShown(QStringLiteral("Schritt 3:")));
    // The overlay is hidden once per run, so this count also tells how many runs there have been:
    // 1 here, 3 after both answers.
    EXPECT_EQ(count(QStringLiteral("setProgressPanel"), QStringLiteral("hide")), 1);

    // The result counts the first run too: run 1 stops at Xa, run 2 uses "xa" and stops at Yb, run
    // 3 has both answers and completes.
    EXPECT_EQ(r.answerAndRestart({{QStringLiteral("xa"), true}, {QStringLiteral("yb"), true}}), 3);
    EXPECT_EQ(r.questions, (QStringList{"0_1", "0_3"}));
    EXPECT_FALSE(r.session.HandOverMode);
    EXPECT_EQ(r.parts(), QStringLiteral("Haus=h-au-s | Xa=xa | Tag=t-a-g | Yb=yb"));
    EXPECT_EQ(r.entry(QStringLiteral("Xa")).KuerzelWbNr, QStringList{QStringLiteral("X")});
    EXPECT_EQ(r.entry(QStringLiteral("Yb")).KuerzelWbNr, QStringList{QStringLiteral("X")});
    EXPECT_EQ(count(QStringLiteral("setProgressPanel"), QStringLiteral("hide")), 3);
    EXPECT_TRUE(labelShown(QStringLiteral("Schritt 3:")));
    EXPECT_TRUE(r.ui.dialogTexts().isEmpty());
    EXPECT_TRUE(r.ui.unexpected().isEmpty());
}

TEST_F(Questions, AuswahlMerken) {
    struct Case {
        const char* name;
        QString memo;
        QString code;
        bool merken;
        // One more than the number of questions, because each question ends a run: asking at
        // positions 0, 2 and 3 takes four runs.
        int runs;
        QStringList questions;
        bool immerGleich;
    };
    const Case cases[] = {
        {"a choice, remembered", "Zwei Haus Zwei Zwei", "zw-b", true, 2, {"0_0 choose"}, true},
        {"a choice, not remembered", "Zwei Haus Zwei Zwei", "zw-b", false, 4, {"0_0 choose", "0_2 choose", "0_3 choose"},
         false},
        // An unknown word has nothing to choose from at its later occurrences:
        // its answer holds for them.
        {"an unknown word, remembered", "Qz Haus Qz Qz", "qz", true, 2, {"0_0"}, true},
        {"an unknown word, not remembered", "Qz Haus Qz Qz", "qz", false, 2, {"0_0"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r.questions.clear();
        // The second case asks about the same Zwei as the first and must not find the entry that
        // was remembered there.
        r.session.StenoListeSammlung.clear();
        r.press(c.memo, 1, 0);
        const TFremdAufruf_Eintrag a{c.code, c.merken};
        // Four equal answers are more than any case uses, so too many questions show up as a wrong
        // run count instead of a lack of answers.
        EXPECT_EQ(r.answerAndRestart({a, a, a, a}), c.runs);
        EXPECT_EQ(r.questions, c.questions);
        // In each memo the asked word is the first one and stands at positions 0, 2 and 3 around
        // Haus, so one expected line can be built for all cases.
        const QString word = c.memo.section(QLatin1Char(' '), 0, 0);
        const QString part = word + QLatin1Char('=') + c.code;
        EXPECT_EQ(r.parts(), part + QStringLiteral(" | Haus=h-au-s | ") + part + QStringLiteral(" | ") + part);
        EXPECT_EQ(r.entry(word).ImmerGleich, c.immerGleich);
        EXPECT_EQ(r.entry(word).StenoKuerzel, QStringList{c.code});
    }
}

TEST_F(Questions, ContextOfTheAskedPart) {
    struct Case {
        const char* name;
        QString memo;
        QString position;
        QStringList context;
    };
    // The context has nine places: 0 is the asked part, 1 to 4 the parts before it with the
    // nearest at 4, and 5 to 8 the parts after it with the nearest at 5. Places without a
    // neighbour stay empty, as does that of a control code, which still counts in the position.
    // With Qg at 0_5 the first Haus is the fifth part to the left and drops out.
    const Case cases[] = {
        {"first part of a paragraph", "Qa Haus Tag boot Eigen Haus", "0_0",
         {"Qa", "", "", "", "", "Haus", "Tag", "boot", "Eigen"}},
        {"before the line break", "Haus Tag Qb\r\nboot", "0_2", {"Qb", "", "", "Haus", "Tag", " ", "", "", ""}},
        {"end of the text, never the paragraph before", "Haus\r\nTag boot Qc", "1_2",
         {"Qc", "", "", "Tag", "boot", "", "", "", ""}},
        {"a control code next to it", "&&fa Qd Haus", "0_1", {"Qd", "", "", "", "", "Haus", "", "", ""}},
        {"stored substitutes and brace tokens", "[Haus] {{A}} Qe", "0_4", {"Qe", "[", "Haus", "]", "A", "", "", "", ""}},
        {"a paragraph of one part", "Qf", "0_0", {"Qf", "", "", "", "", "", "", "", ""}},
        {"four on each side", "Haus Tag boot Eigen Haus Qg Tag boot Eigen Haus Tag", "0_5",
         {"Qg", "Tag", "boot", "Eigen", "Haus", "Tag", "boot", "Eigen", "Haus"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(r.press(c.memo, 1, 0).ende, RunEnde::Abgebrochen);
        ASSERT_TRUE(r.session.HandOverMode);
        EXPECT_EQ(fremdAufrufSchluessel(r.session.FremdaufrufAbsatzNr, r.session.FremdaufrufWortNr), c.position);
        EXPECT_EQ(r.session.ContextWords, c.context);
    }
    // Reads what the last case of the loop left in the session, so the "four on each side" case
    // has to stay last. The dots stand on the side of the asked word.
    const FrageAnzeige a = frageAnzeige(r.session);
    EXPECT_EQ(a.suchfeld, QStringLiteral("Qg"));
    EXPECT_EQ(a.links, QStringLiteral("Tag boot Eigen Haus ..."));
    EXPECT_EQ(a.rechts, QStringLiteral("... Tag boot Eigen Haus"));
}

// The four situations that ask, and how the page shows them.
TEST_F(Questions, WhenTheRunAsks) {
    struct Case {
        const char* name;
        QString memo;
        int mode;
        FremdAufrufAntwortenMap answers;
        QString position;  // empty: no question
        bool choose;
        QString title;
        quint32 colour;
        // Cases without a level mark rely on this default; those written with ² set 2.
        int level = 1;  // the level the page searches at
    };
    // Settles the first ²Qq, so the question moves on to the second at 0_1. A part with its own
    // level does not take over the answer of an earlier occurrence.
    const FremdAufrufAntwortenMap marked{{QStringLiteral("0_0"), {QStringLiteral("qq"), true}}};
    // The mode matters for words without a code: Qq is asked about in mode 0 and passed over in
    // modes 1 and 3. Zwei has several codes and is asked about in modes 1 and 3 as well.
    const Case cases[] = {
        {"unknown word", "Qq", 0, {}, "0_0", false, "Unbekanntes Wort...", 0xFFD9534F},
        {"headword without rows", "Leer", 0, {}, "0_0", false, "Wort ohne Stenokürzel...", 0xFFF0AD4E},
        {"word by word", "Leer", 2, {}, "0_0", false, "Wort ohne Stenokürzel...", 0xFFF0AD4E},
        {"ambiguous, whatever the mode", "Zwei", 1, {}, "0_0", true, "Stenogramm auswählen...", 0xFF5CB85C},
        {"ambiguous in mode 3", "Zwei", 3, {}, "0_0", true, "Stenogramm auswählen...", 0xFF5CB85C},
        {"ambiguous at its own level", "²Zwei", 0, {}, "0_0", true, "Stenogramm auswählen...", 0xFF5CB85C, 2},
        {"own level, looked up again without rows", "²Qq ²Qq", 0, marked, "0_1", false, "Unbekanntes Wort...",
         0xFFD9534F, 2},
        {"passed over", "Qq", 1, {}, "", false, "", 0},
        {"automatic", "Qq", 3, {}, "", false, "", 0},
        // Signs and lone letters are no words to ask about.
        {"a sign without rows", "ls | grep", 0, {{QStringLiteral("0_0"), {QStringLiteral("l s"), true}},
                                                  {QStringLiteral("0_2"), {QStringLiteral("g r e p"), true}}},
         "", false, "", 0},
        {"a lone letter", "k", 2, {}, "", false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r.session.StenoListeSammlung.clear();
        // Drops the events of the case before, so that the single "hide" expected below belongs to
        // this run.
        r.ui.clear();
        const RunEnde ende = r.press(c.memo, 1, c.mode, 0, c.answers).ende;
        EXPECT_EQ(r.session.HandOverMode, !c.position.isEmpty());
        EXPECT_EQ(count(QStringLiteral("setProgressPanel"), QStringLiteral("hide")), 1);
        if (c.position.isEmpty()) {
            EXPECT_EQ(ende, RunEnde::Fertig);
            continue;
        }
        EXPECT_EQ(ende, RunEnde::Abgebrochen);
        EXPECT_EQ(fremdAufrufSchluessel(r.session.FremdaufrufAbsatzNr, r.session.FremdaufrufWortNr), c.position);
        const FrageAnzeige a = frageAnzeige(r.session);
        EXPECT_EQ(a.auswahl, c.choose);
        EXPECT_EQ(a.auswahlMerkenZeigen, c.choose);
        EXPECT_EQ(a.titel, c.title);
        EXPECT_EQ(a.farbeHell, c.colour);
        EXPECT_EQ(a.stufe, c.level);
        // The question stays unanswered, so the flag is taken back by hand before the next case
        // starts.
        r.session.HandOverMode = false;
    }
}

// A cancel pressed while the run reads a stored answer stays.
TEST_F(Questions, StoredAnswerKeepsACancel) {
    // The cancel is armed when the label of step 2 appears and falls when the step next turns to
    // the main thread, which is where the stored answer is read.
    r.ui.onEvent([this](const ScriptedUi::Event& e) {
        if (e.kind == QStringLiteral("updateProgressPanel") && e.text.startsWith(QStringLiteral("Schritt 2:")))
            r.ui.beforeMain = [this] { r.session.AbortRequested = true; };
    });
    const RunEnde ende = r.press(QStringLiteral("Qq Haus"), 1, 0, 0, {{QStringLiteral("0_0"), {QStringLiteral("qq"), true}}}).ende;
    // Both hooks are taken off before the checks, so nothing after the run can set the flag again.
    r.ui.onEvent({});
    r.ui.beforeMain = {};
    EXPECT_EQ(ende, RunEnde::Abgebrochen);
    EXPECT_TRUE(r.session.AbortRequested);
    // The flag came from the user and not from a question, so no hand-over may be pending.
    EXPECT_FALSE(r.session.HandOverMode);
    EXPECT_FALSE(labelShown(QStringLiteral("Schritt 3:")));
}

TEST_F(Questions, FailureInsideTheHandOverStillStopsTheRun) {
    ScriptedUi ui;
    std::atomic<bool> abort{false};
    TransferSession s(abort);
    // Filled beforehand, so the empty list at the end shows that the failing call cleared it and
    // not that it was never set.
    s.ContextWords = QStringList{QStringLiteral("alt")};
    KettenAbsatz absatz(1);
    absatz[0].Text = QStringLiteral("Qq");
    Stenokuerzel_abfragen(
        s, abort, absatz, 0, QStringLiteral("Qq"), true, [](const QString&) -> QString { throw Failure(QStringLiteral("kaputt")); },
        ui);
    // Even when the lookup throws, the run has to stop, or it would go on past a part that has
    // neither a code nor an answer.
    EXPECT_TRUE(abort);
    EXPECT_EQ(ui.dialogTexts(), QStringList{QStringLiteral("Stenokuerzel_abfragen:\nkaputt")});
    EXPECT_TRUE(s.ContextWords.isEmpty());
}

// The word-search page's side through the controller: the answer restarts
// the run on the thread pool; cancelling ends the series.
TEST_F(Questions, HandOverThroughTheController) {
    // The controller works on the fixture's session, so the results can be read from r after each
    // run.
    TransferController c(r.session, r.ui, r.mask, r.data, r.stages, QString());
    TransferMaskState& m = r.mask.editState();
    m.memo = QStringLiteral("Haus Xa Tag Zwei");
    m.woerterOhneKuerzelIndex = 0;
    EXPECT_FALSE(c.ButtonAuswahlKurztextClick(QStringLiteral("xa"), true));  // nothing asked yet
    ASSERT_TRUE(c.ButtonUebertragen_MTUEClick());
    // The run works on another thread, so its end is awaited before the session is looked at; this
    // holds for every later run in this test too.
    EXPECT_EQ(c.warten().ende, RunEnde::Abgebrochen);
    ASSERT_TRUE(c.frageWartet());
    EXPECT_EQ(frageAnzeige(r.session).suchfeld, QStringLiteral("Xa"));
    // The restarted run may already be at the next question: only its end is looked at.
    ASSERT_TRUE(c.ButtonAuswahlKurztextClick(QStringLiteral("xa"), true));
    EXPECT_EQ(c.warten().ende, RunEnde::Abgebrochen);
    ASSERT_TRUE(c.frageWartet());
    EXPECT_EQ(frageAnzeige(r.session).suchfeld, QStringLiteral("Zwei"));
    ASSERT_TRUE(c.ButtonAuswahlKurztextClick(QStringLiteral("zw-b"), false));
    EXPECT_EQ(c.warten().ende, RunEnde::Fertig);
    EXPECT_FALSE(c.frageWartet());
    // One answer each for Xa and Zwei; both are kept until an output button is pressed again.
    EXPECT_EQ(r.session.FremdAufrufAntworten.size(), 2);
    EXPECT_EQ(r.parts(), QStringLiteral("Haus=h-au-s | Xa=xa | Tag=t-a-g | Zwei=zw-b"));

    // An output button forgets the answers: the choice made without
    // "Auswahl merken" is asked again; the unknown word's answer holds.
    // (The completed run's results are forgotten as after another text.)
    r.session.LetzterText.clear();
    ASSERT_TRUE(c.ButtonUebertragen_MTUEClick());
    EXPECT_EQ(c.warten().ende, RunEnde::Abgebrochen);
    ASSERT_TRUE(c.frageWartet());
    // Position 3 is Zwei. Xa at position 1 is passed without a question although the stored
    // answers are empty by now.
    EXPECT_EQ(r.session.FremdaufrufWortNr, 3);
    EXPECT_TRUE(r.session.ChooseOutlineMode);
    EXPECT_TRUE(r.session.FremdAufrufAntworten.isEmpty());
    // Cancelling the word search: no new run, the cancel flag stays.
    ASSERT_TRUE(c.frageAbbrechen());
    EXPECT_FALSE(c.laeuft());
    EXPECT_FALSE(c.frageWartet());
    EXPECT_TRUE(r.session.AbortRequested);
    // With no question pending an answer is refused, just as before the first run.
    EXPECT_FALSE(c.ButtonAuswahlKurztextClick(QStringLiteral("xa"), true));
}

// The key joins paragraph and word number, so 3 and 17 give "3_17". Saving twice at one position
// leaves a single answer, the later one.
TEST(QuestionAnswers, StoredUnderTheirPosition) {
    std::atomic<bool> abort{false};
    TransferSession s(abort);
    s.FremdaufrufAbsatzNr = 3;
    s.FremdaufrufWortNr = 17;
    antwortSpeichern(s, QStringLiteral("a"), false);
    antwortSpeichern(s, QStringLiteral("b"), true);  // a later answer replaces the earlier one
    ASSERT_EQ(s.FremdAufrufAntworten.size(), 1);
    EXPECT_EQ(s.FremdAufrufAntworten.value(QStringLiteral("3_17")).StenoKuerzel, QStringLiteral("b"));
    EXPECT_TRUE(s.FremdAufrufAntworten.value(QStringLiteral("3_17")).AuswahlMerken);
    s.HandOverMode = s.ChooseOutlineMode = true;
    fremdaufrufBeenden(s);
    EXPECT_FALSE(s.HandOverMode);
    EXPECT_FALSE(s.ChooseOutlineMode);
}

} // namespace
