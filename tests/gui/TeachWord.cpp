// Teaching the program a word: the transfer asks about an unknown word, the
// user types its code on the question page and saves it as a new entry; the
// run finishes, the same text no longer asks, and after a restart of the
// program the word is still found.

#include "GuiDriver.h"
#include "common/Constants.h"
#include "shell/NotePanel.h"
#include "shell/OutlineGrid.h"
#include "shell/TransferPage.h"
#include "shell/WordSearchPage.h"
#include "store/Database.h"
#include "wordsearch/WordSearch.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qw::test;

namespace {

using qw::gui::Session;
using qw::gui::XInput;

const QString kWord = QStringLiteral("Sitzung");
const QString kCode = QStringLiteral("s iz .ung");

// What a failed step shows beside its message: the dialogs and the last
// failure of the input.
std::string seen(const Session& s, const XInput* x = nullptr) {
    std::string t = "dialogs: " + s.dialogs.dialogTexts().join(QStringLiteral(" | ")).toStdString();
    if (x && !x->lastError().isEmpty()) t += "; xdotool: " + x->lastError().toStdString();
    return t;
}

bool runEnded(qw::shell::MainWindow& w) {
    return w.tasks().transfer().isFinished() && !TimerWortSuchenFremdaufruf(*w.transferPage())->isActive();
}

// The user dictionary's rows for the word, read through a connection of its own.
QString storedCodes(const QString& folder) {
    auto db = qw::store::Database::open(folder + qw::UserDictionaryFileName, qw::store::Database::Mode::ReadOnly);
    if (!db) return QStringLiteral("<") + db.error() + QLatin1Char('>');
    auto st = db.value()->prepare(QStringLiteral(
        "SELECT group_concat(k.Kuerzel, '|') AS c FROM cuWB w JOIN cuWBKuerzel k ON k.lfd_Nr_WB = w.lfd_Nr "
        "WHERE w.Wort = :w"));
    st.bind(":w", kWord);
    return st.step() ? st.text("c") : QString();
}

} // namespace

TEST(Gui, TeachWord) {
    // The sentence's words are unknown to the hand-written dictionary.
    qw::gui::ProgramFolder folder(qw::test::MainDictionary::HandWrittenOnly);
    ASSERT_TRUE(folder.valid()) << "no program folder";
    ASSERT_TRUE(storedCodes(folder.path()).isEmpty()) << "the word is in the user dictionary already";
    XInput x;
    {
        Session s(folder.path());
        ASSERT_TRUE(s.started) << "start-up load did not finish";
        qw::shell::MainWindow& w = *s.window;
        qw::shell::WordSearchPage& ws = *w.wordSearchPage();
        qw::shell::TransferPage& tp = *w.transferPage();

        // The transfer meets the unknown word and asks about it.
        w.PanelTextUebertragenZeigen();
        MemoKurztext_MTUE(tp)->clear();
        ASSERT_TRUE(x.focus(&w) && x.click(MemoKurztext_MTUE(tp)) &&
                    x.type(QStringLiteral("aber ") + kWord + QStringLiteral(" dann")))
            << "typing the text; " << seen(s, &x);
        ASSERT_TRUE(x.click(ButtonUebertragen_MTUE(tp))) << "starting the transfer; " << seen(s, &x);
        ASSERT_TRUE(qw::gui::waitUntil(
            [&] { return runEnded(w) && w.transferRunner()->HandOverMode() && w.CurrentPanel() == &ws; }, 30000))
            << "no question for the unknown word; " << seen(s);
        qw::gui::screenshot(&w, qw::gui::shot(QStringLiteral("teach_word_1_question.png")));
        ASSERT_EQ(ComboEditSuchfeld(ws)->text(), kWord) << "the question page does not show the word; " << seen(s);

        // A typed code in place of the proposal, checked with Enter, unlocks the new entry.
        ASSERT_TRUE(x.click(EditStenokuerzel(ws)) && x.key(QStringLiteral("End")) && x.key(QStringLiteral("shift+Home")) &&
                    x.type(kCode) && x.key(QStringLiteral("Return")))
            << "typing the code; " << seen(s, &x);
        ASSERT_TRUE(qw::gui::waitUntil([&] { return ButtonNeuKurztext(ws)->isEnabled() && ButtonNeuKurztext(ws)->isVisible(); },
                                       10000))
            << "the checked code does not unlock the new entry; " << seen(s);
        qw::gui::screenshot(&w, qw::gui::shot(QStringLiteral("teach_word_2_code.png")));

        // The new entry asks for a note; Esc saves it without one.
        ASSERT_TRUE(x.click(ButtonNeuKurztext(ws))) << "clicking the new-entry button; " << seen(s, &x);
        auto* notes = qobject_cast<qw::shell::NotePanel*>(qw::gui::findWidget<QWidget>(&w, QStringLiteral("PanelKommentar")));
        ASSERT_TRUE(notes && qw::gui::waitUntil([&] { return notes->isVisible() && EditKommentar(*notes)->hasFocus(); }, 5000))
            << "no note panel; " << seen(s);
        qw::gui::screenshot(&w, qw::gui::shot(QStringLiteral("teach_word_3_note.png")));
        ASSERT_TRUE(x.key(QStringLiteral("Escape"))) << "Esc on the note panel; " << seen(s, &x);

        // The save ends the question and the run finishes.
        ASSERT_TRUE(qw::gui::waitUntil([&] {
            return !notes->isVisible() && runEnded(w) && !w.transferRunner()->HandOverMode() && w.CurrentPanel() == &tp;
        }, 30000)) << "the run did not finish after the save; " << seen(s);
        ASSERT_EQ(storedCodes(folder.path()), kCode) << seen(s);
        qw::gui::screenshot(&w, qw::gui::shot(QStringLiteral("teach_word_4_finished.png")));

        // The same text again, with the run's own memory emptied, asks nothing.
        s.dialogs.answerYesNo(true);
        ASSERT_TRUE(x.click(ButtonArbeitsCacheLeeren_MTUE(tp))) << "emptying the run's cache; " << seen(s, &x);
        ASSERT_TRUE(qw::gui::waitUntil([&] { return s.dialogs.events(QStringLiteral("askYesNo")).size() == 1; }, 5000))
            << "the cache button did not ask; " << seen(s);
        ASSERT_TRUE(x.click(ButtonUebertragen_MTUE(tp))) << "starting the second run; " << seen(s, &x);
        // The click has started the run; it ends, and its poll with it.
        ASSERT_TRUE(qw::gui::waitUntil([&] { return runEnded(w); }, 30000))
            << "the second run did not end; " << seen(s);
        EXPECT_FALSE(w.transferRunner()->HandOverMode() || w.CurrentPanel() != &tp) << "the second run asked again; " << seen(s);
    }

    // A new window on the same program folder still finds the word.
    Session s(folder.path());
    ASSERT_TRUE(s.started) << "the restart's start-up load did not finish";
    qw::shell::MainWindow& w = *s.window;
    qw::shell::WordSearchPage& ws = *w.wordSearchPage();
    w.PanelWortSuchenZeigen();
    ASSERT_TRUE(x.focus(&w) && x.click(ComboEditSuchfeld(ws)) && x.key(QStringLiteral("ctrl+a")) && x.type(kWord) &&
                x.key(QStringLiteral("Return")))
        << "searching after the restart; " << seen(s, &x);
    auto listed = [&] {
        qw::shell::OutlineGrid* g = StringGridStenokuerzel(ws);
        for (int r = 0; r < g->rowCount(); ++r)
            if (qw::wordsearch::gitterZellen(*g->rowAt(r)).contains(kCode)) return true;
        return false;
    };
    ASSERT_TRUE(qw::gui::waitUntil(listed, 10000)) << "the saved outline is not listed after the restart; " << seen(s);
    qw::gui::screenshot(&w, qw::gui::shot(QStringLiteral("teach_word_5_restart.png")));
}
