// Teaching the program a word: the transfer asks about an unknown word, the
// user types its code on the question page and saves it as a new entry; the
// run finishes, the same text no longer asks, and after a restart of the
// program the word is still found.

#include "GuiDriver.h"
#include "common/Constants.h"
#include "shell/NotePanel.h"
#include "shell/TransferPage.h"
#include "shell/WordSearchPage.h"
#include "store/Database.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <optional>

namespace {

using qw::gui::Session;
using qw::gui::XInput;

const QString kWord = QStringLiteral("Sitzung");
const QString kCode = QStringLiteral("s iz .ung");

int fail(const char* what, const Session* s = nullptr, const XInput* x = nullptr) {
    std::fprintf(stderr, "%s\n", what);
    if (x && !x->lastError().isEmpty()) std::fprintf(stderr, "xdotool: %s\n", qPrintable(x->lastError()));
    if (s) std::fprintf(stderr, "dialogs: %s\n", qPrintable(s->dialogs.dialogTexts().join(QStringLiteral(" | "))));
    return 1;
}

bool runEnded(qw::shell::MainWindow& w) {
    return w.TransferTaskSlot.isFinished() && !w.transferPage()->TimerWortSuchenFremdaufruf->isActive();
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

QW_GUI_SCENARIO(teach_word) {
    // The sentence's words are unknown to the hand-written dictionary.
    qw::gui::ProgramFolder folder(qw::test::MainDictionary::HandWrittenOnly);
    if (!folder.valid()) return fail("no program folder");
    if (!storedCodes(folder.path()).isEmpty()) return fail("the word is in the user dictionary already");
    XInput x;
    {
        Session s(folder.path());
        if (!s.started) return fail("start-up load did not finish");
        qw::shell::MainWindow& w = *s.window;
        qw::shell::WordSearchPage& ws = *w.wordSearchPage();
        qw::shell::TransferPage& tp = *w.transferPage();

        // The transfer meets the unknown word and asks about it.
        w.PanelTextUebertragenZeigen();
        tp.MemoKurztext_MTUE->clear();
        if (!x.focus(&w) || !x.click(tp.MemoKurztext_MTUE) || !x.type(QStringLiteral("aber ") + kWord + QStringLiteral(" dann")))
            return fail("typing the text", &s, &x);
        if (!x.click(tp.ButtonUebertragen_MTUE)) return fail("starting the transfer", &s, &x);
        if (!qw::gui::waitFor([&] { return runEnded(w) && w.transferRunner()->HandOverMode() && w.CurrentPanel() == &ws; },
                              30000))
            return fail("no question for the unknown word", &s);
        qw::gui::serve(300);
        qw::gui::screenshot(&w, out + QStringLiteral("/teach_word_1_question.png"));
        if (ws.ComboEditSuchfeld->text() != kWord) return fail("the question page does not show the word", &s);

        // A typed code in place of the proposal, checked with Enter, unlocks the new entry.
        if (!x.click(ws.EditStenokuerzel) || !x.key(QStringLiteral("End")) || !x.key(QStringLiteral("shift+Home")) ||
            !x.type(kCode) || !x.key(QStringLiteral("Return")))
            return fail("typing the code", &s, &x);
        if (!qw::gui::waitFor([&] { return ws.ButtonNeuKurztext->isEnabled() && ws.ButtonNeuKurztext->isVisible(); }, 10000))
            return fail("the checked code does not unlock the new entry", &s);
        qw::gui::serve(300);
        qw::gui::screenshot(&w, out + QStringLiteral("/teach_word_2_code.png"));

        // The new entry asks for a note; Esc saves it without one.
        if (!x.click(ws.ButtonNeuKurztext)) return fail("clicking the new-entry button", &s, &x);
        auto* notes = qobject_cast<qw::shell::NotePanel*>(qw::gui::findWidget<QWidget>(&w, QStringLiteral("PanelKommentar")));
        if (!notes || !qw::gui::waitFor([&] { return notes->isVisible() && notes->EditKommentar->hasFocus(); }, 5000))
            return fail("no note panel", &s);
        qw::gui::serve(300);
        qw::gui::screenshot(&w, out + QStringLiteral("/teach_word_3_note.png"));
        if (!x.key(QStringLiteral("Escape"))) return fail("Esc on the note panel", &s, &x);

        // The save ends the question and the run finishes.
        if (!qw::gui::waitFor([&] { return !notes->isVisible() && runEnded(w) && !w.transferRunner()->HandOverMode() &&
                                           w.CurrentPanel() == &tp; },
                              30000))
            return fail("the run did not finish after the save", &s);
        if (storedCodes(folder.path()) != kCode)
            return fail(qPrintable(QStringLiteral("stored: [") + storedCodes(folder.path()) + QLatin1Char(']')), &s);
        qw::gui::serve(300);
        qw::gui::screenshot(&w, out + QStringLiteral("/teach_word_4_finished.png"));

        // The same text again, with the run's own memory emptied, asks nothing.
        s.dialogs.answerYesNo(true);
        if (!x.click(tp.ButtonArbeitsCacheLeeren_MTUE)) return fail("emptying the run's cache", &s, &x);
        if (!qw::gui::waitFor([&] { return s.dialogs.events(QStringLiteral("askYesNo")).size() == 1; }, 5000))
            return fail("the cache button did not ask", &s);
        if (!x.click(tp.ButtonUebertragen_MTUE)) return fail("starting the second run", &s, &x);
        qw::gui::serve(200);
        if (!qw::gui::waitFor([&] { return runEnded(w); }, 30000)) return fail("the second run did not end", &s);
        qw::gui::serve(300);
        if (w.transferRunner()->HandOverMode() || w.CurrentPanel() != &tp) return fail("the second run asked again", &s);
    }

    // A new window on the same program folder still finds the word.
    Session s(folder.path());
    if (!s.started) return fail("the restart's start-up load did not finish");
    qw::shell::MainWindow& w = *s.window;
    qw::shell::WordSearchPage& ws = *w.wordSearchPage();
    w.PanelWortSuchenZeigen();
    if (!x.focus(&w) || !x.click(ws.ComboEditSuchfeld) || !x.key(QStringLiteral("ctrl+a")) || !x.type(kWord) ||
        !x.key(QStringLiteral("Return")))
        return fail("searching after the restart", &s, &x);
    auto listed = [&] {
        QTableWidget* g = ws.StringGridStenokuerzel;
        for (int r = 0; r < g->rowCount(); ++r)
            for (int c = 0; c < g->columnCount(); ++c)
                if (g->item(r, c) && g->item(r, c)->text() == kCode) return true;
        return false;
    };
    if (!qw::gui::waitFor(listed, 10000)) return fail("the saved outline is not listed after the restart", &s);
    qw::gui::serve(500);
    qw::gui::screenshot(&w, out + QStringLiteral("/teach_word_5_restart.png"));
    return 0;
}
