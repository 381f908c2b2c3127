#include "shell/QtUi.h"

#include "common/TaskOwner.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>

using namespace qw;

namespace {

// Answers the next message box with a key once it is up; records its
// default button and text.
struct BoxAnswer {
    Qt::Key key;
    QString defaultText;
    QString text;

    void arm() {
        auto* poll = new QTimer;
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, [this, poll] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            poll->stop();
            poll->deleteLater();
            defaultText = box->defaultButton() ? box->defaultButton()->text() : QString();
            text = box->text();
            QTest::keyClick(box, key);
        });
        poll->start();
    }
};

} // namespace

TEST(QtDialogs, QuestionsHaveTheirDefaultAndEscNeverSaysYes) {
    struct Case {
        const char* name;
        std::function<bool(shell::QtUi&, const QString&)> ask;
        const char* defaultButton;
        bool onReturn;
    };
    const Case cases[] = {
        {"askYesNo", [](shell::QtUi& ui, const QString& t) { return ui.askYesNo(t); }, "Nein", false},
        {"askYesNoDefaultYes", [](shell::QtUi& ui, const QString& t) { return ui.askYesNoDefaultYes(t); }, "Ja", true},
        {"confirmOkCancel", [](shell::QtUi& ui, const QString& t) { return ui.confirmOkCancel(t); }, "Abbrechen",
         false},
    };
    QWidget window;
    window.show();
    shell::QtUi ui(&window);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxAnswer escape{Qt::Key_Escape, {}, {}};
        escape.arm();
        EXPECT_FALSE(c.ask(ui, QStringLiteral("Frage?")));
        EXPECT_EQ(escape.defaultText, QString::fromUtf8(c.defaultButton));
        EXPECT_EQ(escape.text, QStringLiteral("Frage?"));

        BoxAnswer enter{Qt::Key_Return, {}, {}};
        enter.arm();
        EXPECT_EQ(c.ask(ui, QStringLiteral("Frage?")), c.onReturn);
    }
}

TEST(QtDialogs, AfterShutdownBegunNothingIsShownAndNothingSaysYes) {
    QWidget window;
    shell::QtUi ui(&window);
    ui.beginShutdown();
    EXPECT_FALSE(ui.askYesNo(QStringLiteral("?")));
    EXPECT_FALSE(ui.askYesNoDefaultYes(QStringLiteral("?")));
    EXPECT_FALSE(ui.confirmOkCancel(QStringLiteral("?")));
    ui.information(QStringLiteral("!"));
    bool ran = false;
    ui.runOnMain([&] { ran = true; });
    // A task waiting for the main thread is let go at once.
    auto task = QtConcurrent::run([&] { ui.runOnMain([&] { ran = true; }); });
    task.waitForFinished();
    EXPECT_FALSE(ran);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A task already waiting for the main thread when the shutdown begins is
// let go without the main thread serving its call, and the call never runs
// later: the main thread can wait for the task without an event loop.
TEST(QtDialogs, ATaskWaitingForTheMainThreadIsLetGoWhenTheShutdownBegins) {
    shell::QtUi ui;
    std::atomic<bool> asked{false};
    std::atomic<bool> ran{false};
    TaskOwner task;
    task.start([&] {
        asked = true;
        ui.runOnMain([&] { ran = true; });
    });
    while (!asked) QThread::msleep(1);
    QThread::msleep(20);  // the task is inside its call now
    EXPECT_FALSE(task.wait(50));
    ui.beginShutdown();
    EXPECT_TRUE(task.wait(5000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

TEST(QtDialogs, CallsFromATaskRunOnTheMainThreadAndWait) {
    shell::QtUi ui;
    bool onMain = false;
    std::atomic<bool> returned{false};
    auto task = QtConcurrent::run([&] {
        ui.runOnMain([&] { onMain = ui.isMainThread(); });
        returned = true;
    });
    ASSERT_TRUE(test::waitUntil([&] { return returned.load(); }));
    task.waitForFinished();
    EXPECT_TRUE(onMain);
}
