#include "support/doubles/ScriptedUi.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace qw;

TEST(ScriptedUi, RecordsCallsInOrderAndAnswersFromTheScript) {
    ScriptedUi ui;
    ui.answerYesNo(true);
    ui.answerOpenFile(QStringLiteral("/tmp/x.db3"));
    ui.setProgressBar(true);
    ui.information(QStringLiteral("Hallo"));
    EXPECT_TRUE(ui.askYesNo(QStringLiteral("Weiter?")));
    EXPECT_EQ(ui.openFile({QStringLiteral("Datei"), {QStringLiteral("Steno-Daten (Stenografie_Daten.db3)")}, {}, {}}),
              QStringLiteral("/tmp/x.db3"));
    ui.showPage(Page::WordSearch);
    ui.setProgressBar(false);
    EXPECT_EQ(ui.kinds(), (QStringList{QStringLiteral("setProgressBar"), QStringLiteral("information"),
                                        QStringLiteral("askYesNo"), QStringLiteral("openFile"),
                                        QStringLiteral("showPage"), QStringLiteral("setProgressBar")}));
    EXPECT_EQ(ui.dialogTexts(), (QStringList{QStringLiteral("Hallo"), QStringLiteral("Weiter?")}));
    EXPECT_EQ(ui.events(QStringLiteral("showPage")).front().text, QStringLiteral("2"));
    EXPECT_TRUE(ui.unexpected().isEmpty());
}

TEST(ScriptedUi, UnscriptedQuestionsGetTheSafeDefaultAndAreReported) {
    ScriptedUi ui;
    EXPECT_FALSE(ui.confirmOkCancel(QStringLiteral("Löschen?")));
    EXPECT_FALSE(ui.askYesNo(QStringLiteral("Aktualisieren?")));
    EXPECT_TRUE(ui.openFile({}).isEmpty());
    EXPECT_EQ(ui.unexpected().size(), 3);
    ui.clear();
    ui.allowDefaultAnswers(true);
    ui.setDefaultOkCancel(true);
    EXPECT_TRUE(ui.confirmOkCancel(QStringLiteral("OK?")));
    EXPECT_TRUE(ui.unexpected().isEmpty());
}

TEST(ScriptedUi, GuardedShowsTheMethodNameAndTheMessage) {
    ScriptedUi ui;
    EXPECT_FALSE(guarded(ui, QStringLiteral("TextUebertragen"), [] { throw std::runtime_error("kaputt"); }));
    EXPECT_TRUE(guarded(ui, QStringLiteral("X"), [] {}));
    ASSERT_EQ(ui.events().size(), 1u);
    EXPECT_EQ(ui.events().front(), (ScriptedUi::Event{QStringLiteral("error"), QStringLiteral("TextUebertragen:\nkaputt")}));
}

TEST(ScriptedUi, MainThreadCallsStopAtShutdownAndFlagHeldLocks) {
    ScriptedUi ui;
    int ran = 0;
    ui.runOnMain([&] { ++ran; });
    noteDatabaseLock(+1);
    ui.runOnMain([&] { ++ran; });
    noteDatabaseLock(-1);
    ui.setShuttingDown(true);
    ui.runOnMain([&] { ++ran; });
    EXPECT_EQ(ran, 2);
    ASSERT_EQ(ui.unexpected().size(), 1);
    EXPECT_TRUE(ui.unexpected().front().contains(QStringLiteral("database lock")));
}
