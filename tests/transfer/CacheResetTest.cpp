/*
 * Checks the emptying of the session's caches behind a yes/no question. The tests call CacheLeeren
 * on the session with a scripted answer, and once through a TransferController whose run is held
 * inside a stage. They share the ChoiceRun r, whose session keeps lists, last text and answers
 * from press to press, so the answer is scripted before the call and the recorded UI events are
 * cleared before a new run is judged.
 */
#include "ChoiceKit.h"

#include "transfer/CacheReset.h"
#include "transfer/TransferController.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

using namespace qw;
using namespace qw::transfer;
using namespace qw::transfer::test;

namespace {

class CacheReset : public ::testing::Test {
protected:
    // Without this, run() clears LetzterText after every run, and a second press could not skip
    // the first steps.
    CacheReset() { r.runsToTheEnd(); }

    // A completed run of a text with a question answered.
    void completedRun() {
        // Mode 0 asks about a word without headword: Qq stops the run, and the single answer below
        // restarts it to its end.
        r.press(QStringLiteral("Haus Qq Tag"), 1, 0);
        r.answerAndRestart({{QStringLiteral("qq"), true}});
        ASSERT_EQ(r.session.LetzterText, QStringLiteral("Haus Qq Tag"));
    }
    bool stepsOneToFiveRan() const {
        // Events pile up until ui.clear(), so clear them before the press to be judged.
        for (const auto& e : r.ui.events(QStringLiteral("updateProgressPanel")))
            if (e.text.startsWith(QStringLiteral("Schritt 2:"))) return true;
        return false;
    }

    ChoiceRun r;
};

TEST_F(CacheReset, AsksWithTheCounts) {
    EXPECT_EQ(cacheLeerenFrage(r.session),
              QStringLiteral("Zwischenspeicher der bisherigen Stenokürzel und Stenogramme leeren?\n\n(0 / 0)"));
    // Unequal counts, 12 and 15, show which number belongs to which list.
    for (int i = 0; i < 12; ++i) r.session.StenoListeSammlung.insert(QString::number(i), clsStenoListe{});
    for (int i = 0; i < 15; ++i) r.session.WortKurvenCache.insert(QString::number(i), EinWortType());
    r.ui.answerYesNo(false);
    EXPECT_FALSE(CacheLeeren(r.session, r.ui));
    ASSERT_EQ(r.ui.events(QStringLiteral("askYesNo")).size(), 1u);
    EXPECT_EQ(r.ui.events(QStringLiteral("askYesNo"))[0].text,
              QStringLiteral("Zwischenspeicher der bisherigen Stenokürzel und Stenogramme leeren?\n\n(12 / 15)"));
}

TEST_F(CacheReset, NoKeepsEverything) {
    completedRun();
    const qsizetype keys = r.session.StenoListeSammlung.size();
    r.ui.answerYesNo(false);
    EXPECT_FALSE(CacheLeeren(r.session, r.ui));
    EXPECT_EQ(r.session.StenoListeSammlung.size(), keys);
    ASSERT_TRUE(r.session.LetzteWortketten);
    EXPECT_GT(r.session.LetzteWortketten->absatzAnzahl(), 0);
    EXPECT_EQ(r.session.LetzterText, QStringLiteral("Haus Qq Tag"));
    // The same text and level skip the first steps, so nothing is asked.
    r.ui.clear();
    r.press(QStringLiteral("Haus Qq Tag"), 1, 0);
    EXPECT_FALSE(stepsOneToFiveRan());
    EXPECT_FALSE(r.session.HandOverMode);
}

TEST_F(CacheReset, YesEmptiesTheCachesAndTheNextRunAsksAgain) {
    completedRun();
    // Put in by hand, because the fixture's runs build no outlines and the cache would be empty
    // even before the reset.
    r.session.WortKurvenCache.insert(QStringLiteral("Haus_##v0_0_##p0_##c0_##f0_##0"), EinWortType());
    const FremdAufrufAntwortenMap answers = r.session.FremdAufrufAntworten;
    r.ui.answerYesNo(true);
    EXPECT_TRUE(CacheLeeren(r.session, r.ui));
    EXPECT_FALSE(r.session.LetzteWortketten);
    EXPECT_TRUE(r.session.StenoListeSammlung.isEmpty());
    EXPECT_TRUE(r.session.WortKurvenCache.isEmpty());
    EXPECT_TRUE(r.session.LetzterText.isEmpty());
    // Kept: the level of the last run and the answers.
    EXPECT_EQ(r.session.LetzteStufe, 1);
    EXPECT_EQ(r.session.FremdAufrufAntworten.size(), answers.size());
    // Every step runs again, and the word without abbreviation is asked again.
    r.ui.clear();
    // press() replaces the kept answers with an empty map, so Qq, word 1 after Haus as 0, stops
    // the run again.
    EXPECT_EQ(r.press(QStringLiteral("Haus Qq Tag"), 1, 0).ende, RunEnde::Abgebrochen);
    EXPECT_TRUE(stepsOneToFiveRan());
    EXPECT_TRUE(r.session.HandOverMode);
    EXPECT_EQ(r.session.FremdaufrufWortNr, 1);
}

TEST_F(CacheReset, NotWhileARunIsActive) {
    std::mutex m;
    std::condition_variable cv;
    bool entered = false, release = false;
    // Blocks the run's thread until release is set; the lambda uses the test's locals by
    // reference, so the run must finish before they go.
    r.stages.textbreiten = [&](OutlineCaches&, RunLookups&, RunEnv&) {
        std::unique_lock l(m);
        entered = true;
        cv.notify_all();
        cv.wait(l, [&] { return release; });
        return success();
    };
    TransferController c(r.session, r.ui, r.mask, r.data, r.stages, QString());
    r.mask.editState().memo = QStringLiteral("Haus");
    ASSERT_TRUE(c.ButtonUebertragen_MTUEClick());
    {
        // Waiting for entered guarantees that the next call falls inside the run.
        std::unique_lock l(m);
        cv.wait(l, [&] { return entered; });
    }
    EXPECT_FALSE(c.CacheLeeren());
    EXPECT_TRUE(r.ui.events(QStringLiteral("askYesNo")).empty());
    {
        std::lock_guard l(m);
        release = true;
    }
    cv.notify_all();
    // The run has to be over before the second attempt, which is then allowed to ask.
    EXPECT_EQ(c.warten().ende, RunEnde::Fertig);
    r.ui.answerYesNo(true);
    EXPECT_TRUE(c.CacheLeeren());
    EXPECT_TRUE(r.session.StenoListeSammlung.isEmpty());
}

} // namespace
