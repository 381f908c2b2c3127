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

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QToolButton>

#include <cstdio>
#include <functional>

namespace {

using qw::gui::Session;
using qw::gui::XInput;
using qw::gui::serve;
using qw::gui::waitFor;

int fail(const char* what, const QString& detail = {}) {
    std::fprintf(stderr, "%s%s%s\n", what, detail.isEmpty() ? "" : ": ", qPrintable(detail));
    return 1;
}

bool questionShown(Session& s) {
    auto* page = s.window->wordSearchPage();
    return s.window->CurrentPanel() == page && s.window->transferRunner()->HandOverMode() &&
           s.window->TransferTaskSlot.isFinished() && page->isVisible();
}

bool runEnded(Session& s) { return s.window->TransferTaskSlot.isFinished(); }

// Pastes the text into the empty transfer memo and presses "Vorschau".
bool startPreview(Session& s, XInput& x, const QString& text) {
    s.window->PanelTextUebertragenZeigen();
    auto* tp = s.window->transferPage();
    tp->MemoKurztext_MTUE->clear();
    QApplication::clipboard()->setText(text);
    serve(100);
    if (!x.focus(s.window.get()) || !x.click(tp->MemoKurztext_MTUE) || !x.key(QStringLiteral("ctrl+v"))) return false;
    if (!waitFor([&] { return tp->MemoKurztext_MTUE->toPlainText() == text; }, 3000)) return false;
    return x.click(tp->ButtonUebertragen_MTUE);
}

QString svgText(Session& s) {
    QFile f(s.window->transferPreviewPath());
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

bool ended(Session& s) {
    return runEnded(s) && s.window->CurrentPanel() == s.window->transferPage() &&
           !s.window->transferRunner()->HandOverMode() && !s.window->PanelHintergrund->isVisible();
}

// Answers every question of the run by a click on "Auswählen", with what
// the page offers; the words asked, in order, and the code each got.
// shot is called at each question before the click.
int answerAll(Session& s, XInput& x, QStringList& asked, QHash<QString, QString>& answered,
              const std::function<int(const QString& word, int round)>& shot = {}) {
    auto* page = s.window->wordSearchPage();
    for (int round = 0; round < 40; ++round) {
        // The run either stops at a question or ends with the drawing.
        if (!waitFor([&] { return questionShown(s) || ended(s); }, 60000)) return fail("neither a question nor the end of the run");
        if (!questionShown(s)) return 0;
        serve(300);
        const QString word = page->ComboEditSuchfeld->text();
        if (asked.contains(word) && word == asked.last()) return fail("asked twice in a row for", word);
        asked << word;
        answered[word] = qw::text::trimBlanks(page->EditStenokuerzel->text());
        std::printf("question %d: %s [%s] header %s, proposal \"%s\"\n", round + 1, qPrintable(word),
                    qPrintable(s.window->LabelTitelzeile->text()),
                    qPrintable(QString::number(s.window->RectangleHeaderHintergrund->fillColor(), 16)),
                    qPrintable(answered[word]));
        if (s.window->ButtonHauptmenue->isEnabled()) return fail("the main-menu button stays usable during a question");
        if (!page->GridPanelLayoutWoerterLinksRechts->isVisible()) return fail("no context shown for", word);
        if (shot)
            if (const int failed = shot(word, round)) return failed;
        if (!page->ButtonAuswahlKurztext->isVisible() || !page->ButtonAuswahlKurztext->isEnabled())
            return fail("no choose button for", word);
        // A new point each time: the pointer has to move for the click to be sent.
        const QRect r = page->ButtonAuswahlKurztext->rect();
        const QPoint at = r.center() + QPoint(round % 2 == 0 ? -3 : 3, 0);
        if (!x.click(page->ButtonAuswahlKurztext, at)) return fail("click failed", x.lastError());
        if (!waitFor([&] { return !questionShown(s) || page->ComboEditSuchfeld->text() != word; }, 20000))
            return fail("the answer did not end the question for", word);
    }
    return fail("still asking after 40 answers");
}

// Each token of the text drawn with the outline of its word's answer (and
// the sign joined to it), as often as the text holds it, and with no other.
int drawnAsAnswered(Session& s, const QString& text, const QHash<QString, QString>& answered) {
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
            if (expected.isEmpty()) return fail("the answered code cannot be drawn", code);
            const QHash<QString, int> drawn = qw::test::drawnOutlines(svg, c.key());
            int all = 0;
            for (int n : drawn) all += n;
            if (drawn.value(expected) != c.value() || all != c.value())
                return fail("not drawn with its answer", QStringLiteral("%1 as [%2]: %3 of %4 placed, %5 outlines")
                                                              .arg(c.key(), code)
                                                              .arg(drawn.value(expected))
                                                              .arg(c.value())
                                                              .arg(drawn.size()));
        }
    }
    return 0;
}

// Pixels of ink in the word preview, as the X server shows it (darker than
// its grey base line).
int previewInk(Session& s) {
    QWidget* browser = s.window->wordSearchPage()->preview().widget();
    const QImage shot = s.window->screen()->grabWindow(s.window->winId()).toImage();
    const QRect r(browser->mapTo(s.window.get(), QPoint(0, 0)), browser->size());
    int ink = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(shot.pixel(x, y)) < 160) ++ink;
    return ink;
}

} // namespace

QW_GUI_SCENARIO(question_flow) {
    // The sentence's words are unknown to the hand-written dictionary.
    qw::gui::ProgramFolder folder(qw::test::MainDictionary::HandWrittenOnly);
    if (!folder.valid()) return fail("no program folder");
    Session s(folder.path());
    if (!s.started) return fail("start-up load did not finish");
    XInput x;
    const QString sentence = QStringLiteral(
        "Die Sitzung des Ausschusses wurde gestern nach langer Beratung vertagt, weil wichtige Unterlagen fehlten.");
    if (!startPreview(s, x, sentence)) return fail("could not paste and start", x.lastError());

    QStringList asked;
    QHash<QString, QString> answered;
    const auto firstShot = [&](const QString&, int round) {
        if (round == 0 && !qw::gui::screenshot(s.window.get(), out + QStringLiteral("/question_page.png")))
            return fail("no screenshot of the question");
        return 0;
    };
    if (const int failed = answerAll(s, x, asked, answered, firstShot)) return failed;
    if (asked.isEmpty()) return fail("the run asked nothing");
    if (const int failed = drawnAsAnswered(s, sentence, answered)) return failed;
    if (!s.window->transferPage()->preview().widget()->isVisible()) return fail("the preview browser is hidden");
    serve(1500);
    if (!qw::gui::screenshot(s.window.get(), out + QStringLiteral("/question_flow_preview.png")))
        return fail("no screenshot of the preview");
    for (const QString& t : s.dialogs.dialogTexts()) std::printf("dialog: %s\n", qPrintable(t.left(200)));
    std::printf("%lld questions answered\n", static_cast<long long>(asked.size()));
    return 0;
}

QW_GUI_SCENARIO(question_repeated_word) {
    // The sentence's words are unknown to the hand-written dictionary.
    qw::gui::ProgramFolder folder(qw::test::MainDictionary::HandWrittenOnly);
    if (!folder.valid()) return fail("no program folder");
    Session s(folder.path());
    if (!s.started) return fail("start-up load did not finish");
    XInput x;
    auto* page = s.window->wordSearchPage();

    // The ink of the placeholder: a word whose proposal cannot be drawn.
    s.window->PanelWortSuchenZeigen();
    if (!x.focus(s.window.get()) || !x.click(page->ComboEditSuchfeld) || !x.type(QStringLiteral("Qqq")) ||
        !x.key(QStringLiteral("Return")))
        return fail("input failed", x.lastError());
    if (!waitFor([&] { return page->EditStenokuerzel->text() == QStringLiteral("qqq"); }, 5000))
        return fail("no proposal for Qqq", page->EditStenokuerzel->text());
    if (!s.dialogs.dialogTexts().isEmpty()) return fail("a message for a proposal not asked to be checked", s.dialogs.dialogTexts().join(QStringLiteral(" | ")));
    serve(1500);
    const int placeholder = previewInk(s);
    if (!qw::gui::screenshot(s.window.get(), out + QStringLiteral("/repeated_word_placeholder.png"))) return fail("no screenshot");
    // A compound of headwords has no rows either: its proposal is drawn at once.
    if (!x.click(page->ComboEditSuchfeld, page->ComboEditSuchfeld->rect().center() + QPoint(20, 0)) ||
        !x.key(QStringLiteral("ctrl+a")) || !x.type(QStringLiteral("undaber")) || !x.key(QStringLiteral("Return")))
        return fail("input failed", x.lastError());
    int compoundInk = 0;
    if (!waitFor([&] { return (compoundInk = previewInk(s)) > 3 * placeholder + 20; }, 8000))
        return fail("the compound's proposal is not drawn", QStringLiteral("ink %1").arg(compoundInk));
    if (!qw::gui::screenshot(s.window.get(), out + QStringLiteral("/repeated_word_compound.png"))) return fail("no screenshot");

    const QString sentence = QStringLiteral("Der Kwakkelbaer kam, und der Kwakkelbaer ging.");
    const QString word = QStringLiteral("Kwakkelbaer");
    if (!startPreview(s, x, sentence)) return fail("could not paste and start", x.lastError());
    QStringList asked;
    QHash<QString, QString> answered;
    int proposalInk = 0;
    // At the question the preview shows the proposal's outline at once.
    const auto atQuestion = [&](const QString& asked, int) {
        if (asked != word) return 0;
        if (page->CheckBoxAuswahlMerken->isVisible()) return fail("an unknown word offers to remember its answer");
        if (!waitFor([&] { return (proposalInk = previewInk(s)) > 3 * placeholder + 40; }, 8000))
            return fail("the proposal is not drawn",
                        QStringLiteral("ink %1, placeholder %2").arg(proposalInk).arg(placeholder));
        if (!qw::gui::screenshot(s.window.get(), out + QStringLiteral("/repeated_word_question.png")))
            return fail("no screenshot");
        return 0;
    };
    if (const int failed = answerAll(s, x, asked, answered, atQuestion)) return failed;
    if (asked.count(word) != 1) return fail("the repeated word was not asked once", asked.join(QLatin1Char(' ')));
    if (const int failed = drawnAsAnswered(s, sentence, answered)) return failed;
    serve(1500);
    if (!qw::gui::screenshot(s.window.get(), out + QStringLiteral("/repeated_word_preview.png"))) return fail("no screenshot");

    // The next request at the level asks nothing.
    auto* tp = s.window->transferPage();
    if (!x.click(tp->ButtonUebertragen_MTUE, tp->ButtonUebertragen_MTUE->rect().center() + QPoint(2, 1)))
        return fail("click failed", x.lastError());
    QStringList again;
    QHash<QString, QString> none;
    if (const int failed = answerAll(s, x, again, none)) return failed;
    if (!again.isEmpty()) return fail("asked again", again.join(QLatin1Char(' ')));
    if (const int failed = drawnAsAnswered(s, sentence, answered)) return failed;
    std::printf("placeholder ink %d, compound ink %d, proposal ink %d; %lld questions answered\n", placeholder,
                compoundInk, proposalInk,
                static_cast<long long>(asked.size()));
    for (const QString& t : s.dialogs.dialogTexts()) std::printf("dialog: %s\n", qPrintable(t.left(200)));
    return 0;
}

QW_GUI_SCENARIO(question_cancel) {
    // The sentence's words are unknown to the hand-written dictionary.
    qw::gui::ProgramFolder folder(qw::test::MainDictionary::HandWrittenOnly);
    if (!folder.valid()) return fail("no program folder");
    Session s(folder.path());
    if (!s.started) return fail("start-up load did not finish");
    XInput x;
    auto* page = s.window->wordSearchPage();
    const QString text = QStringLiteral("Die Sitzung wurde vertagt.");
    auto endedWithoutRun = [&] {
        return waitFor([&] { return s.window->CurrentPanel() == s.window->transferPage(); }, 5000) &&
               !s.window->transferRunner()->HandOverMode() && runEnded(s) && s.window->ButtonHauptmenue->isEnabled() &&
               s.window->RectangleHeaderHintergrund->fillColor() == qw::shell::HeaderBlueLight;
    };

    // Esc, sent to the window through the X server.
    if (!startPreview(s, x, text)) return fail("could not paste and start", x.lastError());
    if (!waitFor([&] { return questionShown(s); }, 60000)) return fail("no question");
    serve(300);
    // The theme button during the question: the header keeps its meaning in the dark twin colour.
    const QRect theme = s.window->ButtonSylesAuswahl->rect();
    if (!x.click(s.window->ButtonSylesAuswahl)) return fail("click failed", x.lastError());
    if (!waitFor([&] { return s.window->RectangleHeaderHintergrund->fillColor() == 0xFFB44442u; }, 3000))
        return fail("the dark header is not the question's twin colour",
                    QString::number(s.window->RectangleHeaderHintergrund->fillColor(), 16));
    // The word preview shows the dark theme's page (its background is grey, not white).
    auto previewPixel = [&] {
        QWidget* browser = page->preview().widget();
        const QPoint at = browser->mapTo(s.window.get(), QPoint(20, browser->height() - 20));
        const QImage shot = s.window->screen()->grabWindow(s.window->winId()).toImage();
        return shot.pixelColor(at).rgb() & 0xFFFFFFu;
    };
    if (!waitFor([&] { return previewPixel() == 0x4D4D4Du; }, 5000))
        return fail("the word preview is not the dark page", QString::number(previewPixel(), 16));
    if (!qw::gui::screenshot(s.window.get(), out + QStringLiteral("/question_cancel_dark.png")))
        return fail("no screenshot");
    if (!x.click(s.window->ButtonSylesAuswahl, theme.center() + QPoint(2, 2))) return fail("click failed", x.lastError());
    if (!waitFor([&] { return s.window->RectangleHeaderHintergrund->fillColor() == 0xFFD9534Fu; }, 3000))
        return fail("the light header is not the question's colour");
    if (!qw::gui::screenshot(s.window.get(), out + QStringLiteral("/question_cancel_asked.png")))
        return fail("no screenshot");
    const QString before = svgText(s);
    if (!x.focus(s.window.get()) || !x.key(QStringLiteral("Escape"))) return fail("key failed", x.lastError());
    if (!endedWithoutRun()) return fail("Esc did not end the question");
    serve(1000);
    if (!runEnded(s) || s.window->transferRunner()->HandOverMode()) return fail("a run started after Esc");
    if (svgText(s) != before) return fail("the preview changed after Esc");

    // The cancel button, clicked.
    if (!startPreview(s, x, text)) return fail("could not start again", x.lastError());
    if (!waitFor([&] { return questionShown(s); }, 60000)) return fail("no second question");
    serve(300);
    if (!x.click(page->ButtonWortSuchenAbbruch)) return fail("click failed", x.lastError());
    if (!endedWithoutRun()) return fail("the cancel button did not end the question");
    serve(1000);
    if (!runEnded(s) || s.window->transferRunner()->HandOverMode()) return fail("a run started after the cancel button");
    if (!qw::gui::screenshot(s.window.get(), out + QStringLiteral("/question_cancel_done.png")))
        return fail("no screenshot");
    return 0;
}
