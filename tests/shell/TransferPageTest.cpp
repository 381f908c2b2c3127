/*
 * Drives the transfer page through its widgets and checks what reaches the transfer settings, the
 * preview file and the fake run. TransferFixture opens the page once the start-up load has ended;
 * a click then starts a run on another thread, which ends with a preview or with a question. A
 * question leaves handOver and abort set and makes the page ask for the word search; an answer
 * starts the next run, a cancel does not. Tests wait for runs to rise and then, before reading
 * results, for the task to finish and the watch timer to stop.
 */
#include "ShellFakes.h"

#include "shell/PreviewView.h"
#include "shell/QuestionHandOver.h"
#include "shell/TransferPage.h"
#include "support/QtPrinters.h"
#include "transfer/TransferSettings.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

using namespace qw;
using namespace qw::test;

namespace {

// The window belongs to the derived part, so it is destroyed before the dialogs and the folder of
// the base, which it uses. page points into the window and is valid only as long as it is.
struct TransferFixture : ShellFixture {
    std::unique_ptr<shell::MainWindow> w;
    shell::TransferPage* page = nullptr;

    // The order matters. Focus needs an active window, and a completed load applies the start
    // page, so the transfer page is opened only after the load. EXPECT is used because the ASSERT
    // macros of googletest return from the function and cannot be used in a constructor.
    TransferFixture() {
        w = start();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        EXPECT_TRUE(waitUntil([this] { return store->startupDone.load(); }));
        w->PanelTextUebertragenZeigen();
        page = w->transferPage();
    }
    // The cast holds because context() installs recordingPreviewFactory for each window of the
    // fixture.
    shell::RecordingPreview& preview() { return static_cast<shell::RecordingPreview&>(transferPreview(*page)); }
};

} // namespace

TEST(TransferPage, DefaultWidgetStates) {
    TransferFixture f;
    auto* p = f.page;
    auto widget = [p](const char* name) { return p->findChild<QWidget*>(QLatin1String(name)); };
    // What the page shows on opening, read from each widget by its name.
    struct State {
        const char* widget;
        const char* property;
        const char* value;
    };
    // Values are kept as text so that one table covers numbers, flags and strings: QVariant turns
    // 1 into "1" and a checked box into "true".
    const State states[] = {
        {"TrackBarStenoStufe_MTUE", "minimum", "1"},
        {"TrackBarStenoStufe_MTUE", "maximum", "3"},
        {"TrackBarStenoStufe_MTUE", "value", "1"},
        {"LabelStenoStufe_MTUE", "text", "Stufe 1 (Verkehrsschrift)"},
        {"RadioButtonZoom3_MTUE", "text", "+++"},
        {"RadioButtonZoom2_MTUE", "text", "++"},
        {"RadioButtonZoom1_MTUE", "text", "+"},
        {"RadioButtonZoom0_MTUE", "text", "0"},
        {"RadioButtonZoom1m_MTUE", "text", "-"},
        {"RadioButtonZoom2m_MTUE", "text", "- -"},
        {"RadioButtonZoom3m_MTUE", "text", "- - -"},
        {"RadioButtonZoomZeilen_MTUE", "text", "Zeilen"},
        {"RadioButtonZoom3_MTUE", "checked", "false"},
        {"RadioButtonZoom2_MTUE", "checked", "false"},
        {"RadioButtonZoom1_MTUE", "checked", "false"},
        {"RadioButtonZoom0_MTUE", "checked", "true"},
        {"RadioButtonZoom1m_MTUE", "checked", "false"},
        {"RadioButtonZoom2m_MTUE", "checked", "false"},
        {"RadioButtonZoom3m_MTUE", "checked", "false"},
        {"RadioButtonZoomZeilen_MTUE", "checked", "false"},
        {"EditZoomZeilen_MTUE", "text", "10"},
        {"RadioButtonTextLinksbuendig_MTUE", "checked", "true"},
        {"CheckBoxGrundlinien_MTUE", "checked", "true"},
        {"CheckBoxHilfslinien_MTUE", "checked", "false"},
        {"PopupBoxFormat_MTUE", "count", "18"},
        {"PopupBoxFormat_MTUE", "currentText", "A4 Hochformat"},
        {"PopupBoxWoerterOhneKuerzel_MTUE", "currentIndex", "0"},
        {"PopupBoxAuslassungsZeichen_MTUE", "currentIndex", "0"},
        {"CornerButtonKurzText_MTUE", "toolTip", "Text löschen und direkt eingeben."},
        {"CornerButtonLangText_MTUE", "toolTip", "Text von Datei laden..."},
        {"CornerButtonLangTextReload", "toolTip", "Text aus Datei erneut laden."},
        {"ButtonHilfeKuerzelListe_MTUE", "toolTip", "Übersicht der Steuerzeichen > Offline/Online"},
        {"ButtonHilfeDateiFormate_MTUE", "toolTip", "Übersicht der Dateiformate > Offline/Online"},
        {"CornerButtonKurzText_MTUE", "text", "Text"},
        {"CornerButtonLangText_MTUE", "text", "Datei…"},
        {"CheckBoxSvgVorschau_MTUE", "checked", "true"},
        {"ButtonUebertragen_MTUE", "enabled", "true"},
        {"ComboEditSprache1_MTUE", "currentText", "deu - German"},
        {"ComboEditSprache2_MTUE", "currentText", "deu - German"},
        {"EditTitel_MTUE", "text", ""},
        {"EditAutor_MTUE", "text", ""},
        {"LayoutRechts_MTUE", "width", "132"},
        {"ButtonRechtsAusblenden_MTUE", "toolTip", "Ansichtsoptionen aus-/einblenden"},
        {"ButtonArbeitsCacheLeeren_MTUE", "toolTip", "Sitzungs-Cache leeren!"},
    };
    for (const State& s : states) {
        SCOPED_TRACE(std::string(s.widget) + "." + s.property);
        QWidget* w = widget(s.widget);
        ASSERT_NE(w, nullptr);
        const QVariant v = w->property(s.property);
        // A misspelled property gives an invalid QVariant, whose text is empty. Without this check
        // it would match the rows that expect "", such as the title field.
        ASSERT_TRUE(v.isValid());
        EXPECT_EQ(v.toString().toStdString(), s.value);
    }

    struct Items {
        const char* box;
        std::vector<std::pair<int, const char*>> items;  // index and text
    };
    // The format list is only sampled, at 8 and at 17, the last of the 18 entries counted above.
    // The other two lists start at index 0 and are given whole, so their length is checked too: 4
    // and 3.
    const Items lists[] = {
        {"PopupBoxFormat_MTUE", {{8, "tolino shine 3 (H)"}, {17, "16:9 (ca. A7 quer)"}}},
        {"PopupBoxWoerterOhneKuerzel_MTUE",
         {{0, "Kürzel immer erfragen (empfohlen)"}, {1, "Wörter immer übergehen"}, {2, "Von Wort zu Wort entscheiden"},
          {3, "Automatisches Stenogramm"}}},
        {"PopupBoxAuslassungsZeichen_MTUE", {{0, "…"}, {1, "[_]"}, {2, "><"}}},
    };
    for (const Items& l : lists) {
        SCOPED_TRACE(l.box);
        auto* box = qobject_cast<QComboBox*>(widget(l.box));
        ASSERT_NE(box, nullptr);
        // A list given whole has no further items.
        if (l.items.front().first == 0) {
            EXPECT_EQ(box->count(), int(l.items.size()));
        }
        for (auto [i, text] : l.items) {
            EXPECT_EQ(box->itemText(i).toStdString(), text) << i;
        }
    }

    // The alignment also carries a vertical part, which is masked out before the comparison.
    EXPECT_EQ(EditZoomZeilen_MTUE(*p)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_TRUE(EditZoomZeilen_MTUE(*p)->inputMethodHints() & Qt::ImhDigitsOnly);
    EXPECT_EQ(f.preview().url(), QUrl::fromLocalFile(f.folder() + QStringLiteral("Stenografie_TextZuSVG.svg")));
    // Relies on the active window the fixture waited for, since without one no widget of the page
    // has the focus.
    EXPECT_EQ(QApplication::focusWidget(), MemoKurztext_MTUE(*p));
}

TEST(TransferPage, ChangeHandlersStoreTheSettings) {
    TransferFixture f;
    auto* p = f.page;
    auto& s = f.w->transferSettings();
    // One choice sets two values: entry 8, "tolino shine 3 (H)", gives both the format key and the
    // orientation.
    PopupBoxFormat_MTUE(*p)->setCurrentIndex(8);
    EXPECT_EQ(s.PageFormat, QStringLiteral("tolino_shine3H"));
    EXPECT_EQ(s.PageOrientation, QStringLiteral("hoch"));
    RadioButtonZoom1_MTUE(*p)->setChecked(true);
    EXPECT_EQ(s.TransferZoomLevel, 1);
    EXPECT_EQ(s.LinesPerPage, 0);
    // The choice by lines shares the setting with the zoom steps and is stored there as 9.
    RadioButtonZoomZeilen_MTUE(*p)->setChecked(true);
    EXPECT_EQ(s.TransferZoomLevel, 9);
    TrackBarStenoStufe_MTUE(*p)->setValue(3);
    EXPECT_EQ(s.UebertragungsStufe, 3);
    EXPECT_EQ(LabelStenoStufe_MTUE(*p)->text(), QStringLiteral("Stufe 3 (Redeschrift)"));
    CheckBoxHilfslinien_MTUE(*p)->setChecked(true);
    EXPECT_TRUE(s.HilfslinienStandard);
    // Typed key by key, as a user would. Blanks at both ends stay out of the setting: "  Brief "
    // is stored as "Brief".
    QTest::keyClicks(EditTitel_MTUE(*p), QStringLiteral("  Brief "));
    EXPECT_EQ(s.DocumentTitle, QStringLiteral("Brief"));

    struct Align {
        QRadioButton* button;
        const char* value;
        Qt::Alignment memo;
    };
    // Left comes last because it is checked from the start: setChecked(true) on a checked button
    // emits no signal, so its handler can be tested only after another button has taken over.
    // Justified text is stored as "B", while the memo itself stays left-aligned.
    for (const Align& a : {Align{RadioButtonTextMittig_MTUE(*p), "M", Qt::AlignHCenter},
                           Align{RadioButtonTextRechtsbuendig_MTUE(*p), "R", Qt::AlignRight},
                           Align{RadioButtonTextBlocksatz_MTUE(*p), "B", Qt::AlignLeft},
                           Align{RadioButtonTextLinksbuendig_MTUE(*p), "L", Qt::AlignLeft}}) {
        SCOPED_TRACE(a.value);
        a.button->setChecked(true);
        EXPECT_EQ(s.DefaultTextAlignment, QLatin1String(a.value));
        EXPECT_EQ(MemoKurztext_MTUE(*p)->document()->defaultTextOption().alignment(), a.memo);
    }

    // Switching the preview off also disables its button and hides the view, and switching it on
    // again has to undo both.
    CheckBoxSvgVorschau_MTUE(*p)->setChecked(false);
    EXPECT_FALSE(s.SvgVorschau);
    EXPECT_FALSE(ButtonUebertragen_MTUE(*p)->isEnabled());
    EXPECT_TRUE(f.preview().widget()->isHidden());
    CheckBoxSvgVorschau_MTUE(*p)->setChecked(true);
    EXPECT_TRUE(ButtonUebertragen_MTUE(*p)->isEnabled());
    EXPECT_FALSE(f.preview().widget()->isHidden());

    // The direct call and the button toggle the same state, so the width goes from 132 to 20 and
    // back to 132.
    LayoutRechtsEinAusblenden_MTUE(*p);
    EXPECT_EQ(LayoutRechts_MTUE(*p)->width(), 20);
    ButtonRechtsAusblenden_MTUE(*p)->click();
    EXPECT_EQ(LayoutRechts_MTUE(*p)->width(), 132);
}

TEST(TransferPage, AutomaticOutlineWarnsOnEachChoice) {
    TransferFixture f;
    auto* p = f.page;
    // The box is disabled after the start, so the test enables it to act as a user could.
    PopupBoxWoerterOhneKuerzel_MTUE(*p)->setEnabled(true);
    // Choice 3 also moves the omission sign to entry 1, "[_]", and stores both values.
    PopupBoxWoerterOhneKuerzel_MTUE(*p)->setCurrentIndex(3);
    EXPECT_EQ(PopupBoxAuslassungsZeichen_MTUE(*p)->currentIndex(), 1);
    EXPECT_EQ(f.w->transferSettings().EllipsisStyle, 1);
    EXPECT_EQ(f.w->transferSettings().WordsWithoutOutlineMode, 3);
    // Choosing the current entry again would emit no change signal, so the test leaves 3 before it
    // returns. The choices in between add no warning, which keeps the total at two.
    PopupBoxWoerterOhneKuerzel_MTUE(*p)->setCurrentIndex(1);
    PopupBoxAuslassungsZeichen_MTUE(*p)->setCurrentIndex(2);
    PopupBoxWoerterOhneKuerzel_MTUE(*p)->setCurrentIndex(3);
    EXPECT_EQ(f.dialogs.dialogTexts(),
              (QStringList{transfer::TextAutomatischesStenogrammWarnung, transfer::TextAutomatischesStenogrammWarnung}));
    EXPECT_EQ(f.dialogs.events(QStringLiteral("warning")).size(), 2u);
    EXPECT_TRUE(f.dialogs.dialogTexts()[0].contains(QStringLiteral("\"erraten\"")));
}

TEST(TransferPage, LinesFieldRules) {
    TransferFixture f;
    auto* p = f.page;
    auto* edit = EditZoomZeilen_MTUE(*p);
    struct Case {
        QString typed;
        QString textAfter;
        QStringList dialogs;
    };
    const QString info = transfer::TextZeilenanzahlUngueltig;
    // The rows run in sequence on one field. Clearing it puts back "1". Typing "1000" passes
    // through 1, 10 and 100, which are allowed, and is reported at the fourth key. A refused
    // number stays in the field. The last row leaves 25 for the check with letters below.
    const Case cases[] = {
        {QString(), QStringLiteral("1"), {}},
        {QStringLiteral("999"), QStringLiteral("999"), {}},
        {QStringLiteral("1000"), QStringLiteral("1000"), {info}},
        {QStringLiteral("0"), QStringLiteral("0"), {info}},
        {QStringLiteral("25"), QStringLiteral("25"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Forgets the dialogs of the row before, so that each row is compared only with its own.
        f.dialogs.clear();
        // With the old text selected, the first key replaces it instead of adding to it.
        edit->selectAll();
        if (c.typed.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(edit, c.typed);
        EXPECT_EQ(edit->text(), c.textAfter);
        // mid(0, 1) gives the first dialog, or an empty list if there was none, so a repeated
        // message does not fail the row.
        EXPECT_EQ(f.dialogs.dialogTexts().mid(0, 1), c.dialogs);
        if (!c.dialogs.isEmpty()) {
            // A refused number is left selected, so that the next key overwrites it.
            EXPECT_EQ(edit->selectedText(), edit->text());
        }
    }
    // Letters never get in; entering the field chooses "Zeilen".
    QTest::keyClicks(edit, QStringLiteral("ab"));
    EXPECT_EQ(edit->text(), QStringLiteral("25"));
    EXPECT_TRUE(RadioButtonZoomZeilen_MTUE(*p)->isChecked());
    // Moves the choice away first, or the last check would pass without the event.
    RadioButtonZoom1_MTUE(*p)->setChecked(true);
    QFocusEvent in(QEvent::FocusIn);
    // Sent straight to the field, so the result does not depend on which widget has the focus.
    QApplication::sendEvent(edit, &in);
    EXPECT_TRUE(RadioButtonZoomZeilen_MTUE(*p)->isChecked());
}

TEST(TransferPage, PreviewButtonWritesTheSvgAndShowsIt) {
    TransferFixture f;
    auto* p = f.page;
    MemoKurztext_MTUE(*p)->setPlainText(QStringLiteral("Das Haus"));
    RadioButtonZoom1_MTUE(*p)->setChecked(true);
    // Hidden beforehand, so the later check proves that the run made the view visible again.
    f.preview().widget()->hide();
    const int reloads = f.preview().reloads();
    ButtonUebertragen_MTUE(*p)->click();
    // This only says that the run has begun. The next wait covers its end and the timer of the
    // page, which must have stopped before the page is done with the run.
    QW_WAIT_FOR((f.transfer->runs.load()) == (1));
    QW_WAIT_FOR(f.w->tasks().transfer().isFinished() && !TimerWortSuchenFremdaufruf(*p)->isActive());
    // A start from a button forgets the answers given in earlier runs.
    EXPECT_EQ(f.transfer->answersCleared, 1);
    // The run fetches the text from the page itself, so this shows that it saw what the memo held
    // at the click.
    EXPECT_EQ(f.transfer->memoSeen, QStringLiteral("Das Haus"));
    EXPECT_EQ(f.w->transferSettings().TransferZoomLevel, 1);
    // The preview button requests no output file, unlike the PDF button further down.
    EXPECT_FALSE(f.w->transferSettings().OutputSvg || f.w->transferSettings().OutputPdf);
    QFile svg(f.folder() + QStringLiteral("Stenografie_TextZuSVG.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    // The preview written at the start has no path element, so this must be the file of the run.
    EXPECT_TRUE(svg.readAll().contains("<path"));
    EXPECT_EQ(f.w->CurrentPanel(), f.w->page(Page::Transfer));
    EXPECT_FALSE(f.preview().widget()->isHidden());
    // One more reload is enough; the exact number is left open.
    EXPECT_GT(f.preview().reloads(), reloads);
    EXPECT_TRUE(PanelProgress(*f.w)->isHidden());
    EXPECT_EQ(f.wordSearchRequests, 0);

    ButtonPDF_MTUE(*f.w->transferPage())->click();
    QW_WAIT_FOR((f.transfer->runs.load()) == (2));
    QW_WAIT_FOR(f.w->tasks().transfer().isFinished() && !TimerWortSuchenFremdaufruf(*p)->isActive());
    EXPECT_TRUE(f.w->transferSettings().OutputPdf);
}

TEST(TransferPage, AQuestionOfTheRunAsksForTheWordSearchPage) {
    TransferFixture f;
    // Plays a run that meets an unknown word: it sets handOver, asks itself to stop and returns.
    // The body is set on the fake directly because the window already holds it.
    f.transfer->body = [](FakeTransfer& t) {
        t.handOver = true;
        t.parts.abort = true;
    };
    ButtonSVG_MTUE(*f.page)->click();
    // The request follows the end of the run with a delay, so it is waited for rather than checked
    // at once.
    QW_WAIT_FOR((f.wordSearchRequests) == (1));
    // Both ways to other pages are locked while the question is open.
    EXPECT_FALSE(ButtonHauptmenue(*f.w)->isEnabled());
    EXPECT_FALSE(MultiViewKlappmenue(*f.w)->isEnabled());
    EXPECT_TRUE(f.w->transferSettings().OutputSvg);
    EXPECT_EQ(f.transfer->answersCleared, 1);

    // The word search's answer is stored and the run starts again, without
    // forgetting the answers or touching the output request.
    f.transfer->body = nullptr;
    f.w->questions().ButtonAuswahlKurztextClick(QStringLiteral("h aus"), true);
    QW_WAIT_FOR((f.transfer->runs.load()) == (2));
    QW_WAIT_FOR(f.w->tasks().transfer().isFinished() && !TimerWortSuchenFremdaufruf(*f.page)->isActive());
    // The true passed with the answer arrives at the run as the flag behind "(merken)".
    EXPECT_EQ(f.transfer->answers, QStringList{QStringLiteral("h aus (merken)")});
    // Still 1 after the restart: a run that had lost the answer would meet the same question
    // again.
    EXPECT_EQ(f.transfer->answersCleared, 1);
    EXPECT_TRUE(f.w->transferSettings().OutputSvg);
    EXPECT_FALSE(f.transfer->HandOverMode());
    EXPECT_TRUE(ButtonHauptmenue(*f.w)->isEnabled());
    EXPECT_TRUE(MultiViewKlappmenue(*f.w)->isEnabled());
    EXPECT_EQ(RectangleHeaderHintergrund(*f.w)->fillColor(), shell::HeaderBlueLight);
    EXPECT_EQ(f.w->CurrentPanel(), f.w->page(Page::Transfer));
    // The second run raised no question, so no further request was made.
    EXPECT_EQ(f.wordSearchRequests, 1);

    // Without a pending question there is nothing to answer.
    f.w->questions().ButtonAuswahlKurztextClick(QStringLiteral("h aus"), false);
    // Both counts stay as they were: an answer without a question is neither stored nor a reason
    // to start a run.
    EXPECT_EQ(f.transfer->runs.load(), 2);
    EXPECT_EQ(f.transfer->answers.size(), 1);
}

TEST(TransferPage, CancellingAQuestionGoesBackWithoutARun) {
    TransferFixture f;
    f.transfer->body = [](FakeTransfer& t) {
        t.handOver = true;
        t.parts.abort = true;
    };
    ButtonPDF_MTUE(*f.page)->click();
    QW_WAIT_FOR((f.wordSearchRequests) == (1));
    // The hook of the fixture only counts the request, so the test opens the page itself before it
    // cancels.
    f.w->PanelWortSuchenZeigen();
    f.w->questions().MaskeWortSuchen_FremdaufrufBeenden(false);
    // Gives a run started by mistake time to show up, as there is no signal to wait for when
    // nothing should happen.
    QTest::qWait(100);
    EXPECT_EQ(f.transfer->runs.load(), 1);
    EXPECT_TRUE(f.transfer->answers.isEmpty());
    EXPECT_FALSE(f.transfer->HandOverMode());
    EXPECT_TRUE(ButtonHauptmenue(*f.w)->isEnabled());
    EXPECT_EQ(f.w->CurrentPanel(), f.w->page(Page::Transfer));
}

// The word-search page in a hand-over shows the question and offers its
// cancel button as the way back.
TEST(TransferPage, TheWordSearchPageShowsTheQuestionAndItsCancelEndsIt) {
    TransferFixture f;
    // Filled in before the click, so the question is complete when the word search page shows it.
    f.transfer->frage.suchfeld = QStringLiteral("Xa");
    f.transfer->frage.links = QStringLiteral("Das alte Haus ...");
    f.transfer->frage.rechts = QStringLiteral("... am See");
    f.transfer->frage.titel = QStringLiteral("Unbekanntes Wort...");
    // One header colour for each theme. The window runs in the light theme here, so farbeHell is
    // the colour expected below.
    f.transfer->frage.farbeHell = 0xFFD9534F;
    f.transfer->frage.farbeDunkel = 0xFFB44442;
    f.transfer->body = [](FakeTransfer& t) {
        t.handOver = true;
        t.parts.abort = true;
    };
    ButtonPDF_MTUE(*f.page)->click();
    QW_WAIT_FOR((f.wordSearchRequests) == (1));
    f.w->PanelWortSuchenZeigen();
    EXPECT_TRUE(GridPanelLayoutWoerterLinksRechts(*f.w)->isVisible());
    EXPECT_EQ(LabelWoerterLinks(*f.w)->text(), QStringLiteral("Das alte Haus ..."));
    EXPECT_EQ(LabelWoerterRechts(*f.w)->text(), QStringLiteral("... am See"));
    EXPECT_EQ(ComboEditSuchfeld(*f.w)->text(), QStringLiteral("Xa"));
    // The question supplies the search text, and the user cannot change it while the hand-over
    // lasts.
    EXPECT_FALSE(ComboEditSuchfeld(*f.w)->isEnabled());
    EXPECT_EQ(LabelTitelzeile(*f.w)->text(), QStringLiteral("Unbekanntes Wort..."));
    EXPECT_EQ(RectangleHeaderHintergrund(*f.w)->fillColor(), 0xFFD9534Fu);
    EXPECT_FALSE(ButtonHauptmenue(*f.w)->isEnabled());

    ButtonWortSuchenAbbruch(*f.w)->click();
    QTest::qWait(100);
    EXPECT_EQ(f.transfer->runs.load(), 1);
    // Cancelling leaves the flag that the run set; the next run clears it at its start.
    EXPECT_TRUE(f.transfer->parts.abort);
    EXPECT_FALSE(f.transfer->HandOverMode());
    EXPECT_TRUE(ButtonHauptmenue(*f.w)->isEnabled());
    EXPECT_EQ(RectangleHeaderHintergrund(*f.w)->fillColor(), 0xFF428BCAu);
    EXPECT_EQ(f.w->CurrentPanel(), f.w->page(Page::Transfer));

    // Outside a hand-over the page is the plain search page again.
    f.w->PanelWortSuchenZeigen();
    // Opening the page again shows that the cancel left nothing of the question behind.
    EXPECT_FALSE(GridPanelLayoutWoerterLinksRechts(*f.w)->isVisible());
    EXPECT_TRUE(ComboEditSuchfeld(*f.w)->isEnabled());
}

TEST(TransferPage, ASecondStartWhileOneRunsIsDropped) {
    TransferFixture f;
    // Declared after the fixture and so destroyed before it. The wait for the end of the run below
    // keeps the body from reading it after that.
    std::atomic<bool> release{false};
    f.transfer->body = [&](FakeTransfer&) {
        while (!release) QThread::msleep(2);
    };
    ButtonHTML_MTUE(*f.page)->click();
    // The first run must have begun before the second start, or there would be nothing to collide
    // with.
    QW_WAIT_FOR((f.transfer->runs.load()) == (1));
    // Both calls bypass the buttons, so it is the page itself that has to drop them while a run is
    // active, whatever state its widgets are in.
    startOutput(*f.page, transfer::TransferSettings::Ausgabe::Pdf, QStringLiteral("ButtonPDF_MTUEClick"));
    CacheLeeren(*f.page);
    release = true;
    QW_WAIT_FOR(f.w->tasks().transfer().isFinished() && !TimerWortSuchenFremdaufruf(*f.page)->isActive());
    EXPECT_EQ(f.transfer->runs.load(), 1);
    // The request of the first start still stands after the dropped one.
    EXPECT_TRUE(f.w->transferSettings().OutputHtml);
    // Both calls were dropped silently, without a message or a question.
    EXPECT_TRUE(f.dialogs.dialogTexts().isEmpty());
}

// The question and its numbers are the run's (see RealStore); the page
// hands the button to it.
TEST(TransferPage, CacheButtonAsksTheRun) {
    TransferFixture f;
    f.dialogs.answerYesNo(false);
    ButtonArbeitsCacheLeeren_MTUE(*f.page)->click();
    // The click returns only after the question is answered, so the counter can be read at once.
    EXPECT_EQ(f.transfer->cacheResets, 0);
    f.dialogs.answerYesNo(true);
    ButtonArbeitsCacheLeeren_MTUE(*f.page)->click();
    EXPECT_EQ(f.transfer->cacheResets, 1);
    // One question for each click: an earlier answer is not reused.
    EXPECT_EQ(f.dialogs.events(QStringLiteral("askYesNo")).size(), 2u);
}

TEST(TransferPage, FileButtonsLoadReloadAndForget) {
    TransferFixture f;
    auto* p = f.page;
    // The ending is in capitals to show that such a file is accepted.
    const QString file = f.folder() + QStringLiteral("brief.TXT");
    {
        // The inner block closes the file, so its bytes are on disk before the page reads it.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("Erste Zeile\nzweite Zeile");
    }
    f.dialogs.answerOpenFile(file);
    CornerButtonLangText_MTUE(*p)->click();
    // The memo ends with a line break that the file does not have: two lines without a final break
    // come back with one.
    EXPECT_EQ(MemoKurztext_MTUE(*p)->toPlainText(), QStringLiteral("Erste Zeile\nzweite Zeile\n"));
    EXPECT_TRUE(CornerButtonLangText_MTUE(*p)->isChecked());
    EXPECT_FALSE(CornerButtonKurzText_MTUE(*p)->isChecked());
    EXPECT_TRUE(CornerButtonLangTextReload(*p)->isEnabled());
    {
        QFile out(file);
        // Opening with WriteOnly empties the file first, so "Neu" is then its whole content.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("Neu");
    }
    // Reads the remembered file again without asking for a name, as the number of open dialogs at
    // the end confirms.
    CornerButtonLangTextReload(*p)->click();
    EXPECT_EQ(MemoKurztext_MTUE(*p)->toPlainText(), QStringLiteral("Neu\n"));
    CornerButtonKurzText_MTUE(*p)->click();
    EXPECT_TRUE(MemoKurztext_MTUE(*p)->toPlainText().isEmpty());
    EXPECT_TRUE(CornerButtonKurzText_MTUE(*p)->isChecked());
    // Going back to typed text also forgets the file, which leaves nothing to reload.
    EXPECT_FALSE(CornerButtonLangTextReload(*p)->isEnabled());

    const QString doc = f.folder() + QStringLiteral("brief.doc");
    // The file is created so that the refusal comes from its ending and not from a missing file.
    QFile(doc).open(QIODevice::WriteOnly);
    f.dialogs.answerOpenFile(doc);
    CornerButtonLangText_MTUE(*p)->click();
    EXPECT_EQ(f.dialogs.dialogTexts().last(), QStringLiteral("Es können nur .QW- oder .TXT-Datei geladen werden."));
    // A refused file is not remembered for a reload.
    EXPECT_FALSE(CornerButtonLangTextReload(*p)->isEnabled());
    const auto opens = f.dialogs.events(QStringLiteral("openFile"));
    // One dialog for the text file and one for the .doc file; the reload needed none.
    ASSERT_EQ(opens.size(), 2u);
}

TEST(TransferPage, HelpButtonsOpenLocalOrOnlinePages) {
    // The plain fixture is used because the settings have to be on disk before the start, and
    // TransferFixture starts the window in its constructor.
    ShellFixture f;
    const QString manual = f.folder() + QStringLiteral("manual/");
    ASSERT_TRUE(QDir().mkpath(manual + QStringLiteral("handbuch")));
    // Only this page exists locally, and being there is enough. The page on file formats is
    // missing, which sends the second button to the server.
    QFile(manual + QStringLiteral("handbuch/steuerzeichen.htm")).open(QIODevice::WriteOnly);
    // Offline names an index page, but the help pages are looked up from its folder:
    // manual/index.htm leads to manual/handbuch/steuerzeichen.htm. The index page itself is not
    // created here.
    f.writeSettings(QStringLiteral("[Handbuch]\r\nOffline=\"%1index.htm\"\r\n").arg(manual).toUtf8());
    auto w = f.start();
    w->PanelTextUebertragenZeigen();
    ButtonHilfeKuerzelListe_MTUE(*w->transferPage())->click();
    ButtonHilfeDateiFormate_MTUE(*w->transferPage())->click();
    const auto opened = f.dialogs.events(QStringLiteral("openWithDesktop"));
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].text, manual + QStringLiteral("handbuch/steuerzeichen.htm"));
    EXPECT_EQ(opened[1].text, transfer::HandbuchServer + QStringLiteral("handbuch/ausgabeformat.htm"));
}
