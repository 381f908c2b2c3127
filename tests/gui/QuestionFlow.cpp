// The transfer's questions answered through the word-search page, with real
// clicks and keys: every question with the proposed code until the preview
// is drawn (each word with the outline of its answer), a word the text holds
// twice asked once, and a question cancelled by Esc and by the cancel button.

#include "GuiDriver.h"
#include "common/GermanText.h"
#include "shell/Icons.h"
#include "shell/ProgressOverlay.h"
#include "shell/TransferPage.h"
#include "shell/WordSearchPage.h"
#include "store/DataStore.h"
#include "support/DrawnOutlines.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QToolButton>

using namespace qw::test;

#include <cstdio>
#include <functional>

namespace {

using qw::gui::Session;
using qw::gui::XInput;
using qw::gui::waitUntil;

bool questionShown(Session& s) {
    auto* page = s.window->wordSearchPage();
    return s.window->CurrentPanel() == page && s.window->transferRunner()->HandOverMode() &&
           s.window->tasks().transfer().isFinished() && page->isVisible();
}

bool runEnded(Session& s) { return s.window->tasks().transfer().isFinished(); }

// Pastes the text into the empty transfer memo and presses "Vorschau".
bool startPreview(Session& s, XInput& x, const QString& text) {
    s.window->PanelTextUebertragenZeigen();
    auto* tp = s.window->transferPage();
    MemoKurztext_MTUE(*tp)->clear();
    QApplication::clipboard()->setText(text);
    waitUntil([&] { return QApplication::clipboard()->text() == text; }, 3000);
    if (!x.focus(s.window.get()) || !x.click(MemoKurztext_MTUE(*tp)) || !x.key(QStringLiteral("ctrl+v"))) return false;
    if (!waitUntil([&] { return MemoKurztext_MTUE(*tp)->toPlainText() == text; }, 3000)) return false;
    return x.click(ButtonUebertragen_MTUE(*tp));
}

QString svgText(Session& s) {
    QFile f(s.window->transferPreviewPath());
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

bool ended(Session& s) {
    return runEnded(s) && s.window->CurrentPanel() == s.window->transferPage() &&
           !s.window->transferRunner()->HandOverMode() && !PanelHintergrund(*s.window)->isVisible();
}

// Answers every question of the run by a click on "Auswählen", with what
// the page offers; the words asked, in order, and the code each got.
// atQuestion is called at each question before the click.
void answerAll(Session& s, XInput& x, QStringList& asked, QHash<QString, QString>& answered,
               const std::function<void(const QString& word, int round)>& atQuestion = {}) {
    auto* page = s.window->wordSearchPage();
    for (int round = 0; round < 40; ++round) {
        // The run either stops at a question or ends with the drawing.
        ASSERT_TRUE(waitUntil([&] { return questionShown(s) || ended(s); }, 60000))
            << "neither a question nor the end of the run";
        if (!questionShown(s)) return;
        const QString word = ComboEditSuchfeld(*page)->text();
        ASSERT_FALSE(asked.contains(word) && word == asked.last()) << "asked twice in a row for " << qPrintable(word);
        asked << word;
        answered[word] = qw::text::trimBlanks(EditStenokuerzel(*page)->text());
        std::printf("question %d: %s [%s] header %s, proposal \"%s\"\n", round + 1, qPrintable(word),
                    qPrintable(LabelTitelzeile(*s.window)->text()),
                    qPrintable(QString::number(RectangleHeaderHintergrund(*s.window)->fillColor(), 16)),
                    qPrintable(answered[word]));
        ASSERT_FALSE(ButtonHauptmenue(*s.window)->isEnabled()) << "the main-menu button stays usable during a question";
        ASSERT_TRUE(GridPanelLayoutWoerterLinksRechts(*page)->isVisible()) << "no context shown for " << qPrintable(word);
        if (atQuestion) {
            atQuestion(word, round);
            if (::testing::Test::HasFatalFailure()) return;
        }
        ASSERT_TRUE(ButtonAuswahlKurztext(*page)->isVisible() && ButtonAuswahlKurztext(*page)->isEnabled())
            << "no choose button for " << qPrintable(word);
        // A new point each time: the pointer has to move for the click to be sent.
        const QRect r = ButtonAuswahlKurztext(*page)->rect();
        const QPoint at = r.center() + QPoint(round % 2 == 0 ? -3 : 3, 0);
        ASSERT_TRUE(x.click(ButtonAuswahlKurztext(*page), at)) << "click failed: " << qPrintable(x.lastError());
        ASSERT_TRUE(waitUntil([&] { return !questionShown(s) || ComboEditSuchfeld(*page)->text() != word; }, 20000))
            << "the answer did not end the question for " << qPrintable(word);
    }
    FAIL() << "still asking after 40 answers";
}

// Each token of the text drawn with the outline of its word's answer (and
// the sign joined to it), as often as the text holds it, and with no other.
void drawnAsAnswered(Session& s, const QString& text, const QHash<QString, QString>& answered) {
    const QString svg = svgText(s);
    const QHash<QString, QString> signs{{QStringLiteral(","), QStringLiteral("&beistrich")},
                                        {QStringLiteral("."), QStringLiteral("&punkt")}};
    const auto& characters = s.window->store()->dataStore()->characterDefinitions();
    for (auto it = answered.cbegin(); it != answered.cend(); ++it) {
        const QStringList tokens = text.split(QLatin1Char(' '));
        QHash<QString, int> count;
        for (const QString& t : tokens)
            if (t == it.key() || (t.size() == it.key().size() + 1 && t.startsWith(it.key()) && signs.contains(t.right(1))))
                ++count[t];
        for (auto c = count.cbegin(); c != count.cend(); ++c) {
            const QString code = c.key() == it.key() ? it.value() : it.value() + QStringLiteral("(#)") + signs[c.key().right(1)];
            const QString expected = qw::test::outlinePaths(characters, code);
            ASSERT_FALSE(expected.isEmpty()) << "the answered code cannot be drawn: " << qPrintable(code);
            const QHash<QString, int> drawn = qw::test::drawnOutlines(svg, c.key());
            int all = 0;
            for (int n : drawn) all += n;
            EXPECT_TRUE(drawn.value(expected) == c.value() && all == c.value())
                << "not drawn with its answer: "
                << qPrintable(QStringLiteral("%1 as [%2]: %3 of %4 placed, %5 outlines")
                                  .arg(c.key(), code)
                                  .arg(drawn.value(expected))
                                  .arg(c.value())
                                  .arg(drawn.size()));
        }
    }
}

// Pixels of ink in a browser of the window, as the X server shows it
// (darker than its grey base line).
int inkIn(Session& s, QWidget* browser) {
    const QImage shot = s.window->screen()->grabWindow(s.window->winId()).toImage();
    const QRect r(browser->mapTo(s.window.get(), QPoint(0, 0)), browser->size());
    int ink = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(shot.pixel(x, y)) < 160) ++ink;
    return ink;
}

int previewInk(Session& s) { return inkIn(s, WebBrowserStenogramm(*s.window)->widget()); }

// The word preview's ink once it stands still.
int settledPreviewInk(Session& s) { return qw::test::waitSettled<int>([&] { return previewInk(s); }, 5000); }

} // namespace

TEST(Gui, QuestionFlow) {
    // The sentence's words are unknown to the hand-written dictionary.
    qw::gui::ProgramFolder folder(qw::test::MainDictionary::HandWrittenOnly);
    ASSERT_TRUE(folder.valid()) << "no program folder";
    Session s(folder.path());
    ASSERT_TRUE(s.started) << "start-up load did not finish";
    XInput x;
    const QString sentence = QStringLiteral(
        "Die Sitzung des Ausschusses wurde gestern nach langer Beratung vertagt, weil wichtige Unterlagen fehlten.");
    ASSERT_TRUE(startPreview(s, x, sentence)) << "could not paste and start: " << qPrintable(x.lastError());

    QStringList asked;
    QHash<QString, QString> answered;
    const auto firstShot = [&](const QString&, int round) {
        if (round == 0) {
            ASSERT_TRUE(qw::gui::screenshot(s.window.get(), qw::gui::shot(QStringLiteral("question_page.png"))))
                << "no screenshot of the question";
        }
    };
    ASSERT_NO_FATAL_FAILURE(answerAll(s, x, asked, answered, firstShot));
    ASSERT_FALSE(asked.isEmpty()) << "the run asked nothing";
    ASSERT_NO_FATAL_FAILURE(drawnAsAnswered(s, sentence, answered));
    QWidget* preview = transferPreview(*s.window->transferPage()).widget();
    ASSERT_TRUE(preview->isVisible()) << "the preview browser is hidden";
    // The screenshot once the browser shows the drawing.
    waitUntil([&] { return inkIn(s, preview) > 100; }, 10000);
    EXPECT_TRUE(qw::gui::screenshot(s.window.get(), qw::gui::shot(QStringLiteral("question_flow_preview.png"))))
        << "no screenshot of the preview";
    for (const QString& t : s.dialogs.dialogTexts()) std::printf("dialog: %s\n", qPrintable(t.left(200)));
    std::printf("%lld questions answered\n", static_cast<long long>(asked.size()));
}

TEST(Gui, QuestionRepeatedWord) {
    // The sentence's words are unknown to the hand-written dictionary.
    qw::gui::ProgramFolder folder(qw::test::MainDictionary::HandWrittenOnly);
    ASSERT_TRUE(folder.valid()) << "no program folder";
    Session s(folder.path());
    ASSERT_TRUE(s.started) << "start-up load did not finish";
    XInput x;
    auto* page = s.window->wordSearchPage();

    // The ink of the placeholder: a word whose proposal cannot be drawn.
    s.window->PanelWortSuchenZeigen();
    ASSERT_TRUE(x.focus(s.window.get()) && x.click(ComboEditSuchfeld(*page)) && x.type(QStringLiteral("Qqq")) &&
                x.key(QStringLiteral("Return")))
        << "input failed: " << qPrintable(x.lastError());
    ASSERT_TRUE(waitUntil([&] { return EditStenokuerzel(*page)->text() == QStringLiteral("qqq"); }, 5000))
        << "no proposal for Qqq: " << qPrintable(EditStenokuerzel(*page)->text());
    ASSERT_TRUE(s.dialogs.dialogTexts().isEmpty())
        << "a message for a proposal not asked to be checked: " << qPrintable(s.dialogs.dialogTexts().join(QStringLiteral(" | ")));
    const int placeholder = settledPreviewInk(s);
    EXPECT_TRUE(qw::gui::screenshot(s.window.get(), qw::gui::shot(QStringLiteral("repeated_word_placeholder.png"))))
        << "no screenshot";
    // A compound of headwords has no rows either: its proposal is drawn at once.
    ASSERT_TRUE(x.click(ComboEditSuchfeld(*page), ComboEditSuchfeld(*page)->rect().center() + QPoint(20, 0)) &&
                x.key(QStringLiteral("ctrl+a")) && x.type(QStringLiteral("undaber")) && x.key(QStringLiteral("Return")))
        << "input failed: " << qPrintable(x.lastError());
    int compoundInk = 0;
    ASSERT_TRUE(waitUntil([&] { return (compoundInk = previewInk(s)) > 3 * placeholder + 20; }, 8000))
        << "the compound's proposal is not drawn: ink " << compoundInk;
    EXPECT_TRUE(qw::gui::screenshot(s.window.get(), qw::gui::shot(QStringLiteral("repeated_word_compound.png"))))
        << "no screenshot";

    const QString sentence = QStringLiteral("Der Kwakkelbaer kam, und der Kwakkelbaer ging.");
    const QString word = QStringLiteral("Kwakkelbaer");
    ASSERT_TRUE(startPreview(s, x, sentence)) << "could not paste and start: " << qPrintable(x.lastError());
    QStringList asked;
    QHash<QString, QString> answered;
    int proposalInk = 0;
    // At the question the preview shows the proposal's outline at once.
    const auto atQuestion = [&](const QString& askedWord, int) {
        if (askedWord != word) return;
        ASSERT_FALSE(CheckBoxAuswahlMerken(*page)->isVisible()) << "an unknown word offers to remember its answer";
        ASSERT_TRUE(waitUntil([&] { return (proposalInk = previewInk(s)) > 3 * placeholder + 40; }, 8000))
            << "the proposal is not drawn: ink " << proposalInk << ", placeholder " << placeholder;
        EXPECT_TRUE(qw::gui::screenshot(s.window.get(), qw::gui::shot(QStringLiteral("repeated_word_question.png"))))
            << "no screenshot";
    };
    ASSERT_NO_FATAL_FAILURE(answerAll(s, x, asked, answered, atQuestion));
    ASSERT_EQ(asked.count(word), 1) << "the repeated word was not asked once: " << qPrintable(asked.join(QLatin1Char(' ')));
    ASSERT_NO_FATAL_FAILURE(drawnAsAnswered(s, sentence, answered));
    QWidget* preview = transferPreview(*s.window->transferPage()).widget();
    waitUntil([&] { return inkIn(s, preview) > 100; }, 10000);
    EXPECT_TRUE(qw::gui::screenshot(s.window.get(), qw::gui::shot(QStringLiteral("repeated_word_preview.png"))))
        << "no screenshot";

    // The next request at the level asks nothing.
    auto* tp = s.window->transferPage();
    ASSERT_TRUE(x.click(ButtonUebertragen_MTUE(*tp), ButtonUebertragen_MTUE(*tp)->rect().center() + QPoint(2, 1)))
        << "click failed: " << qPrintable(x.lastError());
    QStringList again;
    QHash<QString, QString> none;
    ASSERT_NO_FATAL_FAILURE(answerAll(s, x, again, none));
    EXPECT_TRUE(again.isEmpty()) << "asked again: " << qPrintable(again.join(QLatin1Char(' ')));
    ASSERT_NO_FATAL_FAILURE(drawnAsAnswered(s, sentence, answered));
    std::printf("placeholder ink %d, compound ink %d, proposal ink %d; %lld questions answered\n", placeholder,
                compoundInk, proposalInk, static_cast<long long>(asked.size()));
    for (const QString& t : s.dialogs.dialogTexts()) std::printf("dialog: %s\n", qPrintable(t.left(200)));
}

TEST(Gui, QuestionCancel) {
    // The sentence's words are unknown to the hand-written dictionary.
    qw::gui::ProgramFolder folder(qw::test::MainDictionary::HandWrittenOnly);
    ASSERT_TRUE(folder.valid()) << "no program folder";
    Session s(folder.path());
    ASSERT_TRUE(s.started) << "start-up load did not finish";
    XInput x;
    auto* page = s.window->wordSearchPage();
    const QString text = QStringLiteral("Die Sitzung wurde vertagt.");
    auto endedWithoutRun = [&] {
        return waitUntil([&] { return s.window->CurrentPanel() == s.window->transferPage(); }, 5000) &&
               !s.window->transferRunner()->HandOverMode() && runEnded(s) && ButtonHauptmenue(*s.window)->isEnabled() &&
               RectangleHeaderHintergrund(*s.window)->fillColor() == qw::shell::HeaderBlueLight;
    };
    // No run starts within a second.
    auto noNewRun = [&] {
        return !waitUntil([&] { return !runEnded(s) || s.window->transferRunner()->HandOverMode(); }, 1000);
    };

    // Esc, sent to the window through the X server.
    ASSERT_TRUE(startPreview(s, x, text)) << "could not paste and start: " << qPrintable(x.lastError());
    ASSERT_TRUE(waitUntil([&] { return questionShown(s); }, 60000)) << "no question";
    // The theme button during the question: the header keeps its meaning in the dark twin colour.
    const QRect theme = ButtonSylesAuswahl(*s.window)->rect();
    ASSERT_TRUE(x.click(ButtonSylesAuswahl(*s.window))) << "click failed: " << qPrintable(x.lastError());
    ASSERT_TRUE(waitUntil([&] { return RectangleHeaderHintergrund(*s.window)->fillColor() == 0xFFB44442u; }, 3000))
        << "the dark header is not the question's twin colour: "
        << qPrintable(QString::number(RectangleHeaderHintergrund(*s.window)->fillColor(), 16));
    // The word preview shows the dark theme's page (its background is grey, not white).
    auto previewPixel = [&] {
        QWidget* browser = WebBrowserStenogramm(*page)->widget();
        const QPoint at = browser->mapTo(s.window.get(), QPoint(20, browser->height() - 20));
        const QImage shot = s.window->screen()->grabWindow(s.window->winId()).toImage();
        return shot.pixelColor(at).rgb() & 0xFFFFFFu;
    };
    ASSERT_TRUE(waitUntil([&] { return previewPixel() == 0x4D4D4Du; }, 5000))
        << "the word preview is not the dark page: " << qPrintable(QString::number(previewPixel(), 16));
    EXPECT_TRUE(qw::gui::screenshot(s.window.get(), qw::gui::shot(QStringLiteral("question_cancel_dark.png"))))
        << "no screenshot";
    ASSERT_TRUE(x.click(ButtonSylesAuswahl(*s.window), theme.center() + QPoint(2, 2))) << "click failed: " << qPrintable(x.lastError());
    ASSERT_TRUE(waitUntil([&] { return RectangleHeaderHintergrund(*s.window)->fillColor() == 0xFFD9534Fu; }, 3000))
        << "the light header is not the question's colour";
    EXPECT_TRUE(qw::gui::screenshot(s.window.get(), qw::gui::shot(QStringLiteral("question_cancel_asked.png"))))
        << "no screenshot";
    const QString before = svgText(s);
    ASSERT_TRUE(x.focus(s.window.get()) && x.key(QStringLiteral("Escape"))) << "key failed: " << qPrintable(x.lastError());
    ASSERT_TRUE(endedWithoutRun()) << "Esc did not end the question";
    EXPECT_TRUE(noNewRun()) << "a run started after Esc";
    EXPECT_EQ(svgText(s), before) << "the preview changed after Esc";

    // The cancel button, clicked.
    ASSERT_TRUE(startPreview(s, x, text)) << "could not start again: " << qPrintable(x.lastError());
    ASSERT_TRUE(waitUntil([&] { return questionShown(s); }, 60000)) << "no second question";
    ASSERT_TRUE(x.click(ButtonWortSuchenAbbruch(*page))) << "click failed: " << qPrintable(x.lastError());
    ASSERT_TRUE(endedWithoutRun()) << "the cancel button did not end the question";
    EXPECT_TRUE(noNewRun()) << "a run started after the cancel button";
    EXPECT_TRUE(qw::gui::screenshot(s.window.get(), qw::gui::shot(QStringLiteral("question_cancel_done.png"))))
        << "no screenshot";
}
