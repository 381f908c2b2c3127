#include "ShellFakes.h"

#include "support/DrawnOutlines.h"
#include "support/FixtureDatabases.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "common/GermanText.h"
#include "common/IniFile.h"
#include "shell/ComboEdit.h"
#include "shell/OutlineGrid.h"
#include "shell/Icons.h"
#include "store/DataStore.h"
#include "store/Database.h"
#include "shell/WordSearchPage.h"
#include "transfer/TransferSession.h"
#include "wordsearch/ListFilters.h"
#include "wordsearch/WordSearch.h"

using namespace qw;
using namespace qw::test;

namespace {

// The real window, store and transfer on the bundled databases, with the
// real word-search page.
struct PageFixture {
    QTemporaryDir dir;
    ScriptedUi dialogs;
    std::unique_ptr<shell::MainWindow> w;
    shell::WordSearchPage* page = nullptr;
    QString folder() const { return dir.path() + QLatin1Char('/'); }

    // userSql runs on the user dictionary before the start.
    explicit PageFixture(const QString& userSql = {}) {
        // Words of the sentences below must be unknown to the dictionary.
        EXPECT_TRUE(copyBundledDatabases(folder(), MainDictionary::HandWrittenOnly).ok());
        if (!userSql.isEmpty()) {
            auto db = store::Database::open(folder() + QStringLiteral("Stenografie_WB_Custom.db3"));
            EXPECT_TRUE(db.ok());
            if (db.ok()) {
                const Status s = db.value()->exec(userSql);
                EXPECT_TRUE(s.ok()) << s.error().toStdString();
            }
        }
        dialogs.allowDefaultAnswers(true);
        shell::AppContext ctx;
        ctx.programFolder = folder();
        ctx.dialogs = &dialogs;
        ctx.previewFactory = shell::recordingPreviewFactory();
        w = std::make_unique<shell::MainWindow>(ctx);
        w->show();
        EXPECT_TRUE(waitUntil([&] { return w->tasks().slot(shell::TaskSlot::StartupLoad).isFinished() && PanelHintergrund(*w)->isHidden(); }, 20000));
        // The end of the load has been handled.
        EXPECT_TRUE(waitUntil([&] { return PopupBoxWoerterOhneKuerzel_MTUE(*w->transferPage())->isEnabledTo(w->transferPage()); }, 2000));
        page = w->wordSearchPage();
    }

    bool runEnded() {
        return waitUntil([&] {
            return w->tasks().transfer().isFinished() && !TimerWortSuchenFremdaufruf(*w->transferPage())->isActive();
        }, 30000);
    }
    // Starts the preview-only transfer of the text and waits for its end.
    void preview(const QString& text) {
        w->PanelTextUebertragenZeigen();
        MemoKurztext_MTUE(*w->transferPage())->setPlainText(text);
        ButtonUebertragen_MTUE(*w->transferPage())->click();
        EXPECT_TRUE(runEnded());
    }
    bool asking() const { return w->transferRunner()->HandOverMode(); }
    // The light word preview page as last written.
    QByteArray wordPage() const {
        QFile f(folder() + QStringLiteral("Stenografie_SVG.htm"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QByteArray svg() const {
        QFile f(w->transferPreviewPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Answers with what the page proposes (or the row it loaded) and waits
    // for the new run; the code answered is kept under the word.
    void answer(bool merken) {
        answered[ComboEditSuchfeld(*page)->text()] = text::trimBlanks(EditStenokuerzel(*page)->text());
        CheckBoxAuswahlMerken(*page)->setChecked(merken);
        ButtonAuswahlKurztext(*page)->click();
        EXPECT_TRUE(runEnded());
    }
    QHash<QString, QString> answered;

    // The stroke paths of a code's outline as the preview writes them.
    QString outlineOf(const QString& code) const {
        const QString paths = outlinePaths(w->store()->dataStore()->characterDefinitions(), code);
        EXPECT_FALSE(paths.isEmpty()) << code.toStdString();
        return paths;
    }
    // Per outline drawn for the word, how often it is placed.
    QHash<QString, int> drawn(const QString& word) const { return drawnOutlines(QString::fromUtf8(svg()), word); }
    // The word drawn so many times with the outline of code, and with no other.
    void expectDrawnAs(const QString& word, const QString& code, int occurrences) const {
        SCOPED_TRACE(word.toStdString() + " as " + code.toStdString());
        const QHash<QString, int> d = drawn(word);
        const QString expected = outlineOf(code);
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_EQ(d.value(expected), occurrences) << svg().toStdString();
        int all = 0;
        for (int n : d) all += n;
        EXPECT_EQ(all, occurrences);
    }
    // Answers every question so; the words asked, in order.
    QStringList answerAll(bool merken) {
        QStringList asked;
        for (int i = 0; i < 20 && asking(); ++i) {
            asked << ComboEditSuchfeld(*page)->text();
            answer(merken);
        }
        return asked;
    }
};

} // namespace

TEST(WordSearchPage, AnUnknownWordIsAskedWithItsContextAndTheProposalAnswersIt) {
    PageFixture f;
    EXPECT_TRUE(PopupBoxWoerterOhneKuerzel_MTUE(*f.w->transferPage())->isEnabledTo(f.w->transferPage()));
    EXPECT_TRUE(PopupBoxAuslassungsZeichen_MTUE(*f.w->transferPage())->isEnabledTo(f.w->transferPage()));

    // A collapsed bottom area is opened by the question.
    f.w->PanelWortSuchenZeigen();
    ButtonUntenAusblenden(*f.page)->click();
    EXPECT_TRUE(untenZugeklappt(*f.page));
    EXPECT_EQ(LayoutUnten(*f.page)->height(), 55);
    EXPECT_FALSE(LayoutUntenAuswahl(*f.page)->isVisible());
    EXPECT_TRUE(LabelKuerzelIndex(*f.page)->isVisible());

    f.preview(QStringLiteral("Die Sitzung wurde vertagt."));
    ASSERT_TRUE(f.asking());
    EXPECT_EQ(f.w->CurrentPanel(), f.page);
    EXPECT_FALSE(untenZugeklappt(*f.page));
    EXPECT_TRUE(LayoutUntenAuswahl(*f.page)->isVisible());
    EXPECT_FALSE(LabelKuerzelIndex(*f.page)->isVisible());
    EXPECT_EQ(LabelTitelzeile(*f.w)->text(), QStringLiteral("Unbekanntes Wort..."));
    EXPECT_EQ(RectangleHeaderHintergrund(*f.w)->fillColor(), 0xFFD9534Fu);
    EXPECT_EQ(ComboEditSuchfeld(*f.page)->text(), QStringLiteral("Sitzung"));
    EXPECT_FALSE(ComboEditSuchfeld(*f.page)->isEnabled());
    EXPECT_TRUE(LabelWoerterRechts(*f.page)->text().startsWith(QStringLiteral("... wurde vertagt")))
        << LabelWoerterRechts(*f.page)->text().toStdString();
    EXPECT_TRUE(LabelWoerterLinks(*f.page)->text().endsWith(QStringLiteral("Die ...")));
    EXPECT_FALSE(EditStenokuerzel(*f.page)->text().isEmpty());
    EXPECT_TRUE(ButtonAuswahlKurztext(*f.page)->isVisible());
    EXPECT_TRUE(ButtonNeuKurztext(*f.page)->isVisible());
    EXPECT_FALSE(ButtonNeuKurztext(*f.page)->isEnabled());
    EXPECT_FALSE(ButtonEintragNeu(*f.page)->isVisible());
    EXPECT_EQ(RectangleSuchfeld(*f.page)->fillColor(), 0u);
    EXPECT_EQ(StringGridStenokuerzel(*f.page)->rowCount(), 0);

    // The theme keeps the question's colour, as its twin, and the word
    // browser shows the page of the theme.
    f.w->LayoutHellDunkel();
    EXPECT_EQ(RectangleHeaderHintergrund(*f.w)->fillColor(), 0xFFB44442u);
    EXPECT_TRUE(WebBrowserStenogramm(*f.w)->url().toLocalFile().endsWith(QStringLiteral("Stenografie_SVG_DARK.htm")));
    f.w->LayoutHellDunkel();
    EXPECT_EQ(RectangleHeaderHintergrund(*f.w)->fillColor(), 0xFFD9534Fu);
    EXPECT_TRUE(WebBrowserStenogramm(*f.w)->url().toLocalFile().endsWith(QStringLiteral("Stenografie_SVG.htm")));

    // A code the engine cannot draw answers nothing.
    const QString proposal = EditStenokuerzel(*f.page)->text();
    EditStenokuerzel(*f.page)->setText(QStringLiteral("qqq"));
    ButtonAuswahlKurztext(*f.page)->click();
    EXPECT_TRUE(f.asking());
    EXPECT_TRUE(f.w->tasks().transfer().isFinished());
    ASSERT_EQ(f.dialogs.dialogTexts().size(), 1);
    EXPECT_TRUE(f.dialogs.dialogTexts()[0].startsWith(QStringLiteral("Das Kürzel [")));
    f.dialogs.clear();
    EditStenokuerzel(*f.page)->setText(proposal);

    // The proposal answers; the new runs take it and draw without asking for it again.
    const QStringList asked = QStringList{QStringLiteral("Sitzung")} + (f.answer(false), f.answerAll(false));
    EXPECT_EQ(asked.count(QStringLiteral("Sitzung")), 1) << asked.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(f.asking());
    EXPECT_EQ(f.w->CurrentPanel(), f.w->transferPage());
    EXPECT_EQ(RectangleHeaderHintergrund(*f.w)->fillColor(), shell::HeaderBlueLight);
    EXPECT_TRUE(ButtonHauptmenue(*f.w)->isEnabled());
    ASSERT_EQ(f.answered.value(QStringLiteral("Sitzung")), proposal);
    f.expectDrawnAs(QStringLiteral("Sitzung"), proposal, 1);
    EXPECT_TRUE(f.dialogs.dialogTexts().isEmpty()) << f.dialogs.dialogTexts().join(" | ").toStdString();
}

// An answer to an unknown word holds for its other occurrences: both are
// drawn with the answered code, and a later run asks nothing about it.
TEST(WordSearchPage, AnUnknownWordsAnswerHoldsForItsOtherOccurrences) {
    PageFixture f;
    const QString text = QStringLiteral("Der Kwakkelbaer kam, und der Kwakkelbaer ging.");
    const QString word = QStringLiteral("Kwakkelbaer");
    f.preview(text);
    QStringList asked;
    while (f.asking() && asked.size() < 20) {
        asked << ComboEditSuchfeld(*f.page)->text();
        // Nothing to remember for an unknown word.
        EXPECT_EQ(CheckBoxAuswahlMerken(*f.page)->isVisible(), f.w->transferRunner()->frageAnzeige().auswahl);
        f.answer(false);
    }
    EXPECT_EQ(asked.count(word), 1) << asked.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(f.asking());
    f.expectDrawnAs(word, f.answered.value(word), 2);

    // The next request at the level asks nothing again.
    f.preview(text);
    EXPECT_FALSE(f.asking()) << ComboEditSuchfeld(*f.page)->text().toStdString();
    f.expectDrawnAs(word, f.answered.value(word), 2);
    EXPECT_TRUE(f.dialogs.dialogTexts().isEmpty()) << f.dialogs.dialogTexts().join(" | ").toStdString();
}

// A choice that finds no outlines to list (the word is in no dictionary,
// its first occurrence marked with its own level) is answered as an
// unknown word: the field is open, its checked code answers.
TEST(WordSearchPage, AChoiceWithoutRowsIsAnsweredByTheFieldsCode) {
    PageFixture f;
    const QString word = QStringLiteral("Kwakkelbaer");
    f.preview(QStringLiteral("²Kwakkelbaer kam, und Kwakkelbaer ging."));
    QStringList asked;
    while (f.asking() && !f.w->transferRunner()->frageAnzeige().auswahl && asked.size() < 20) {
        asked << ComboEditSuchfeld(*f.page)->text();
        f.answer(false);
    }
    ASSERT_TRUE(f.asking()) << asked.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(ComboEditSuchfeld(*f.page)->text(), word);
    EXPECT_EQ(LabelTitelzeile(*f.w)->text(), QStringLiteral("Stenogramm auswählen..."));
    EXPECT_EQ(StringGridStenokuerzel(*f.page)->rowCount(), 0);
    EXPECT_TRUE(auswahlOhneZeilen(*f.page));
    EXPECT_TRUE(EditStenokuerzel(*f.page)->isEnabled());
    EXPECT_FALSE(EditStenokuerzel(*f.page)->text().isEmpty());
    EXPECT_TRUE(ButtonStenoKontrolle(*f.page)->isVisible());
    EXPECT_TRUE(CheckBoxAuswahlMerken(*f.page)->isVisible());
    // A typed code answers, once the engine draws it.
    const QString code = QStringLiteral("k w a k");
    EditStenokuerzel(*f.page)->setText(code);
    f.answer(true);
    f.answerAll(false);
    EXPECT_FALSE(f.asking());
    const QHash<QString, int> d = f.drawn(word);
    EXPECT_EQ(d.value(f.outlineOf(code)), 1);
    EXPECT_EQ(d.value(f.outlineOf(QStringLiteral("hoch2#") + f.answered.value(word))), 0);
    EXPECT_TRUE(f.dialogs.dialogTexts().isEmpty()) << f.dialogs.dialogTexts().join(" | ").toStdString();
}

// "Auswahl merken" decides whether a choice holds for the word's later
// occurrences; ticked with no outline chosen, the omission sign holds for
// them.
TEST(WordSearchPage, AuswahlMerkenAnswersTheSameWordLaterInTheRun) {
    PageFixture f(QStringLiteral(
        "INSERT INTO cuWB (lfd_Nr, Wort) VALUES (901, 'Sitzung'), (902, 'Beratung');"
        "INSERT INTO cuWBKuerzel (lfd_Nr, lfd_Nr_WB, lfd_Nr_Notiz, lfd_Nr_System, Stufe1, Stufe2, Stufe3, Kuerzel, "
        "Sprache, Land, Region, Engine, KzID, Aenderung, StandardWB) VALUES "
        "(901, 901, 0, 1, -1, 0, 0, 's it', 'deu', ' ', ' ', 'de', 'A1B2C3D4E5F6', '2024-03-27 10:00:00', ' '),"
        "(902, 901, 0, 1, -1, 0, 0, 's it #.zu#ng', 'deu', ' ', ' ', 'de', 'A1B2C3D4E5F7', '2024-03-27 10:00:00', ' '),"
        "(903, 902, 0, 1, -1, 0, 0, '', 'deu', ' ', ' ', 'de', 'A1B2C3D4E5F8', '2024-03-27 10:00:00', ' '),"
        "(904, 902, 0, 1, -1, 0, 0, 'b er', 'deu', ' ', ' ', 'de', 'A1B2C3D4E5F9', '2024-03-27 10:00:00', ' ');"));
    const QString text = QStringLiteral("Die Sitzung beginnt. Die Sitzung endet.");
    const QString word = QStringLiteral("Sitzung");
    // Without it the second occurrence is asked again.
    f.preview(text);
    QStringList asked = f.answerAll(false);
    EXPECT_EQ(asked.count(word), 2) << asked.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(f.asking());
    f.expectDrawnAs(word, QStringLiteral("s it"), 2);

    // Kept for the run: one question for it (on emptied working caches).
    f.w->transferRunner()->ArbeitsCachesLeeren();
    f.preview(text);
    asked.clear();
    while (f.asking() && asked.size() < 20) {
        asked << ComboEditSuchfeld(*f.page)->text();
        if (asked.last() == word) StringGridStenokuerzel(*f.page)->chooseRow(1);
        f.answer(true);
    }
    EXPECT_EQ(asked.count(word), 1) << asked.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(f.asking());
    f.expectDrawnAs(word, QStringLiteral("s it #.zu#ng"), 2);

    // No outline chosen, remembered: the omission sign for every occurrence,
    // asked once. (The headword's first row has no code, so the search lists
    // none and the field is open: emptied, it answers nothing.)
    f.preview(QStringLiteral("Beratung und Beratung und Beratung"));
    asked.clear();
    while (f.asking() && asked.size() < 20) {
        asked << ComboEditSuchfeld(*f.page)->text();
        if (asked.last() == QStringLiteral("Beratung")) {
            EXPECT_TRUE(f.w->transferRunner()->frageAnzeige().auswahl);
            EXPECT_TRUE(auswahlOhneZeilen(*f.page));
            EditStenokuerzel(*f.page)->clear();
        }
        f.answer(true);
    }
    EXPECT_EQ(asked.count(QStringLiteral("Beratung")), 1) << asked.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(f.asking());
    f.expectDrawnAs(QStringLiteral("Beratung"), QStringLiteral("&p3"), 3);
}

TEST(WordSearchPage, CancelAndEscEndTheQuestionWithoutANewRun) {
    PageFixture f;
    for (const bool esc : {false, true}) {
        SCOPED_TRACE(esc ? "Esc" : "button");
        f.preview(QStringLiteral("Die Sitzung wurde vertagt."));
        ASSERT_TRUE(f.asking());
        const QByteArray before = f.svg();
        if (esc)
            QTest::keyClick(f.w.get(), Qt::Key_Escape);
        else
            ButtonWortSuchenAbbruch(*f.page)->click();
        EXPECT_FALSE(f.asking());
        EXPECT_EQ(f.w->CurrentPanel(), f.w->transferPage());
        EXPECT_TRUE(f.w->tasks().transfer().isFinished());
        EXPECT_TRUE(ButtonHauptmenue(*f.w)->isEnabled());
        EXPECT_EQ(RectangleHeaderHintergrund(*f.w)->fillColor(), shell::HeaderBlueLight);
        QTest::qWait(200);
        EXPECT_TRUE(f.w->tasks().transfer().isFinished());
        EXPECT_EQ(f.svg(), before);
    }
}

TEST(WordSearchPage, NormalSearchListsMarksAndLoadsTheRow) {
    PageFixture f;
    f.w->PanelWortSuchenZeigen();
    EXPECT_TRUE(ComboEditSuchfeld(*f.page)->isEnabled());
    EXPECT_FALSE(GridPanelLayoutWoerterLinksRechts(*f.page)->isVisible());
    EXPECT_FALSE(ButtonAuswahlKurztext(*f.page)->isVisible());
    EXPECT_EQ(StringGridStenokuerzel(*f.page)->rowCount(), 0);  // no search on opening

    ComboEditSuchfeld(*f.page)->setText(QStringLiteral("und"));
    ButtonWortSuchenStart(*f.page)->click();
    ASSERT_GT(StringGridStenokuerzel(*f.page)->rowCount(), 0);
    EXPECT_EQ(RectangleSuchfeld(*f.page)->fillColor(), 0xFF5CB85Cu);
    EXPECT_EQ(RectangleStenokuerzel(*f.page)->fillColor(), 0xFF5CB85Cu);
    EXPECT_FALSE(SelectedOutlineId(*f.page).isEmpty());
    EXPECT_EQ(EditStenokuerzel(*f.page)->text(), AuswahlKuerzel(*f.page));
    EXPECT_FALSE(AuswahlKuerzel(*f.page).isEmpty());
    EXPECT_TRUE(LabelKuerzelIndex(*f.page)->text().endsWith(
        QStringLiteral("1/%1").arg(StringGridStenokuerzel(*f.page)->rowCount())));
    EXPECT_TRUE(ButtonEintragLoeschen(*f.page)->isEnabled());
    EXPECT_FALSE(ButtonEintragNeu(*f.page)->isEnabled());

    // A compound of headwords is proposed; both marks red.
    ComboEditSuchfeld(*f.page)->setText(QStringLiteral("undaber"));
    ButtonWortSuchenStart(*f.page)->click();
    EXPECT_EQ(StringGridStenokuerzel(*f.page)->rowCount(), 0);
    EXPECT_TRUE(EditStenokuerzel(*f.page)->text().contains(QLatin1Char('#')));
    EXPECT_EQ(RectangleSuchfeld(*f.page)->fillColor(), 0xFFD9534Fu);
    EXPECT_EQ(RectangleStenokuerzel(*f.page)->fillColor(), 0xFFD9534Fu);
    // Beside the proposal the rules' code, which writes the word as one outline.
    EXPECT_FALSE(LabelRegelKuerzel(*f.page)->isHidden());
    EXPECT_EQ(LabelRegelKuerzel(*f.page)->text(), QStringLiteral("Regeln: .un d ab er"));
    EXPECT_TRUE(f.dialogs.dialogTexts().isEmpty()) << f.dialogs.dialogTexts().join(" | ").toStdString();

    // A headword's rows leave the rules' code out.
    ComboEditSuchfeld(*f.page)->setText(QStringLiteral("und"));
    ButtonWortSuchenStart(*f.page)->click();
    EXPECT_TRUE(LabelRegelKuerzel(*f.page)->isHidden());
}

TEST(WordSearchPage, TheCheckGatesSavingAndEveryOptionRedrawsOnce) {
    PageFixture f;
    f.w->PanelWortSuchenZeigen();
    EditStenokuerzel(*f.page)->setText(QStringLiteral("h aus"));
    EditStenokuerzelTyping(*f.page);
    EXPECT_EQ(RectangleStenokuerzel(*f.page)->fillColor(), 0xFFFFFFFFu);
    MaskeWortSuchen_StenogrammKontrolle(*f.page);
    EXPECT_TRUE(ButtonEintragNeu(*f.page)->isEnabled());
    EXPECT_TRUE(kontrolleBestanden(*f.page));
    EXPECT_FALSE(ButtonEintragSpeichern(*f.page)->isEnabled());  // no row selected
    QTest::keyClick(EditStenokuerzel(*f.page), Qt::Key_A);
    EXPECT_FALSE(ButtonEintragNeu(*f.page)->isEnabled());         // typing asks for a new check
    EXPECT_FALSE(kontrolleBestanden(*f.page));

    // ".P" and an invalid language never enable saving.
    EditStenokuerzel(*f.page)->setText(QStringLiteral(".P"));
    MaskeWortSuchen_StenogrammKontrolle(*f.page);
    EXPECT_FALSE(ButtonEintragNeu(*f.page)->isEnabled());
    EditStenokuerzel(*f.page)->setText(QStringLiteral("h aus"));
    ComboEditSprache(*f.page)->setEditText(QStringLiteral("deu "));
    MaskeWortSuchen_StenogrammKontrolle(*f.page);
    EXPECT_FALSE(ButtonEintragNeu(*f.page)->isEnabled());
    EXPECT_EQ(f.dialogs.dialogTexts().value(0), QStringLiteral("Bitte wählen Sie eine gültige Sprache aus!"));
    ComboEditSprache(*f.page)->setEditText(QStringLiteral("DEU"));

    // "#" becomes a blank and the code is checked at once.
    EditStenokuerzel(*f.page)->setText(QStringLiteral("h#a#s"));
    const int drawn = zeichnungen(*f.page);
    MaskeWortSuchen_RautenLoeschen(*f.page);
    EXPECT_EQ(EditStenokuerzel(*f.page)->text(), QStringLiteral("h a s"));
    EXPECT_EQ(zeichnungen(*f.page), drawn + 1);
    EXPECT_EQ(RectangleStenokuerzel(*f.page)->fillColor(), 0u);

    // Every option change redraws once, and keeps the mark.
    RectangleStenokuerzel(*f.page)->setFillColor(0xFF5CB85C);
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
             CheckBoxGrundlinien(*f.page), CheckBoxHilfslinien(*f.page), CheckBoxKerning(*f.page), CheckBoxWolke(*f.page),
             CheckBoxRaster(*f.page), RadioButtonZoom2(*f.page), RadioButtonZoom3m(*f.page), RadioButtonZoom0(*f.page)}) {
        SCOPED_TRACE(b->objectName().toStdString());
        const int before = zeichnungen(*f.page);
        b->click();
        EXPECT_EQ(zeichnungen(*f.page), before + 1);
        EXPECT_EQ(RectangleStenokuerzel(*f.page)->fillColor(), 0xFF5CB85Cu);
    }
}

TEST(WordSearchPage, CalibrationWritesZoom0OnlyOnYes) {
    PageFixture f;
    f.w->PanelWortSuchenZeigen();
    const QString ini = f.folder() + QStringLiteral("Quillwerk.ini");
    const int drawn = zeichnungen(*f.page);
    f.dialogs.answerYesNo(false);
    RadioButtonZoom0DblClick(*f.page);
    EXPECT_FALSE(QFile::exists(ini) && IniFile::load(ini).value().value(QStringLiteral("Kalibrierung"), QStringLiteral("Zoom0")).has_value());
    f.dialogs.answerYesNo(true);
    QTest::mouseDClick(RadioButtonZoom0(*f.page), Qt::LeftButton);
    EXPECT_EQ(f.dialogs.dialogTexts().count(QStringLiteral("Möchten Sie die Anzeige für die Zoomstufe 0 kalibrieren?")), 2);
    const float width = float(RectangleStenogramm(*f.page)->width());
    EXPECT_EQ(f.w->settings().Zoom0Calibration, width);
    auto file = IniFile::load(ini);
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(readSettings(file.value()).Zoom0Calibration, width);
    EXPECT_EQ(zeichnungen(*f.page), drawn);  // no redraw
}

TEST(WordSearchPage, AnAmbiguousWordIsAnsweredByTheChosenRow) {
    PageFixture f(QStringLiteral(
        "INSERT INTO cuWB (lfd_Nr, Wort) VALUES (901, 'Sitzung');"
        "INSERT INTO cuWBKuerzel (lfd_Nr, lfd_Nr_WB, lfd_Nr_Notiz, lfd_Nr_System, Stufe1, Stufe2, Stufe3, Kuerzel, "
        "Sprache, Land, Region, Engine, KzID, Aenderung, StandardWB) VALUES "
        "(901, 901, 0, 1, -1, 0, 0, 's it', 'deu', ' ', ' ', 'de', 'A1B2C3D4E5F6', '2024-03-27 10:00:00', ' '),"
        "(902, 901, 0, 1, -1, 0, 0, 's it #.zu#ng', 'deu', ' ', ' ', 'de', 'A1B2C3D4E5F7', '2024-03-27 10:00:00', ' ');"));
    f.preview(QStringLiteral("Die Sitzung wurde vertagt."));
    QStringList others;
    while (f.asking() && ComboEditSuchfeld(*f.page)->text() != QStringLiteral("Sitzung") && others.size() < 10) {
        others << ComboEditSuchfeld(*f.page)->text();
        f.answer(false);
    }
    ASSERT_TRUE(f.asking());
    EXPECT_EQ(LabelTitelzeile(*f.w)->text(), QStringLiteral("Stenogramm auswählen..."));
    EXPECT_EQ(RectangleHeaderHintergrund(*f.w)->fillColor(), 0xFF5CB85Cu);
    ASSERT_EQ(StringGridStenokuerzel(*f.page)->rowCount(), 2);
    EXPECT_EQ(AuswahlKuerzel(*f.page), QStringLiteral("s it"));  // the first row is loaded
    EXPECT_FALSE(EditStenokuerzel(*f.page)->isEnabled());
    EXPECT_TRUE(CheckBoxAuswahlMerken(*f.page)->isVisible());
    EXPECT_FALSE(CheckBoxAuswahlMerken(*f.page)->isChecked());
    EXPECT_FALSE(ButtonStenoKontrolle(*f.page)->isVisible());
    EXPECT_EQ(RectangleStenokuerzel(*f.page)->fillColor(), 0u);

    StringGridStenokuerzel(*f.page)->chooseRow(1);
    EXPECT_EQ(AuswahlKuerzel(*f.page), QStringLiteral("s it #.zu#ng"));
    EXPECT_EQ(EditStenokuerzel(*f.page)->text(), QStringLiteral("s it #.zu#ng"));
    f.answer(false);
    const QStringList later = f.answerAll(false);
    EXPECT_FALSE(later.contains(QStringLiteral("Sitzung"))) << later.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(f.asking());
    EXPECT_GE(f.svg().count("<path"), 1) << f.svg().left(3000).toStdString() << f.dialogs.dialogTexts().join(" | ").toStdString();
}

TEST(WordSearchPage, ThePreviewBuildsWithTheTransfersHandlingOfWordsWithoutOutline) {
    PageFixture f(QStringLiteral(
        "INSERT INTO cuWB (lfd_Nr, Wort) VALUES (901, 'Qwort');"
        "INSERT INTO cuWBKuerzel (lfd_Nr, lfd_Nr_WB, lfd_Nr_Notiz, lfd_Nr_System, Stufe1, Stufe2, Stufe3, Kuerzel, "
        "Sprache, Land, Region, Engine, KzID, Aenderung, StandardWB) VALUES "
        "(901, 901, 0, 1, -1, 0, 0, 'qqq', 'deu', ' ', ' ', 'de', 'A1B2C3D4E5F6', '2024-03-27 10:00:00', ' ');"));
    f.w->PanelWortSuchenZeigen();
    auto search = [&] {
        f.dialogs.clear();
        ComboEditSuchfeld(*f.page)->setText(QStringLiteral("Qwort"));
        ButtonWortSuchenStart(*f.page)->click();
        EXPECT_EQ(StringGridStenokuerzel(*f.page)->rowCount(), 1);
        return f.dialogs.dialogTexts();
    };
    // Asking: the row's code cannot be drawn, and the engine says so.
    QStringList shown = search();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Das Kürzel [qqq]"))) << shown[0].toStdString();

    // Automatic outlines: the omission sign in its place, without a dialog;
    // the check of a typed code still reports it.
    PopupBoxWoerterOhneKuerzel_MTUE(*f.w->transferPage())->setCurrentIndex(3);
    ASSERT_EQ(f.w->transferSettings().WordsWithoutOutlineMode, 3);
    EXPECT_TRUE(search().isEmpty());
    f.dialogs.clear();
    MaskeWortSuchen_StenogrammKontrolle(*f.page);
    EXPECT_EQ(f.dialogs.dialogTexts().size(), 1);
    EXPECT_TRUE(KuerzelFehler(*f.page));
}

// A proposal the engine can draw is drawn at once, in a question and in a
// normal search, as the check would draw it; one it cannot draw leaves the
// placeholder and shows no message until the user asks for the check.
TEST(WordSearchPage, AProposalIsDrawnAtOnce) {
    PageFixture f;
    f.w->PanelWortSuchenZeigen();
    EditStenokuerzel(*f.page)->clear();
    MaskeWortSuchen_StenogrammKontrolle(*f.page);
    const QByteArray placeholder = f.wordPage();
    ASSERT_FALSE(placeholder.isEmpty());
    auto drawnAsChecked = [&] {
        const QByteArray shown = f.wordPage();
        EXPECT_FALSE(EditStenokuerzel(*f.page)->text().isEmpty());
        EXPECT_NE(shown, placeholder);
        MaskeWortSuchen_StenogrammKontrolle(*f.page);
        EXPECT_EQ(shown, f.wordPage());
    };

    // A compound of headwords: no rows, the proposal drawn.
    ComboEditSuchfeld(*f.page)->setText(QStringLiteral("undaber"));
    ButtonWortSuchenStart(*f.page)->click();
    ASSERT_EQ(StringGridStenokuerzel(*f.page)->rowCount(), 0);
    drawnAsChecked();

    // A proposal the engine cannot draw.
    f.dialogs.clear();
    ComboEditSuchfeld(*f.page)->setText(QStringLiteral("Qqq"));
    ButtonWortSuchenStart(*f.page)->click();
    EXPECT_EQ(EditStenokuerzel(*f.page)->text(), QStringLiteral("qqq"));
    EXPECT_EQ(f.wordPage(), placeholder);
    EXPECT_TRUE(f.dialogs.dialogTexts().isEmpty()) << f.dialogs.dialogTexts().join(" | ").toStdString();

    // The question of an unknown word.
    f.preview(QStringLiteral("Die Sitzung wurde vertagt."));
    ASSERT_TRUE(f.asking());
    EXPECT_EQ(ComboEditSuchfeld(*f.page)->text(), QStringLiteral("Sitzung"));
    drawnAsChecked();
    EXPECT_TRUE(f.dialogs.dialogTexts().isEmpty()) << f.dialogs.dialogTexts().join(" | ").toStdString();
}

// The start button asks for the word list as Enter does; a question leaves
// neither its count nor its rules' line on the page shown after it.
TEST(WordSearchPage, TheStartButtonRefreshesTheWordListAndAQuestionLeavesNothingBehind) {
    PageFixture f;
    f.w->PanelWortSuchenZeigen();
    auto* list = qobject_cast<shell::ComboEdit*>(ComboEditSuchfeld(*f.page));
    auto* counter = f.w->findChild<QLabel*>(QStringLiteral("LabelErgebnisAnzahl"));
    ASSERT_TRUE(list && counter);
    ComboEditSuchfeld(*f.page)->setText(QStringLiteral("aber"));
    ButtonWortSuchenStart(*f.page)->click();
    ASSERT_TRUE(waitUntil([&] { return list->items().contains(QStringLiteral("aber")); }, 5000));
    EXPECT_EQ(counter->text(), wordsearch::positionText(list->currentIndex(), list->count()));
    EXPECT_NE(counter->text(), QStringLiteral("0"));

    f.preview(QStringLiteral("Die Sitzung wurde vertagt."));
    ASSERT_TRUE(f.asking());
    EXPECT_EQ(counter->text(), QStringLiteral("0"));
    EXPECT_TRUE(list->items().isEmpty());
    EXPECT_FALSE(LabelRegelKuerzel(*f.page)->isHidden());  // the rules write the word otherwise
    ButtonWortSuchenAbbruch(*f.page)->click();
    ASSERT_FALSE(f.asking());
    f.w->PanelWortSuchenZeigen();
    EXPECT_TRUE(LabelRegelKuerzel(*f.page)->isHidden());
    EXPECT_EQ(counter->text(), QStringLiteral("0"));
}

// A pasted paragraph is cut to the length of a transfer's word, with the
// transfer's message.
TEST(WordSearchPage, APastedParagraphIsCutWithAMessage) {
    PageFixture f;
    f.w->PanelWortSuchenZeigen();
    ComboEditSuchfeld(*f.page)->setText(QStringLiteral("Die Sitzung des Ausschusses wurde vertagt. ").repeated(25));
    ButtonWortSuchenStart(*f.page)->click();
    EXPECT_EQ(f.dialogs.dialogTexts(), QStringList{wordsearch::SuchtextZuLang});
    EXPECT_EQ(ComboEditSuchfeld(*f.page)->text().size(), 100);
    EXPECT_FALSE(EditStenokuerzel(*f.page)->text().isEmpty());
}

// A choice is listed at the level the transfer asks for, not at the level
// an earlier question left the page at.
TEST(WordSearchPage, AChoiceIsListedAtTheTransfersLevel) {
    PageFixture f(QStringLiteral(
        "INSERT INTO cuWB (lfd_Nr, Wort) VALUES (901, 'Haus');"
        "INSERT INTO cuWBKuerzel (lfd_Nr, lfd_Nr_WB, lfd_Nr_Notiz, lfd_Nr_System, Stufe1, Stufe2, Stufe3, Kuerzel, "
        "Sprache, Land, Region, Engine, KzID, Aenderung, StandardWB) VALUES "
        "(901, 901, 0, 1, 0, 0, -1, 'h', 'deu', ' ', ' ', 'de', 'A1B2C3D4E5F6', '2024-03-27 10:00:00', ' '),"
        "(902, 901, 0, 1, 0, 0, -1, 'h s', 'deu', ' ', ' ', 'de', 'A1B2C3D4E5F7', '2024-03-27 10:00:00', ' ');"));
    // A question at level 1 first.
    f.preview(QStringLiteral("Kwakkelbaer"));
    ASSERT_TRUE(f.asking());
    f.answerAll(false);
    ASSERT_FALSE(f.asking());

    TrackBarStenoStufe_MTUE(*f.w->transferPage())->setValue(3);
    f.preview(QStringLiteral("Ein Haus."));
    while (f.asking() && ComboEditSuchfeld(*f.page)->text() != QStringLiteral("Haus")) f.answer(false);
    ASSERT_TRUE(f.asking());
    EXPECT_EQ(LabelTitelzeile(*f.w)->text(), QStringLiteral("Stenogramm auswählen..."));
    EXPECT_TRUE(CheckBoxStufe3(*f.page)->isChecked());
    QStringList ids;
    for (int r = 0; r < StringGridStenokuerzel(*f.page)->rowCount(); ++r)
        ids << StringGridStenokuerzel(*f.page)->rowAt(r)->id();
    ASSERT_TRUE(ids.contains(QStringLiteral("CU_902"))) << ids.join(QLatin1Char(' ')).toStdString();
    StringGridStenokuerzel(*f.page)->chooseRow(int(ids.indexOf(QStringLiteral("CU_902"))));
    EXPECT_EQ(AuswahlKuerzel(*f.page), QStringLiteral("h s"));
    f.answer(false);
    f.answerAll(false);
    EXPECT_FALSE(f.asking());
    EXPECT_EQ(f.drawn(QStringLiteral("Haus.")).size(), 1);
    EXPECT_EQ(f.drawn(QStringLiteral("Haus.")).value(f.outlineOf(QStringLiteral("h s(#)&punkt"))), 1);
}

// Signs and lone letters of a man page are no words to ask about: drawn by
// the character set's sign where it has one, else by the omission sign.
TEST(WordSearchPage, SignsAndLoneLettersAreNotAsked) {
    PageFixture f;
    f.preview(QStringLiteral("ls -l | grep k"));
    const QStringList asked = f.answerAll(false);
    EXPECT_FALSE(f.asking());
    for (const QString& t : {QStringLiteral("|"), QStringLiteral("-"), QStringLiteral("l"), QStringLiteral("k")})
        EXPECT_FALSE(asked.contains(t)) << asked.join(QLatin1Char(' ')).toStdString();
    f.expectDrawnAs(QStringLiteral("k"), QStringLiteral("k"), 1);
    f.expectDrawnAs(QStringLiteral("|"), QStringLiteral("&p3"), 1);
    EXPECT_TRUE(f.dialogs.dialogTexts().isEmpty()) << f.dialogs.dialogTexts().join(" | ").toStdString();
}
