/*
 * Drives the transfer run with fake stages that log their name and return success, so what is
 * under test is the control around the steps: order, progress, skip, cancel, errors and the
 * writers' hand-off. Fake stages, mask and data come from the shared fixture; press() asks for one
 * output, while run() starts from the settings as they stand. Both act on one session, whose last
 * completed text and level decide whether the next run may skip steps 1 to 5. Most checks read the
 * log of the scripted UI, in which stage names, mask calls and progress texts share one order. The
 * last test puts the same parts behind the controller and runs them on another thread.
 */
#include "RunFixture.h"

#include "support/QtPrinters.h"
#include "transfer/TransferController.h"

#include <QThread>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

using namespace qw;
using namespace qw::transfer;
using namespace qw::transfer::test;

namespace {

using A = TransferSettings::Ausgabe;

// Step labels as they stand in front of the progress text. Since the list starts at step 1, mid(5)
// gives steps 6 to 9, the four labels of a run that skips.
QStringList allLabels() {
    QStringList l;
    for (int i = 1; i <= 9; ++i) l << QStringLiteral("Schritt %1:").arg(i);
    return l;
}

// Picks the stage entries out of the log in the order they ran. Step 1 has no stage, so a full run
// starts with "2"; "counts" and the writers show up here although they have no label.
QStringList stagesRun(const LoggingUi& ui) {
    QStringList out;
    for (const auto& e : ui.events(QStringLiteral("stage"))) out << e.text;
    return out;
}

// A test gets a fresh session, log and clock; within one test they live on from press to press,
// which the skip and cancel tests build on.
class TransferRun : public ::testing::Test, public RunFixture {};

// Step 9 leaves one used outline, "Haus_##0".
Status einGebrauchtesStenogramm(StageCall& c) {
    // Replaces the list instead of adding to it, so the writers' document holds exactly this
    // outline. The key is what the writer tests pass to outline() and to pdfIds.
    TSVGStenoListeEintrag e;
    e.StenoKey = QStringLiteral("Haus_##0");
    e.NeueID = 1;
    c.puffer->StenoListeZeilen = {e};
    return success();
}

// Pins the whole sequence of a full PDF run. Nine labels stand against eleven stages: step 1 logs
// no stage, while "counts" and the two writers log one without a label of their own.
TEST_F(TransferRun, NormalRun) {
    const auto r = press(A::Pdf);
    EXPECT_EQ(r.ende, RunEnde::Fertig);
    EXPECT_EQ(ui.labels(), allLabels());
    // The SVG writer runs although PDF was asked for, because the preview is on; it comes first so
    // the preview can be shown before the PDF is written.
    EXPECT_EQ(stagesRun(ui), (QStringList{"2", "3", "4", "5", "6", "counts", "7", "8", "9", "svg", "pdf"}));
    const QStringList log = ui.log();
    // Start: preview hidden, completion watch, overlay; end: memo focused, overlay hidden once.
    ASSERT_GE(log.size(), 4);
    // These three must precede the first step: the old preview is out of sight and the overlay is
    // up before progress is reported.
    EXPECT_EQ(log.mid(0, 3), (QStringList{"mask.setPreviewVisible false", "mask.startCompletionWatch ",
                                          "setProgressPanel show"}));
    // Hiding the overlay is the last act of a run that ends well; the two counts below catch a
    // second show or hide anywhere in between.
    EXPECT_EQ(log.mid(log.size() - 2), (QStringList{"mask.focusMemo 0", "setProgressPanel hide"}));
    EXPECT_EQ(ui.count(QStringLiteral("setProgressPanel show")), 1);
    EXPECT_EQ(ui.count(QStringLiteral("setProgressPanel hide")), 1);
    // The preview is shown after the SVG writer, before the PDF writer.
    const qsizetype svg = log.indexOf(QStringLiteral("stage svg"));
    EXPECT_EQ(log.mid(svg + 1, 4), (QStringList{"mask.setPreviewVisible true", "mask.reloadPreview ", "showPage 1",
                                                "stage pdf"}));
    EXPECT_TRUE(log.contains(QStringLiteral("mask.setWordSearchLanguage deu")));
    EXPECT_TRUE(ui.dialogTexts().isEmpty());
    EXPECT_EQ(session.LetzterText, QStringLiteral("Ein Haus, ein Baum.\r\nZweite Zeile"));
    EXPECT_EQ(session.LetzteStufe, 1);
    // The writer's outcome cleared the request. A run that ends before its writer leaves the flag
    // set, as the cancel tests check.
    EXPECT_FALSE(session.settings.OutputPdf);
    // The split text outlives the run in the session, because a later run that skips step 1 has to
    // lay it out again. The memo's line break gives the two paragraphs.
    ASSERT_TRUE(session.LetzteWortketten);
    EXPECT_EQ(session.LetzteWortketten->absatzAnzahl(), 2);
}

// The overall bar counts to 8, not 9: step 1 adds nothing, so steps 1 and 2 both open at 0/8, and
// step n from 2 on opens at n - 2.
TEST_F(TransferRun, OverallBarOverTheSteps) {
    press(A::Vorschau);
    QStringList totals;
    for (const auto& e : ui.events(QStringLiteral("updateProgressPanel"))) {
        // A progress text has three fields: label, step count and overall count. "Schritt 3: |
        // 0/18 | 1/8" splits so that the middle field starts with "0/", which marks the opening of
        // a step, and is kept as "Schritt 3: 1/8".
        const QStringList f = e.text.split(QStringLiteral(" | "));
        if (f[1].startsWith(QStringLiteral("0/"))) totals << f[0] + QLatin1Char(' ') + f[2];
    }
    EXPECT_EQ(totals, (QStringList{"Schritt 1: 0/8", "Schritt 2: 0/8", "Schritt 3: 1/8", "Schritt 4: 2/8",
                                   "Schritt 5: 3/8", "Schritt 6: 4/8", "Schritt 7: 5/8", "Schritt 8: 6/8",
                                   "Schritt 9: 7/8"}));
    // Step maxima: paragraphs, parts, twice the parts, list entries.
    const auto ev = ui.events(QStringLiteral("updateProgressPanel"));
    // The first three events are the openings of steps 1 to 3 with no count pushed in between. The
    // fixture's memo has 2 paragraphs and 9 parts, so step 3 counts to 18.
    EXPECT_EQ(ev[0].text, QStringLiteral("Schritt 1: | 0/2 | 0/8"));
    EXPECT_EQ(ev[1].text, QStringLiteral("Schritt 2: | 0/9 | 0/8"));
    EXPECT_EQ(ev[2].text, QStringLiteral("Schritt 3: | 0/18 | 1/8"));
}

// Uses the fixture's clock instead of real time. Ten counts, 50 ms apart, follow the opening at 0
// ms: the fourth reaches 200 ms and is pushed, the eighth reaches 400 ms and is pushed, the ninth
// and tenth come too early and stay unseen.
TEST_F(TransferRun, ProgressPushesAtMostEveryFifthOfASecond) {
    stages = fakeStages(ui, {{QStringLiteral("6"), [this](StageCall& c) {
                                  for (int i = 0; i < 10; ++i) {
                                      now += 50;
                                      c.env->progress.countAndShow();
                                  }
                                  return success();
                              }}});
    press(A::Vorschau);
    QStringList step6;
    for (const auto& e : ui.events(QStringLiteral("updateProgressPanel")))
        if (e.text.startsWith(QStringLiteral("Schritt 6:"))) step6 << e.text;
    // The overall value is the step's start plus its fraction: 4 + 4/9 = 4.444..., then 4 + 8/9 =
    // 4.888.... The fraction is passed on unrounded, so the text shows all its digits.
    EXPECT_EQ(step6, (QStringList{"Schritt 6: | 0/9 | 4/8", "Schritt 6: | 4/9 | 4.444444444444445/8",
                                  "Schritt 6: | 8/9 | 4.888888888888889/8"}));
}

// The skip compares text, level and settings with those of the last completed run. The output is
// not part of the comparison: a preview followed by a PDF of the same text skips.
TEST_F(TransferRun, SkipsFirstStepsForTheSameTextLevelAndSettings) {
    press(A::Vorschau);
    ui.clear();
    press(A::Pdf);
    EXPECT_EQ(ui.labels(), allLabels().mid(5));
    EXPECT_EQ(stagesRun(ui), (QStringList{"6", "counts", "7", "8", "9", "svg", "pdf"}));
    // On the skip path the bar opens at step 6's own place, 4/8, as if the skipped steps had been
    // done.
    EXPECT_EQ(ui.events(QStringLiteral("updateProgressPanel"))[0].text, QStringLiteral("Schritt 6: | 0/9 | 4/8"));

    struct Change {
        const char* name;
        std::function<void(TransferMaskState&, FakeData&)> apply;
        bool fullRun;
    };
    // The changes add up: each is applied on top of those before it and compared with the run just
    // finished. Hence "nothing" must skip although the state by then differs in six ways from the
    // first run. The order of the rows matters; a row that sets a value already in force would
    // change nothing and skip.
    const Change changes[] = {
        {"one character", [](TransferMaskState& m, FakeData&) { m.memo += QLatin1Char('.'); }, true},
        {"level", [](TransferMaskState& m, FakeData&) { m.stenoStufe = 2; }, true},
        // Every setting the first steps read counts.
        {"languages only", [](TransferMaskState& m, FakeData&) { m.sprache2 = QStringLiteral("eng"); }, true},
        {"mode only", [](TransferMaskState& m, FakeData&) { m.woerterOhneKuerzelIndex = 1; }, true},
        {"omission sign only", [](TransferMaskState& m, FakeData&) { m.auslassungsZeichenIndex = 1; }, true},
        {"longest word chain only", [](TransferMaskState&, FakeData& d) { d.verbindungen = 2; }, true},
        {"nothing", [](TransferMaskState&, FakeData&) {}, false},
        {"case of one letter", [](TransferMaskState& m, FakeData&) { m.memo[0] = QLatin1Char('e'); }, true},
    };
    // Each press completes and so becomes the base for the next row. If one ended early, the
    // following row would run in full whatever it changed.
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        c.apply(mask.editState(), data);
        ui.clear();
        press(A::Vorschau);
        EXPECT_EQ(stagesRun(ui).contains(QStringLiteral("2")), c.fullRun);
        EXPECT_EQ(ui.labels().size(), c.fullRun ? 9 : 4);
    }
}

// Entries named "alt" are planted as markers. The first part makes a full run at the same level
// and finds them still there, which shows that the level, not the full run as such, empties the
// caches.
TEST_F(TransferRun, LevelChangeEmptiesTheOutlineCaches) {
    press(A::Vorschau);
    session.StenoListeSammlung.insert(QStringLiteral("alt"), clsStenoListe{});
    session.WortKurvenCache.insert(QStringLiteral("alt_##0"), EinWortType());
    mask.editState().memo += QLatin1Char('!');  // same level: the caches stay
    data.verbindungen = 3;                      // and the chain length decides only which keys are used
    press(A::Vorschau);
    EXPECT_TRUE(session.StenoListeSammlung.contains(QStringLiteral("alt")));
    EXPECT_TRUE(session.WortKurvenCache.contains(QStringLiteral("alt_##0")));

    // Looked at from inside the stages, because it matters what the steps find when they start: a
    // list already empty at step 2 and an outline cache already empty at step 5, so no outline of
    // the old level can be reused.
    bool listEmptyAtStep2 = false, cacheEmptyAtStep5 = false;
    stages = fakeStages(ui, {{QStringLiteral("2"),
                              [&](StageCall& c) {
                                  listEmptyAtStep2 = c.kurven->StenoListeSammlung.isEmpty();
                                  return success();
                              }},
                             {QStringLiteral("5"), [&](StageCall& c) {
                                  cacheEmptyAtStep5 = c.kurven->WortKurvenCache.isEmpty();
                                  return success();
                              }}});
    mask.editState().stenoStufe = 3;
    EXPECT_EQ(press(A::Vorschau).ende, RunEnde::Fertig);
    EXPECT_TRUE(listEmptyAtStep2);
    EXPECT_TRUE(cacheEmptyAtStep5);
    EXPECT_EQ(session.LetzteStufe, 3);
}

// Both languages are checked before anything starts. In the second case the first language is
// valid, even in capitals, yet the word search is not told about it, because the second one is
// refused.
TEST_F(TransferRun, UnknownLanguageEndsBeforeAnyStep) {
    struct Case {
        const char* name;
        QString sprache1, sprache2;
        QString message;
        QString focus;
    };
    const Case cases[] = {
        {"first", QStringLiteral("xx - Unbekannt"), QStringLiteral("deu"),
         QStringLiteral("Bitte geben Sie bei Erstsprache eine gültige Sprache ein."), QStringLiteral("mask.focusLanguage 1")},
        {"second", QStringLiteral("DEU"), QStringLiteral("e"),
         QStringLiteral("Bitte geben Sie bei Zweitsprache eine gültige Sprache ein."), QStringLiteral("mask.focusLanguage 2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        mask.editState().sprache1 = c.sprache1;
        mask.editState().sprache2 = c.sprache2;
        EXPECT_EQ(press(A::Pdf).ende, RunEnde::SpracheUngueltig);
        const QStringList log = ui.log();
        EXPECT_EQ(ui.dialogTexts(), QStringList{c.message});
        EXPECT_EQ(ui.events(QStringLiteral("information")).size(), 1u);
        const qsizetype info = log.indexOf(QStringLiteral("information ") + c.message);
        ASSERT_GE(info, 0);
        // After the message the focus goes to the field at fault and the overlay is hidden last.
        // Nothing else may happen in between, so the rest of the log is compared as a whole.
        EXPECT_EQ(log.mid(info + 1), (QStringList{c.focus, "setProgressPanel hide"}));
        EXPECT_TRUE(ui.labels().isEmpty());
        EXPECT_TRUE(stagesRun(ui).isEmpty());
        EXPECT_FALSE(log.contains(QStringLiteral("mask.setWordSearchLanguage deu")));
        EXPECT_TRUE(session.LetzterText.isEmpty());
        // The refused run never reached a writer, so the PDF request is still pending.
        EXPECT_TRUE(session.settings.OutputPdf);
    }
}

// The step in which the cancel falls still finishes and is logged; the run looks at the flag
// afterwards and starts nothing further. The expected lists therefore end with the step that
// raised it.
TEST_F(TransferRun, CancelStopsWithoutWritingAndWithoutRemembering) {
    struct Case {
        const char* name;
        QString cancelAt;  // the step during which the user cancels
        QStringList stages;
    };
    const Case cases[] = {
        {"during step 2", QStringLiteral("2"), {"2"}},
        {"during step 6", QStringLiteral("6"), {"2", "3", "4", "5", "6"}},
        {"during step 8", QStringLiteral("8"), {"2", "3", "4", "5", "6", "counts", "7", "8"}},
        {"in the SVG writer", QStringLiteral("svg"), {"2", "3", "4", "5", "6", "counts", "7", "8", "9", "svg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The preview at the end of the previous case completed and remembered this same text.
        // Without forgetting it, this case would skip to step 6 and the expected "2" to "5" would
        // be missing.
        session.LetzterText.clear();
        // The fake reports success, so it is the raised flag alone that ends the run, not a failed
        // step.
        stages = fakeStages(ui, {{c.cancelAt, [this](StageCall&) {
                                      abort = true;
                                      return success();
                                  }}});
        ui.clear();
        EXPECT_EQ(press(A::Pdf).ende, RunEnde::Abgebrochen);
        EXPECT_EQ(stagesRun(ui), c.stages);
        EXPECT_EQ(ui.log().last(), QStringLiteral("setProgressPanel hide"));
        EXPECT_EQ(ui.count(QStringLiteral("setProgressPanel hide")), 1);
        EXPECT_TRUE(ui.dialogTexts().isEmpty());
        EXPECT_TRUE(session.settings.OutputPdf);  // the writer did not run: the request stays
        EXPECT_TRUE(session.LetzterText.isEmpty());
        // The next preview repeats the first steps and writes no PDF.
        stages = fakeStages(ui);
        ui.clear();
        // The PDF request is still set at this point. Asking for the preview replaces it, which is
        // why the "pdf" stage must not appear below.
        EXPECT_EQ(press(A::Vorschau).ende, RunEnde::Fertig);
        EXPECT_EQ(stagesRun(ui).first(), QStringLiteral("2"));
        EXPECT_FALSE(stagesRun(ui).contains(QStringLiteral("pdf")));
    }
}

// A cancelled run that had skipped the first steps leaves the caches as they
// were, so the next run may skip them again.
TEST_F(TransferRun, CancelOnTheSkipPathKeepsTheCaches) {
    // This completed preview is the base of the skip; the PDF press that follows starts at step 6
    // and is cancelled there, before it could have replaced any kept result.
    press(A::Vorschau);
    stages = fakeStages(ui, {{QStringLiteral("6"), [this](StageCall&) {
                                  abort = true;
                                  return success();
                              }}});
    EXPECT_EQ(press(A::Pdf).ende, RunEnde::Abgebrochen);
    stages = fakeStages(ui);
    ui.clear();
    press(A::Vorschau);
    // Starting at "6" again shows that the remembered text survived the cancel. A cancelled full
    // run, as in the next test, does forget it.
    EXPECT_EQ(stagesRun(ui).first(), QStringLiteral("6"));
}

// A full run that is cancelled has split another text: going back to the
// last completed text runs every step again.
TEST_F(TransferRun, CancelledFullRunIsNoBaseForTheSkip) {
    // Kept so the same text can be put back later. The cancel falls in step 3, after step 1 has
    // already split the other text.
    const QString memo = mask.state().memo;
    EXPECT_EQ(press(A::Vorschau).ende, RunEnde::Fertig);
    mask.editState().memo = QStringLiteral("Ein anderer Text");
    stages = fakeStages(ui, {{QStringLiteral("3"), [this](StageCall&) {
                                  abort = true;
                                  return success();
                              }}});
    EXPECT_EQ(press(A::Vorschau).ende, RunEnde::Abgebrochen);
    // The earlier text had completed, so it was remembered until now. Were it still here, the last
    // press would skip and lay out chains that belong to "Ein anderer Text".
    EXPECT_TRUE(session.LetzterText.isEmpty());
    stages = fakeStages(ui);
    mask.editState().memo = memo;
    ui.clear();
    EXPECT_EQ(press(A::Vorschau).ende, RunEnde::Fertig);
    EXPECT_EQ(stagesRun(ui).first(), QStringLiteral("2"));
    EXPECT_EQ(session.LetzterText, memo);
}

// Step 1 has no stage that a fake could replace, so the cancel is raised from the UI hook at the
// step's first progress text. The run must stop before step 2 shows a label.
TEST_F(TransferRun, CancelWhileSplitting) {
    ui.onEvent([this](const ScriptedUi::Event& e) {
        if (e.kind == QStringLiteral("updateProgressPanel") && e.text.startsWith(QStringLiteral("Schritt 1:"))) abort = true;
    });
    EXPECT_EQ(press(A::Svg).ende, RunEnde::Abgebrochen);
    EXPECT_EQ(ui.labels(), QStringList{QStringLiteral("Schritt 1:")});
    EXPECT_TRUE(stagesRun(ui).isEmpty());
    EXPECT_TRUE(session.LetzterText.isEmpty());
}

// A returned failure, a standard exception and a Failure must all end alike: same message under
// the run's name, same end, request kept.
TEST_F(TransferRun, ErrorsEndTheRunWithItsName) {
    struct Case {
        const char* name;
        FakeFn failing;
    };
    const Case cases[] = {
        {"a failed step", [](StageCall&) { return Status::failure(QStringLiteral("Datenbank gesperrt")); }},
        {"an exception", [](StageCall&) -> Status { throw std::runtime_error("Datenbank gesperrt"); }},
        {"the writers' folder error", [](StageCall&) -> Status { throw Failure(QStringLiteral("Datenbank gesperrt")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stages = fakeStages(ui, {{QStringLiteral("3"), c.failing}});
        // Gives each case a text of its own, so the steps before the failing one run for it anew.
        mask.editState().memo += QLatin1Char('x');
        ui.clear();
        EXPECT_EQ(press(A::Html).ende, RunEnde::Fehler);
        const QStringList log = ui.log();
        // The overlay is hidden before the message appears, so that the message does not come up
        // while the overlay is still shown.
        EXPECT_EQ(log.mid(log.size() - 2),
                  (QStringList{"setProgressPanel hide", "message TextUebertragen:\nDatenbank gesperrt"}));
        EXPECT_EQ(stagesRun(ui), (QStringList{"2", "3"}));
        EXPECT_TRUE(session.LetzterText.isEmpty());
        EXPECT_TRUE(session.settings.OutputHtml);
    }
}

// The blank is written back into the mask as well as used for the run. As a completed run thus
// never remembers an empty text, an empty LetzterText can stand for "nothing completed".
TEST_F(TransferRun, EmptyMemoBecomesOneBlank) {
    mask.editState().memo.clear();
    EXPECT_EQ(press(A::Vorschau).ende, RunEnde::Fertig);
    EXPECT_TRUE(ui.log().contains(QStringLiteral("mask.setMemoText  ")));
    EXPECT_EQ(mask.state().memo, QStringLiteral(" "));
    EXPECT_EQ(session.LetzterText, QStringLiteral(" "));
    ASSERT_TRUE(session.LetzteWortketten);
    ASSERT_EQ(session.LetzteWortketten->absatzAnzahl(), 1);
    EXPECT_EQ(session.LetzteWortketten->teile(0), 2);  // two empty parts
}

// Accepts 1 to 999. The rows build on each other through the session: 1000 gives 10 at first but
// 999 once 999 has been accepted, and -3 keeps the 1 of the row before. A refused number is
// reported and the field focused, yet the run still completes.
TEST_F(TransferRun, LinesPerPage) {
    struct Case {
        QString field;
        int lines;
        bool info;
    };
    // A refused value keeps the last valid one, 10 before any.
    const Case cases[] = {{QStringLiteral("1000"), 10, true},  {QStringLiteral("999"), 999, false},
                          {QStringLiteral("1000"), 999, true},
                          {QStringLiteral("0"), 999, true},    {QStringLiteral("1"), 1, false},
                          {QStringLiteral("-3"), 1, true}};
    // Selects the zoom by lines, the choice for which the field's text is read.
    mask.editState().zoom = ZoomZeilen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.toStdString());
        mask.editState().zoomZeilen = c.field;
        ui.clear();
        EXPECT_EQ(press(A::Vorschau).ende, RunEnde::Fertig);
        EXPECT_EQ(session.settings.LinesPerPage, c.lines);
        EXPECT_EQ(ui.dialogTexts(), c.info ? QStringList{TextZeilenanzahlUngueltig} : QStringList());
        EXPECT_EQ(ui.log().contains(QStringLiteral("mask.focusLinesField ")), c.info);
    }
}

// Unlike a number out of range, text that is no number ends the run. It is reported twice, first
// under the mask reader's name and then under the run's, and no step begins.
TEST_F(TransferRun, LinesThatAreNoNumberEndTheRun) {
    mask.editState().zoom = ZoomZeilen;
    mask.editState().zoomZeilen = QStringLiteral("x");
    EXPECT_EQ(press(A::Vorschau).ende, RunEnde::Fehler);
    EXPECT_EQ(ui.dialogTexts(), (QStringList{"MaskeTextUebertragen_auslesen:\n\"x\" ist keine gültige Ganzzahl.",
                                             "TextUebertragen:\n\"x\" ist keine gültige Ganzzahl."}));
    EXPECT_TRUE(ui.labels().isEmpty());
}

// The template is looked up between steps 5 and 6, so a missing one shows only after the first
// steps have run. It has an end of its own, and the message comes without the run's name in front.
TEST_F(TransferRun, MissingTemplateEndsWithTheWritersMessage) {
    mask.editState().formatIndex = 8;
    EXPECT_EQ(press(A::Pdf).ende, RunEnde::OhneVorlage);
    EXPECT_EQ(ui.dialogTexts(), QStringList{QStringLiteral("Die Vorlage [tolino_shine3H] konnte nicht gefunden werden.")});
    EXPECT_EQ(stagesRun(ui), (QStringList{"2", "3", "4", "5"}));
    EXPECT_EQ(ui.log().last(), QStringLiteral("setProgressPanel hide"));
    EXPECT_TRUE(session.LetzterText.isEmpty());
}

// The writer steps as the product makes them: a writer that saves nothing
// fails the run at its end, naming the output, after the writers after it
// have run; one that gives up fails it at once; a cancel it sees ends the
// run cancelled, without a message.
TEST_F(TransferRun, WritersThatSaveNothing) {
    using writers::WriterDocument;
    using writers::WriterGlobals;
    using writers::WriterOutcome;
    // A writer's outcome: written or not, gave up or not, with its flag cleared.
    const auto outcome = [](const WriterGlobals& g, bool written, const QString& file, bool gaveUp) {
        // Starts from the values the writer was given and clears just its own flag. The outcome's
        // values are handed on, so the requests of the writers still to come have to be in them.
        WriterOutcome o(written, file);
        o.werte = g;
        o.werte.OutputPdf = 0;
        o.aufgegeben = gaveUp;
        return o;
    };
    struct Case {
        const char* name;
        TransferStages::Schreiber pdf;
        RunEnde ende;
        QStringList dialogs;
        bool epubWritten;
    };
    // "Saved nothing" and "gave up" give the same end and the same message; they differ in whether
    // the EPUB writer after them still runs. "Cancelled" also saves nothing, but the cancel takes
    // precedence and no output is named.
    const Case cases[] = {
        {"written", [&](const WriterDocument&, const WriterGlobals& g) { return outcome(g, true, QStringLiteral("x.pdf"), false); },
         RunEnde::Fertig, {}, true},
        {"saved nothing", [&](const WriterDocument&, const WriterGlobals& g) { return outcome(g, false, {}, false); },
         RunEnde::Fehler, {QStringLiteral("TextUebertragen:\nNicht geschrieben: PDF")}, true},
        // as on a missing template or an empty table
        {"gave up", [&](const WriterDocument&, const WriterGlobals& g) { return outcome(g, false, {}, true); },
         RunEnde::Fehler, {QStringLiteral("TextUebertragen:\nNicht geschrieben: PDF")}, false},
        {"cancelled", [&](const WriterDocument&, const WriterGlobals& g) {
             abort = true;  // the cancel button
             return outcome(g, false, {}, false);
         },
         RunEnde::Abgebrochen, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stages = fakeStages(ui);
        stages.pdfSchreiben = c.pdf;
        stages.epubSchreiben = [](const WriterDocument&, const WriterGlobals& g) {
            WriterOutcome o(true, QStringLiteral("x.epub"));
            o.werte = g;
            o.werte.OutputEpub = 0;
            return o;
        };
        ui.clear();
        // run() goes on from the state as it is, so the flag raised by a cancelled case has to be
        // lowered by hand.
        abort = false;
        // The "written" case remembers the text. Left in place, it would make the last check of
        // the following cases fail.
        session.LetzterText.clear();
        // Both requests are set anew, since earlier cases cleared them. PDF comes before EPUB,
        // which makes the EPUB writer the witness for whether later writers ran.
        session.settings.OutputPdf = true;
        session.settings.OutputEpub = true;
        const RunErgebnis r = run();
        EXPECT_EQ(r.ende, c.ende);
        EXPECT_EQ(ui.dialogTexts(), c.dialogs);
        EXPECT_EQ(r.geschriebeneDateien.contains(QStringLiteral("x.epub")), c.epubWritten);
        EXPECT_EQ(session.settings.OutputEpub, !c.epubWritten);  // a writer not run leaves its request
        EXPECT_EQ(ui.count(QStringLiteral("setProgressPanel hide")), 1);
        EXPECT_EQ(session.LetzterText.isEmpty(), c.ende != RunEnde::Fertig);
    }
}

// The writers hand on what the Parts say through their outcomes: the PDF
// writer's object numbers reach the document's outlines, the title and
// author a writer filled in reach the writers after it and the settings.
TEST_F(TransferRun, WritersHandOnThroughTheirOutcomes) {
    using writers::WriterDocument;
    using writers::WriterGlobals;
    using writers::WriterOutcome;
    // Step 9 has to leave an outline, otherwise the document would have none to which the object
    // number could be given.
    stages = fakeStages(ui, {{QStringLiteral("9"), einGebrauchtesStenogramm}});
    QString seenAuthor;
    stages.pdfSchreiben = [](const WriterDocument&, const WriterGlobals& g) {
        WriterOutcome o(true, QStringLiteral("x.pdf"));
        o.werte = g;
        o.werte.OutputPdf = 0;
        // Stands for a value the writer filled in itself. It has to travel two ways: to the next
        // writer's values and back into the session's settings.
        o.werte.Author = QStringLiteral("Ohne Autor");
        o.pdfIds.insert(QStringLiteral("Haus_##0"), 12);
        return o;
    };
    stages.epubSchreiben = [&](const WriterDocument& doc, const WriterGlobals& g) {
        seenAuthor = g.Author;
        // The number 12, returned under the outline's key, is already in the document when the
        // EPUB writer starts; it is entered between the two writers, not at the end of the run.
        EXPECT_EQ(doc.outline(QStringLiteral("Haus_##0"))->PdfID, 12);
        WriterOutcome o(true, QStringLiteral("x.epub"));
        o.werte = g;
        o.werte.OutputEpub = 0;
        return o;
    };
    // Without the preview no SVG writer runs, so the list of written files is exactly the PDF and
    // the EPUB.
    session.settings.SvgVorschau = false;
    session.settings.OutputPdf = true;
    session.settings.OutputEpub = true;
    const RunErgebnis r = run();
    EXPECT_EQ(r.ende, RunEnde::Fertig);
    EXPECT_EQ(seenAuthor, QStringLiteral("Ohne Autor"));
    EXPECT_EQ(session.settings.Author, QStringLiteral("Ohne Autor"));
    EXPECT_EQ(r.geschriebeneDateien, (QStringList{"x.pdf", "x.epub"}));
    // The result holds the run's buffer, so the document can still be read after the run has
    // ended.
    ASSERT_TRUE(r.puffer);
    EXPECT_EQ(r.puffer->dokument.outline(QStringLiteral("Haus_##0"))->PdfID, 12);
}

// The writers read one document, made once: the template is read once for
// the run, and each writer gets the same document with it and the outlines.
TEST_F(TransferRun, EveryWriterReadsTheOneDocument) {
    using writers::WriterDocument;
    using writers::WriterGlobals;
    using writers::WriterOutcome;
    stages = fakeStages(ui, {{QStringLiteral("9"), einGebrauchtesStenogramm}});
    // A mark in the page template by which each writer can tell that the document it gets carries
    // the template that was read.
    data.vorlagen[QStringLiteral("A4_1SeiteH")].seite.Prolog = QStringLiteral("<svg");
    std::vector<const WriterDocument*> seen;
    // Makes one fake writer per output. The member pointer names the flag that writer clears, so
    // the requests of the others pass through its outcome unchanged.
    auto writer = [&](quint8 WriterGlobals::*flag, const char* file) {
        // Flag and file name are copied into the writer because they are parameters that end with
        // this call; the list is shared by reference, as all four writers add to it.
        return [&seen, flag, file](const WriterDocument& doc, const WriterGlobals& g) {
            seen.push_back(&doc);
            // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function
            // returning an outcome cannot do.
            EXPECT_TRUE(doc.vorlage && doc.vorlage->Prolog == QStringLiteral("<svg"));
            EXPECT_EQ(doc.stenoListe.size(), 1u);
            EXPECT_NE(doc.outline(QStringLiteral("Haus_##0")), nullptr);
            WriterOutcome o(true, QString::fromLatin1(file));
            o.werte = g;
            o.werte.*flag = 0;
            return o;
        };
    };
    stages.svgSchreiben = writer(&WriterGlobals::OutputSvg, "x.svg");
    stages.htmlSchreiben = writer(&WriterGlobals::OutputHtml, "x.htm");
    stages.pdfSchreiben = writer(&WriterGlobals::OutputPdf, "x.pdf");
    stages.epubSchreiben = writer(&WriterGlobals::OutputEpub, "x.epub");
    session.settings.OutputSvg = true;
    session.settings.OutputHtml = true;
    session.settings.OutputPdf = true;
    session.settings.OutputEpub = true;
    // Set to zero so that the count at the end covers this run alone.
    data.vorlagenGelesen = 0;
    const RunErgebnis r = run();
    EXPECT_EQ(r.ende, RunEnde::Fertig);
    ASSERT_EQ(seen.size(), 4u);
    // Compares addresses, not contents: equal copies would fail here.
    for (const WriterDocument* d : seen) EXPECT_EQ(d, seen.front());
    EXPECT_EQ(data.vorlagenGelesen, 1);
}

TEST_F(TransferRun, WritersFollowTheRequest) {
    struct Case {
        const char* name;
        A ausgabe;
        bool preview;
        QStringList writers;
    };
    const Case cases[] = {
        {"preview only", A::Vorschau, true, {"svg"}},
        {"PDF with preview", A::Pdf, true, {"svg", "pdf"}},
        {"HTML without preview", A::Html, false, {"html"}},
        {"SVG without preview", A::Svg, false, {"svg"}},
        // The preview shows pages, not the flowing lines of HTML and EPUB.
        {"EPUB with preview", A::Epub, true, {"epub"}},
        {"HTML with preview", A::Html, true, {"html"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set in the mask and in the settings alike, so a case does not depend on which of the two
        // the run reads.
        mask.editState().svgVorschau = c.preview;
        session.settings.SvgVorschau = c.preview;
        ui.clear();
        EXPECT_EQ(press(c.ausgabe).ende, RunEnde::Fertig);
        QStringList writers;
        for (const QString& s : stagesRun(ui))
            if (QStringList{"svg", "html", "pdf", "epub"}.contains(s)) writers << s;
        EXPECT_EQ(writers, c.writers);
        // The page is shown whenever the preview is on, also for HTML and EPUB, where no SVG is
        // written in this run.
        EXPECT_EQ(ui.log().contains(QStringLiteral("showPage 1")), c.preview);
    }
}

// Sets two requests at once and calls run(), since press() asks for a single output. HTML is
// written before PDF, so a cancel in the first must leave the second unwritten and still
// requested.
TEST_F(TransferRun, ACancelDuringAWriterStopsTheLaterOnes) {
    stages = fakeStages(ui, {{QStringLiteral("html"), [this](StageCall&) {
                                  abort = true;  // the cancel button
                                  return success();
                              }}});
    session.settings.SvgVorschau = false;
    session.settings.OutputHtml = true;
    session.settings.OutputPdf = true;  // left over from an earlier request
    EXPECT_EQ(run().ende, RunEnde::Abgebrochen);
    EXPECT_EQ(stagesRun(ui).last(), QStringLiteral("html"));
    EXPECT_FALSE(stagesRun(ui).contains(QStringLiteral("pdf")));
    EXPECT_TRUE(session.settings.OutputPdf);
    EXPECT_TRUE(session.LetzterText.isEmpty());
}

TEST_F(TransferRun, LayoutStartsFromTheMaskValues) {
    QStringList seen;
    stages = fakeStages(ui, {{QStringLiteral("6"), [&](StageCall& c) {
                                  // The stage itself starts the layout's values from the plan's.
                                  const TransferSettings& s = c.plan->settings;
                                  // Packs three settings into one text: the alignment letter, then
                                  // G or - and H or - for the two line settings. "BG-" means
                                  // alignment B, the first on, the second off.
                                  seen << s.DefaultTextAlignment + (s.GrundlinienStandard ? "G" : "-") +
                                              (s.HilfslinienStandard ? "H" : "-");
                                  return success();
                              }}});
    session.settings.TextAusrichtungChange(QLatin1Char('B'));
    mask.editState().ausrichtung = QLatin1Char('B');
    press(A::Vorschau);
    run();  // as after a question: the skip path without the mask reader
    // Two equal entries: step 6 is run again on the skip path and gets the same values, although
    // the second run did not read the mask.
    EXPECT_EQ(seen, (QStringList{"BG-", "BG-"}));
}

// A question ends the run; the answer is stored under the position and the
// run starts again by itself, repeats the first steps and writes the PDF.
TEST_F(TransferRun, QuestionAndResume) {
    int asked = 0;
    // Plays step 2 meeting a word it cannot settle: with no answer under the position it notes
    // paragraph and word, marks the hand-over and raises the cancel flag. With an answer it just
    // goes on.
    stages = fakeStages(ui, {{QStringLiteral("2"), [&](StageCall& c) {
                                  const QString key = fremdAufrufSchluessel(0, 1);
                                  if (!c.fragen->FremdAufrufAntworten.contains(key)) {
                                      ++asked;
                                      c.fragen->FremdaufrufAbsatzNr = 0;
                                      c.fragen->FremdaufrufWortNr = 1;
                                      c.fragen->HandOverMode = true;
                                      c.env->AbortRequested = true;
                                  }
                                  return success();
                              }}});
    EXPECT_EQ(press(A::Pdf).ende, RunEnde::Abgebrochen);
    // The request has to outlast the question, or the resumed run would not know that a PDF is
    // wanted.
    EXPECT_TRUE(session.settings.OutputPdf);
    EXPECT_EQ(ui.count(QStringLiteral("setProgressPanel hide")), 1);
    // The word search stores the answer and resumes: flags and answers stay.
    session.FremdAufrufAntworten.insert(fremdAufrufSchluessel(session.FremdaufrufAbsatzNr, session.FremdaufrufWortNr),
                                        TFremdAufruf_Eintrag{QStringLiteral("H"), false});
    // What a resume needs before run(): hand-over ended and cancel flag lowered. press() would not
    // do here, as it drops the stored answers.
    session.HandOverMode = false;
    ui.clear();
    abort = false;
    EXPECT_EQ(run().ende, RunEnde::Fertig);
    // Step 2 ran twice but asked once: the second time it found the answer under key (0, 1).
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ui.labels(), allLabels());
    EXPECT_TRUE(stagesRun(ui).contains(QStringLiteral("pdf")));
    EXPECT_FALSE(session.settings.OutputPdf);
    // The next output button forgets the answers.
    press(A::Pdf);
    // The resumed run completed, so this press skips step 2. Its fake does not ask again even
    // though the answers are gone.
    EXPECT_TRUE(session.FremdAufrufAntworten.isEmpty());
}

// Shutdown is switched on when stage 3 is logged, and that stage then hands a call to the main
// thread. The run must end as cancelled and without a dialog.
TEST_F(TransferRun, ShutdownWhileRunning) {
    ui.onEvent([this](const ScriptedUi::Event& e) {
        if (e.kind == QStringLiteral("stage") && e.text == QStringLiteral("3")) ui.setShuttingDown(true);
    });
    stages = fakeStages(ui, {{QStringLiteral("3"), [](StageCall& c) {
                                  c.env->onMain([] {});
                                  return success();
                              }}});
    EXPECT_EQ(press(A::Pdf).ende, RunEnde::Abgebrochen);
    // Nothing in this test raises the flag, so it was the shutdown that turned into a cancel.
    EXPECT_TRUE(abort);
    EXPECT_TRUE(ui.dialogTexts().isEmpty());
}

TEST(TransferRunChecks, SystemNumber) {
    for (int nr : {1, 2, 3}) EXPECT_TRUE(stenoSystemGueltig(nr));
    for (int nr : {0, 4, -1}) EXPECT_FALSE(stenoSystemGueltig(nr));
}

// The controller runs on the thread pool and refuses a second start while a run is active.
TEST(TransferControllerTest, OneRunAtATime) {
    // Stage 6 is held on the worker thread until the test lets it go, so the checks in the middle
    // meet a run that is certainly active and not one that may already be over.
    RunFixture f;
    std::mutex m;
    std::condition_variable cv;
    bool release = false, entered = false;
    f.stages = fakeStages(f.ui, {{QStringLiteral("6"), [&](StageCall&) {
                                      // Two-way handshake under one mutex: "entered" tells the
                                      // test that the stage is reached, "release" lets the stage
                                      // go on. Both waits test their flag, so a notify that comes
                                      // before the wait, or a wake-up without cause, does no harm.
                                      std::unique_lock l(m);
                                      entered = true;
                                      cv.notify_all();
                                      cv.wait(l, [&] { return release; });
                                      return success();
                                  }}});
    TransferController c(f.session, f.ui, f.mask, f.data, f.stages, QString());
    // A leftover answer; it must be gone once the button has started a run, as a new request
    // begins without earlier answers.
    f.session.FremdAufrufAntworten.insert(QStringLiteral("0_1"), TFremdAufruf_Eintrag{});
    ASSERT_TRUE(c.ButtonPDF_MTUEClick());
    {
        std::unique_lock l(m);
        cv.wait(l, [&] { return entered; });
    }
    EXPECT_TRUE(c.laeuft());
    EXPECT_TRUE(f.session.FremdAufrufAntworten.isEmpty());
    EXPECT_TRUE(f.session.settings.OutputPdf);
    // A refused start, by button or by resume, returns false at once and must not touch the
    // settings: an SVG request accepted here would replace the PDF request of the active run.
    EXPECT_FALSE(c.ButtonSVG_MTUEClick());
    EXPECT_FALSE(c.fortsetzen());
    EXPECT_TRUE(f.session.settings.OutputPdf);  // the refused request changed nothing
    {
        // Set under the mutex, so the waiting stage cannot miss it between testing the flag and
        // going to sleep.
        std::lock_guard l(m);
        release = true;
    }
    cv.notify_all();
    // Waits for the worker and hands over its result. The checks after it read the session and the
    // log once the run is over.
    EXPECT_EQ(c.warten().ende, RunEnde::Fertig);
    EXPECT_FALSE(c.laeuft());
    EXPECT_FALSE(f.session.settings.OutputPdf);
    // One PDF stage in all: the refused starts were not queued to run later.
    EXPECT_EQ(f.ui.count(QStringLiteral("stage pdf")), 1);

    // Once the first run is over the controller takes a new start, so the refusal ends with the
    // run that caused it.
    ASSERT_TRUE(c.ButtonUebertragen_MTUEClick());
    EXPECT_EQ(c.warten().ende, RunEnde::Fertig);
}

} // namespace
