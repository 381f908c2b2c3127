#include "ShellFakes.h"

#include "support/ExternalTools.h"
#include "support/FixtureDatabases.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>

#include "preview/WordPreview.h"
#include "shell/QuestionHandOver.h"
#include "shell/SideMenu.h"
#include "store/Database.h"
#include "store/TemplateQueries.h"

using namespace qw;
using namespace qw::test;

namespace {

// A window on the bundled databases with the real store and transfer; the
// word-search page's shower only counts the requests.
struct RealFixture {
    QTemporaryDir dir;
    ScriptedUi dialogs;
    int wordSearchRequests = 0;
    QString folder() const { return dir.path() + QLatin1Char('/'); }
    std::unique_ptr<shell::MainWindow> start() {
        dialogs.allowDefaultAnswers(true);
        shell::AppContext ctx;
        ctx.programFolder = folder();
        ctx.dialogs = &dialogs;
        ctx.previewFactory = shell::recordingPreviewFactory();
        ctx.PanelWortSuchenZeigen = [this] { ++wordSearchRequests; };
        auto w = std::make_unique<shell::MainWindow>(ctx);
        w->show();
        return w;
    }
    // Started on a copy of the bundled databases, after the start-up load.
    std::unique_ptr<shell::MainWindow> startLoaded(const QByteArray& settings = {}) {
        EXPECT_TRUE(copyBundledDatabases(folder()).ok());
        if (!settings.isEmpty()) writeFile(QStringLiteral("Quillwerk.ini"), settings);
        auto w = start();
        EXPECT_TRUE(waitUntil([&] { return w->tasks().slot(shell::TaskSlot::StartupLoad).isFinished() && PanelHintergrund(*w)->isHidden(); },
                              20000));
        return w;
    }
    void writeFile(const QString& name, const QByteArray& bytes) {
        QFile f(folder() + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray readFile(const QString& name) const {
        QFile f(folder() + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// Runs the transfer from the page's button and waits for its end.
void runFrom(shell::MainWindow& w, QPushButton* button) {
    button->click();
    EXPECT_TRUE(waitUntil(
        [&] { return w.tasks().transfer().isFinished() && !TimerWortSuchenFremdaufruf(*w.transferPage())->isActive(); },
        30000));
}

// The x of the outline's use element in a word-preview page.
double outlineX(const QByteArray& page) {
    const QRegularExpression use(QStringLiteral("<use x=\"([-0-9.]+)\" y=\"[-0-9.]+\" xlink:href=\"#id1\""));
    const auto m = use.match(QString::fromUtf8(page));
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

} // namespace

TEST(RealStore, StartsOnTheBundledDatabases) {
    RealFixture f;
    ASSERT_TRUE(copyBundledDatabases(f.folder()).ok());
    auto w = f.start();
    ASSERT_NE(w->store(), nullptr);
    EXPECT_TRUE(w->store()->DatabasesOpen());
    QFile preview(f.folder() + QStringLiteral("Stenografie_TextZuSVG.svg"));
    ASSERT_TRUE(preview.open(QIODevice::ReadOnly));
    const QByteArray bytes = preview.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.contains("<svg")) << bytes.left(200).toStdString();
    EXPECT_TRUE(bytes.endsWith("\r\n"));

    // The start-up load runs once the event loop does, then hides its bar.
    QW_WAIT_FOR(w->tasks().slot(shell::TaskSlot::StartupLoad).isFinished());
    QW_WAIT_FOR(PanelHintergrund(*w)->isHidden());
    EXPECT_EQ(w->CurrentPanel(), w->page(Page::MainMenu));
    EXPECT_FALSE(LabelImpressumWbVersionNummer(*w)->text().isEmpty());
    EXPECT_TRUE(f.dialogs.dialogTexts().isEmpty()) << f.dialogs.dialogTexts().join(" | ").toStdString();
    EXPECT_FALSE(QFileInfo::exists(f.folder() + QStringLiteral("Quillwerk.ini")));

    // The start-up load drew the first word preview ".P", light and dark,
    // on the bundled template, with the outline of the code in it.
    const QByteArray light = f.readFile(QStringLiteral("Stenografie_SVG.htm"));
    const QByteArray dark = f.readFile(QStringLiteral("Stenografie_SVG_DARK.htm"));
    for (const QByteArray& page : {light, dark}) {
        EXPECT_TRUE(page.startsWith("\xEF\xBB\xBF<!DOCTYPE html>")) << page.left(80).toStdString();
        EXPECT_TRUE(page.endsWith("</svg>\r\n    </div>\r\n  </body>\r\n</html>\r\n"));
        EXPECT_TRUE(page.contains("<title> </title>"));
        EXPECT_TRUE(page.contains("<path d=\"m")) << "no outline drawn";
        EXPECT_GT(outlineX(page), 1.0);
    }
    EXPECT_TRUE(light.contains("background-color:none;"));
    EXPECT_TRUE(dark.contains("background-color:#4d4d4d;"));
}

TEST(RealStore, EmptyProgramFolderAsksForTheDataFileAndTheStartGoesOn) {
    RealFixture f;
    // The user cancels the file dialog: the databases stay closed.
    auto w = f.start();
    EXPECT_FALSE(w->store()->DatabasesOpen());
    const QStringList texts = f.dialogs.dialogTexts();
    ASSERT_GE(texts.size(), 2);
    EXPECT_EQ(texts[0], QStringLiteral("Bitte wählen Sie im nächsten Dialog die Daten-Datei  (Stenografie_Daten.db3)."));
    // The template query could not run: reported, and the preview is empty.
    EXPECT_TRUE(texts.last().startsWith(QStringLiteral("FormCreate:\n"))) << texts.last().toStdString();
    EXPECT_EQ(f.readFile(QStringLiteral("Stenografie_TextZuSVG.svg")), QByteArray("\xEF\xBB\xBF\r\n"));
    EXPECT_EQ(w->CurrentPanel(), w->page(Page::MainMenu));
    EXPECT_EQ(LabelTitelzeile(*w)->text(), QStringLiteral("Quillwerk"));
    QW_WAIT_FOR(w->tasks().slot(shell::TaskSlot::StartupLoad).isFinished());
    QW_WAIT_FOR(PanelHintergrund(*w)->isHidden());
    w.reset();
    // Nothing of the start wrote a settings key.
    EXPECT_FALSE(QFileInfo::exists(f.folder() + QStringLiteral("Quillwerk.ini")));
}

// An empty data file: the first box is the version message, not a database
// error of the start.
TEST(RealStore, EmptyDataFileShowsTheVersionMessageFirst) {
    RealFixture f;
    ASSERT_TRUE(copyBundledDatabases(f.folder()).ok());
    f.writeFile(QStringLiteral("Stenografie_Daten.db3"), QByteArray());
    auto w = f.start();
    QW_WAIT_FOR(w->tasks().slot(shell::TaskSlot::StartupLoad).isFinished());
    const QStringList texts = f.dialogs.dialogTexts();
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_TRUE(texts[0].contains(QStringLiteral("Bitte installieren Sie die aktuelle Datei [Stenografie_Daten.db3]")))
        << texts.join(QStringLiteral(" | ")).toStdString();
    for (const QString& t : texts) EXPECT_FALSE(t.contains(QStringLiteral("no such table"))) << t.toStdString();
    w.reset();
}

TEST(RealStore, TheStartupLoadAppliesStartPageAndSideMenuOfTheSettings) {
    struct Case {
        QByteArray ini;
        Page page;
        bool pane;
    };
    const Case cases[] = {
        {"[UserInterface]\r\nMaske=wort_suchen\r\nSeitenmenue=ja\r\n", Page::WordSearch, true},
        {"[UserInterface]\r\nMaske=text_uebertragen\r\n", Page::Transfer, false},
        {"[UserInterface]\r\nMaske=impressum\r\n", Page::Imprint, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini.toStdString());
        RealFixture f;
        auto w = f.startLoaded(c.ini);
        EXPECT_EQ(w->CurrentPanel(), w->page(c.page));
        EXPECT_EQ(MultiViewKlappmenue(*w)->mode() == shell::SideMenu::Mode::NavigationPane, c.pane);
        EXPECT_TRUE(ProgressBar(*w)->isHidden());
        EXPECT_TRUE(f.dialogs.dialogTexts().isEmpty()) << f.dialogs.dialogTexts().join(" | ").toStdString();
        w.reset();
        EXPECT_EQ(f.readFile(QStringLiteral("Quillwerk.ini")), c.ini);
    }
}

TEST(RealStore, TheFirstWordPreviewIsCentredInTheCalibratedPreviewArea) {
    // Uncalibrated, the outline is centred in the template's box width.
    RealFixture plain;
    auto w0 = plain.startLoaded();
    const double x0 = outlineX(plain.readFile(QStringLiteral("Stenografie_SVG.htm")));
    w0.reset();
    auto db = store::Database::open(plain.folder() + QStringLiteral("Stenografie_Daten.db3"));
    ASSERT_TRUE(db.ok());
    const auto row = store::readPreviewTemplate(*db.value(), preview::PreviewTemplateName);
    ASSERT_TRUE(row.ok() && row.value());
    const double boxWidth = row.value()->BoxBreite;
    ASSERT_GT(x0, 1.0);
    const double halfOutline = boxWidth / 2 - x0;

    // Calibrated for a wider area than the window's: the drawing shrinks to
    // the area the word-search page gives the browser.
    RealFixture calibrated;
    auto w = calibrated.startLoaded("[Kalibrierung]\r\nZoom0=5000\r\n");
    const double area = w->RectangleStenogrammBreite();
    EXPECT_GT(area, 500.0);
    const double c = boxWidth * area / 5000.0;
    const double x = outlineX(calibrated.readFile(QStringLiteral("Stenografie_SVG.htm")));
    EXPECT_NEAR(x, std::max(c / 2 - halfOutline, 1.0), 0.011);
    EXPECT_GT(x, 1.0);
    // The width is the one the page has once shown.
    w->PanelWortSuchenZeigen();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->RectangleStenogrammBreite(), float(WebBrowserStenogramm(*w)->widget()->width()));
    EXPECT_NEAR(w->RectangleStenogrammBreite(), area, 0.5);
}

TEST(RealStore, PreviewButtonRunsTheTransferAndShowsItsDrawing) {
    RealFixture f;
    auto w = f.startLoaded();
    w->PanelTextUebertragenZeigen();
    auto* page = w->transferPage();
    auto& preview = static_cast<shell::RecordingPreview&>(transferPreview(*page));
    MemoKurztext_MTUE(*page)->setPlainText(QStringLiteral("aber auch dann"));
    const int reloads = preview.reloads();
    runFrom(*w, ButtonUebertragen_MTUE(*page));
    EXPECT_TRUE(f.dialogs.dialogTexts().isEmpty()) << f.dialogs.dialogTexts().join(" | ").toStdString();
    EXPECT_EQ(f.wordSearchRequests, 0);
    EXPECT_EQ(w->CurrentPanel(), w->page(Page::Transfer));
    EXPECT_FALSE(preview.widget()->isHidden());
    EXPECT_GT(preview.reloads(), reloads);
    EXPECT_EQ(preview.url(), QUrl::fromLocalFile(f.folder() + QStringLiteral("Stenografie_TextZuSVG.svg")));
    EXPECT_TRUE(PanelProgress(*w)->isHidden());
    EXPECT_TRUE(f.dialogs.events(QStringLiteral("openWithDesktop")).empty());

    // The drawing holds one outline per word and is well-formed XML.
    const QByteArray svg = f.readFile(QStringLiteral("Stenografie_TextZuSVG.svg"));
    EXPECT_GE(svg.count("<use"), 3) << svg.left(400).toStdString();
    const ToolRun xmllint =
        runTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), f.folder() + QStringLiteral("Stenografie_TextZuSVG.svg")}, 20000);
    ASSERT_TRUE(xmllint.finished);
    EXPECT_EQ(xmllint.exitCode, 0) << xmllint.err.toStdString();

    // The cache button asks with the run's numbers; no keeps, yes empties.
    f.dialogs.clear();
    f.dialogs.answerYesNo(false);
    ButtonArbeitsCacheLeeren_MTUE(*page)->click();
    f.dialogs.answerYesNo(true);
    ButtonArbeitsCacheLeeren_MTUE(*page)->click();
    f.dialogs.answerYesNo(true);
    ButtonArbeitsCacheLeeren_MTUE(*page)->click();
    const QStringList asked = f.dialogs.dialogTexts();
    ASSERT_EQ(asked.size(), 3);
    const QString frage = QStringLiteral("Zwischenspeicher der bisherigen Stenokürzel und Stenogramme leeren?");
    const QRegularExpression counts(QRegularExpression::escape(frage) + QStringLiteral("\\s+\\((\\d+) / (\\d+)\\)"));
    const auto first = counts.match(asked[0]);
    ASSERT_TRUE(first.hasMatch()) << asked[0].toStdString();
    EXPECT_EQ(first.captured(1).toInt(), 3);
    EXPECT_GE(first.captured(2).toInt(), 3);
    EXPECT_EQ(asked[1], asked[0]);
    EXPECT_EQ(counts.match(asked[2]).captured(1), QStringLiteral("0"));
    EXPECT_EQ(counts.match(asked[2]).captured(2), QStringLiteral("0"));
}

// The SVG the user asked for stays until the next SVG request: page
// switches, previews and the other outputs leave it. The preview keeps the
// page layout: an HTML or EPUB run, whose lines flow without pages, does
// not redraw it.
TEST(RealStore, AnAskedForSvgStaysUntilTheNextSvgRequest) {
    RealFixture f;
    auto w = f.startLoaded();
    w->PanelTextUebertragenZeigen();
    auto* page = w->transferPage();
    QString text;
    for (int i = 0; i < 30; ++i) text += QStringLiteral("aber auch dann ");
    MemoKurztext_MTUE(*page)->setPlainText(text);
    runFrom(*w, ButtonSVG_MTUE(*page));
    const QString output = f.folder() + QStringLiteral("Stenografie_SVG.svg");
    const QByteArray asked = f.readFile(QStringLiteral("Stenografie_SVG.svg"));
    ASSERT_GE(asked.count("<use"), 3) << f.dialogs.dialogTexts().join(" | ").toStdString();
    const auto opened = f.dialogs.events(QStringLiteral("openWithDesktop"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.back().text, output);
    EXPECT_EQ(f.readFile(QStringLiteral("Stenografie_TextZuSVG.svg")), asked);

    w->PanelImpressumZeigen();
    w->PanelTextUebertragenZeigen();
    EXPECT_EQ(f.readFile(QStringLiteral("Stenografie_SVG.svg")), asked);
    MemoKurztext_MTUE(*page)->setPlainText(QStringLiteral("dann ") + text);
    runFrom(*w, ButtonUebertragen_MTUE(*page));
    const QByteArray preview = f.readFile(QStringLiteral("Stenografie_TextZuSVG.svg"));
    EXPECT_NE(preview, asked);
    EXPECT_EQ(f.readFile(QStringLiteral("Stenografie_SVG.svg")), asked);
    for (QPushButton* flowing : {ButtonHTML_MTUE(*page), ButtonEPUB_MTUE(*page)}) {
        runFrom(*w, flowing);
        EXPECT_EQ(f.readFile(QStringLiteral("Stenografie_TextZuSVG.svg")), preview) << flowing->objectName().toStdString();
        EXPECT_EQ(f.readFile(QStringLiteral("Stenografie_SVG.svg")), asked);
    }
    // No writer failed (the EPUB run asks whether to open the book).
    for (const QString& t : f.dialogs.dialogTexts()) EXPECT_TRUE(t.endsWith(QStringLiteral("öffnen?"))) << t.toStdString();

    // The next SVG request replaces it.
    runFrom(*w, ButtonSVG_MTUE(*page));
    const QByteArray again = f.readFile(QStringLiteral("Stenografie_SVG.svg"));
    EXPECT_NE(again, asked);
    EXPECT_EQ(again, f.readFile(QStringLiteral("Stenografie_TextZuSVG.svg")));
}

TEST(RealStore, AnUnknownWordAsksForTheWordSearchAndTheAnswerRunsAgain) {
    RealFixture f;
    auto w = f.startLoaded();
    w->PanelTextUebertragenZeigen();
    auto* page = w->transferPage();
    MemoKurztext_MTUE(*page)->setPlainText(QStringLiteral("aber Xqzvw dann"));
    runFrom(*w, ButtonSVG_MTUE(*page));
    // The run ended for the question and asked for the word-search page.
    EXPECT_EQ(f.wordSearchRequests, 1);
    ASSERT_TRUE(w->transferRunner()->HandOverMode());
    EXPECT_FALSE(ButtonHauptmenue(*w)->isEnabled());
    EXPECT_FALSE(MultiViewKlappmenue(*w)->isEnabled());
    EXPECT_TRUE(w->transferSettings().OutputSvg);
    EXPECT_TRUE(PanelProgress(*w)->isHidden());
    EXPECT_TRUE(f.dialogs.dialogTexts().isEmpty()) << f.dialogs.dialogTexts().join(" | ").toStdString();

    // The word search answers with a code: the run starts again, takes it
    // and writes the requested SVG.
    w->questions().ButtonAuswahlKurztextClick(QStringLiteral("h aus"), false);
    EXPECT_TRUE(waitUntil(
        [&] { return w->tasks().transfer().isFinished() && !TimerWortSuchenFremdaufruf(*page)->isActive(); }, 30000));
    EXPECT_EQ(f.wordSearchRequests, 1);
    EXPECT_FALSE(w->transferRunner()->HandOverMode());
    EXPECT_TRUE(ButtonHauptmenue(*w)->isEnabled());
    EXPECT_TRUE(MultiViewKlappmenue(*w)->isEnabled());
    EXPECT_EQ(w->CurrentPanel(), w->page(Page::Transfer));
    EXPECT_FALSE(w->transferSettings().OutputSvg);
    EXPECT_GE(f.readFile(QStringLiteral("Stenografie_TextZuSVG.svg")).count("<use"), 3);
    EXPECT_EQ(f.dialogs.events(QStringLiteral("openWithDesktop")).size(), 1u);

    // The same text again keeps what the runs found: no question. After
    // the cache reset every word is looked up again, and asked about.
    runFrom(*w, ButtonUebertragen_MTUE(*page));
    EXPECT_EQ(f.wordSearchRequests, 1);
    EXPECT_FALSE(w->transferRunner()->HandOverMode());
    f.dialogs.answerYesNo(true);
    ButtonArbeitsCacheLeeren_MTUE(*page)->click();
    runFrom(*w, ButtonUebertragen_MTUE(*page));
    EXPECT_EQ(f.wordSearchRequests, 2);
    EXPECT_TRUE(w->transferRunner()->HandOverMode());
    w->questions().MaskeWortSuchen_FremdaufrufBeenden(false);
    EXPECT_FALSE(w->transferRunner()->HandOverMode());
    EXPECT_EQ(w->CurrentPanel(), w->page(Page::Transfer));
}

TEST(RealStore, ClosingDuringALongTransferEndsQuickly) {
    RealFixture f;
    std::atomic<bool> ended{false};
    {
        auto w = f.startLoaded();
        w->PanelTextUebertragenZeigen();
        QString text;
        for (int i = 0; i < 20000; ++i) text += QStringLiteral("aber auch dann ");
        MemoKurztext_MTUE(*w->transferPage())->setPlainText(text);
        ButtonPDF_MTUE(*w->transferPage())->click();
        EXPECT_TRUE(waitUntil([&] { return !PanelProgress(*w)->isHidden(); }, 10000));
        EXPECT_FALSE(w->tasks().transfer().isFinished());
        QElapsedTimer clock;
        clock.start();
        w.reset();
        EXPECT_LT(clock.elapsed(), 5000);
        ended = true;
    }
    EXPECT_TRUE(ended);
    // The run was cut short: no PDF.
    EXPECT_FALSE(QFileInfo::exists(f.folder() + QStringLiteral("Stenografie_PDF.pdf")));
}

