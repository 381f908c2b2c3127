#include "ShellFakes.h"

#include "support/FixtureDatabases.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "common/IniFile.h"
#include "shell/Icons.h"
#include "store/Database.h"
#include "shell/WordSearchPage.h"
#include "transfer/TransferSession.h"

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
        EXPECT_TRUE(waitUntil([&] { return w->StartupTasks[0].isFinished() && w->PanelHintergrund->isHidden(); }, 20000));
        // The end of the load has been handled.
        EXPECT_TRUE(waitUntil([&] { return w->transferPage()->PopupBoxWoerterOhneKuerzel_MTUE->isEnabledTo(w->transferPage()); }, 2000));
        page = w->wordSearchPage();
    }

    bool runEnded() {
        return waitUntil([&] {
            return w->TransferTaskSlot.isFinished() && !w->transferPage()->TimerWortSuchenFremdaufruf->isActive();
        }, 30000);
    }
    // Starts the preview-only transfer of the text and waits for its end.
    void preview(const QString& text) {
        w->PanelTextUebertragenZeigen();
        w->transferPage()->MemoKurztext_MTUE->setPlainText(text);
        w->transferPage()->ButtonUebertragen_MTUE->click();
        EXPECT_TRUE(runEnded());
    }
    bool asking() const { return w->transferRunner()->HandOverMode(); }
    QByteArray svg() const {
        QFile f(w->transferPreviewPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Answers with what the page proposes and waits for the new run.
    void answer(bool merken) {
        page->CheckBoxAuswahlMerken->setChecked(merken);
        page->ButtonAuswahlKurztext->click();
        EXPECT_TRUE(runEnded());
    }
    // Answers every question so; the words asked, in order.
    QStringList answerAll(bool merken) {
        QStringList asked;
        for (int i = 0; i < 20 && asking(); ++i) {
            asked << page->ComboEditSuchfeld->text();
            answer(merken);
        }
        return asked;
    }
};

} // namespace

TEST(WordSearchPage, AnUnknownWordIsAskedWithItsContextAndTheProposalAnswersIt) {
    PageFixture f;
    EXPECT_TRUE(f.w->transferPage()->PopupBoxWoerterOhneKuerzel_MTUE->isEnabledTo(f.w->transferPage()));
    EXPECT_TRUE(f.w->transferPage()->PopupBoxAuslassungsZeichen_MTUE->isEnabledTo(f.w->transferPage()));

    // A collapsed bottom area is opened by the question.
    f.w->PanelWortSuchenZeigen();
    f.page->ButtonUntenAusblenden->click();
    EXPECT_TRUE(f.page->untenZugeklappt());
    EXPECT_EQ(f.page->LayoutUnten->height(), 55);
    EXPECT_FALSE(f.page->LayoutUntenAuswahl->isVisible());
    EXPECT_TRUE(f.page->LabelKuerzelIndex->isVisible());

    f.preview(QStringLiteral("Die Sitzung wurde vertagt."));
    ASSERT_TRUE(f.asking());
    EXPECT_EQ(f.w->CurrentPanel(), f.page);
    EXPECT_FALSE(f.page->untenZugeklappt());
    EXPECT_TRUE(f.page->LayoutUntenAuswahl->isVisible());
    EXPECT_FALSE(f.page->LabelKuerzelIndex->isVisible());
    EXPECT_EQ(f.w->LabelTitelzeile->text(), QStringLiteral("Unbekanntes Wort..."));
    EXPECT_EQ(f.w->RectangleHeaderHintergrund->fillColor(), 0xFFD9534Fu);
    EXPECT_EQ(f.page->ComboEditSuchfeld->text(), QStringLiteral("Sitzung"));
    EXPECT_FALSE(f.page->ComboEditSuchfeld->isEnabled());
    EXPECT_TRUE(f.page->LabelWoerterRechts->text().startsWith(QStringLiteral("... wurde vertagt")))
        << f.page->LabelWoerterRechts->text().toStdString();
    EXPECT_TRUE(f.page->LabelWoerterLinks->text().endsWith(QStringLiteral("Die ...")));
    EXPECT_FALSE(f.page->EditStenokuerzel->text().isEmpty());
    EXPECT_TRUE(f.page->ButtonAuswahlKurztext->isVisible());
    EXPECT_TRUE(f.page->ButtonNeuKurztext->isVisible());
    EXPECT_FALSE(f.page->ButtonNeuKurztext->isEnabled());
    EXPECT_FALSE(f.page->ButtonEintragNeu->isVisible());
    EXPECT_EQ(f.page->RectangleSuchfeld->fillColor(), 0u);
    EXPECT_EQ(f.page->StringGridStenokuerzel->rowCount(), 0);

    // The theme keeps the question's colour, as its twin, and the word
    // browser shows the page of the theme.
    f.w->LayoutHellDunkel();
    EXPECT_EQ(f.w->RectangleHeaderHintergrund->fillColor(), 0xFFB44442u);
    EXPECT_TRUE(f.w->WebBrowserStenogramm->url().toLocalFile().endsWith(QStringLiteral("Stenografie_SVG_DARK.htm")));
    f.w->LayoutHellDunkel();
    EXPECT_EQ(f.w->RectangleHeaderHintergrund->fillColor(), 0xFFD9534Fu);
    EXPECT_TRUE(f.w->WebBrowserStenogramm->url().toLocalFile().endsWith(QStringLiteral("Stenografie_SVG.htm")));

    // A code the engine cannot draw answers nothing.
    const QString proposal = f.page->EditStenokuerzel->text();
    f.page->EditStenokuerzel->setText(QStringLiteral("qqq"));
    f.page->ButtonAuswahlKurztext->click();
    EXPECT_TRUE(f.asking());
    EXPECT_TRUE(f.w->TransferTaskSlot.isFinished());
    ASSERT_EQ(f.dialogs.dialogTexts().size(), 1);
    EXPECT_TRUE(f.dialogs.dialogTexts()[0].startsWith(QStringLiteral("Das Kürzel [")));
    f.dialogs.clear();
    f.page->EditStenokuerzel->setText(proposal);

    // The proposal answers; the new runs take it and draw without asking for it again.
    const QStringList asked = QStringList{QStringLiteral("Sitzung")} + (f.answer(false), f.answerAll(false));
    EXPECT_EQ(asked.count(QStringLiteral("Sitzung")), 1) << asked.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(f.asking());
    EXPECT_EQ(f.w->CurrentPanel(), f.w->transferPage());
    EXPECT_EQ(f.w->RectangleHeaderHintergrund->fillColor(), shell::HeaderBlueLight);
    EXPECT_TRUE(f.w->ButtonHauptmenue->isEnabled());
    EXPECT_GE(f.svg().count("<path"), 1);
    EXPECT_TRUE(f.dialogs.dialogTexts().isEmpty()) << f.dialogs.dialogTexts().join(" | ").toStdString();
}

TEST(WordSearchPage, AuswahlMerkenAnswersTheSameWordLaterInTheRun) {
    PageFixture f;
    const QString text = QStringLiteral("Die Sitzung beginnt. Die Sitzung endet.");
    // Without it the second occurrence is asked again.
    f.preview(text);
    QStringList asked = f.answerAll(false);
    EXPECT_EQ(asked.count(QStringLiteral("Sitzung")), 2) << asked.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(f.asking());

    // Kept for the run: one question for it (on emptied working caches,
    // which keep what earlier runs found).
    f.w->transferRunner()->ArbeitsCachesLeeren();
    f.preview(text);
    asked = f.answerAll(true);
    EXPECT_EQ(asked.count(QStringLiteral("Sitzung")), 1) << asked.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(f.asking());
    EXPECT_GE(f.svg().count("<path"), 1);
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
            f.page->ButtonWortSuchenAbbruch->click();
        EXPECT_FALSE(f.asking());
        EXPECT_EQ(f.w->CurrentPanel(), f.w->transferPage());
        EXPECT_TRUE(f.w->TransferTaskSlot.isFinished());
        EXPECT_TRUE(f.w->ButtonHauptmenue->isEnabled());
        EXPECT_EQ(f.w->RectangleHeaderHintergrund->fillColor(), shell::HeaderBlueLight);
        QTest::qWait(200);
        EXPECT_TRUE(f.w->TransferTaskSlot.isFinished());
        EXPECT_EQ(f.svg(), before);
    }
}

TEST(WordSearchPage, NormalSearchListsMarksAndLoadsTheRow) {
    PageFixture f;
    f.w->PanelWortSuchenZeigen();
    EXPECT_TRUE(f.page->ComboEditSuchfeld->isEnabled());
    EXPECT_FALSE(f.page->GridPanelLayoutWoerterLinksRechts->isVisible());
    EXPECT_FALSE(f.page->ButtonAuswahlKurztext->isVisible());
    EXPECT_EQ(f.page->StringGridStenokuerzel->rowCount(), 0);  // no search on opening

    f.page->ComboEditSuchfeld->setText(QStringLiteral("und"));
    f.page->ButtonWortSuchenStart->click();
    ASSERT_GT(f.page->StringGridStenokuerzel->rowCount(), 0);
    EXPECT_EQ(f.page->RectangleSuchfeld->fillColor(), 0xFF5CB85Cu);
    EXPECT_EQ(f.page->RectangleStenokuerzel->fillColor(), 0xFF5CB85Cu);
    EXPECT_FALSE(f.page->SelectedOutlineId.isEmpty());
    EXPECT_EQ(f.page->EditStenokuerzel->text(), f.page->AuswahlKuerzel);
    EXPECT_FALSE(f.page->AuswahlKuerzel.isEmpty());
    EXPECT_TRUE(f.page->LabelKuerzelIndex->text().endsWith(
        QStringLiteral("1/%1").arg(f.page->StringGridStenokuerzel->rowCount())));
    EXPECT_TRUE(f.page->ButtonEintragLoeschen->isEnabled());
    EXPECT_FALSE(f.page->ButtonEintragNeu->isEnabled());

    // A compound of headwords is proposed; both marks red.
    f.page->ComboEditSuchfeld->setText(QStringLiteral("undaber"));
    f.page->ButtonWortSuchenStart->click();
    EXPECT_EQ(f.page->StringGridStenokuerzel->rowCount(), 0);
    EXPECT_TRUE(f.page->EditStenokuerzel->text().contains(QLatin1Char('#')));
    EXPECT_EQ(f.page->RectangleSuchfeld->fillColor(), 0xFFD9534Fu);
    EXPECT_EQ(f.page->RectangleStenokuerzel->fillColor(), 0xFFD9534Fu);
    // Beside the proposal the rules' code, which writes the word as one outline.
    EXPECT_FALSE(f.page->LabelRegelKuerzel->isHidden());
    EXPECT_EQ(f.page->LabelRegelKuerzel->text(), QStringLiteral("Regeln: .un d ab er"));
    EXPECT_TRUE(f.dialogs.dialogTexts().isEmpty()) << f.dialogs.dialogTexts().join(" | ").toStdString();

    // A headword's rows leave the rules' code out.
    f.page->ComboEditSuchfeld->setText(QStringLiteral("und"));
    f.page->ButtonWortSuchenStart->click();
    EXPECT_TRUE(f.page->LabelRegelKuerzel->isHidden());
}

TEST(WordSearchPage, TheCheckGatesSavingAndEveryOptionRedrawsOnce) {
    PageFixture f;
    f.w->PanelWortSuchenZeigen();
    f.page->EditStenokuerzel->setText(QStringLiteral("h aus"));
    f.page->EditStenokuerzelTyping();
    EXPECT_EQ(f.page->RectangleStenokuerzel->fillColor(), 0xFFFFFFFFu);
    f.page->MaskeWortSuchen_StenogrammKontrolle();
    EXPECT_TRUE(f.page->ButtonEintragNeu->isEnabled());
    EXPECT_TRUE(f.page->kontrolleBestanden());
    EXPECT_FALSE(f.page->ButtonEintragSpeichern->isEnabled());  // no row selected
    QTest::keyClick(f.page->EditStenokuerzel, Qt::Key_A);
    EXPECT_FALSE(f.page->ButtonEintragNeu->isEnabled());         // typing asks for a new check
    EXPECT_FALSE(f.page->kontrolleBestanden());

    // ".P" and an invalid language never enable saving.
    f.page->EditStenokuerzel->setText(QStringLiteral(".P"));
    f.page->MaskeWortSuchen_StenogrammKontrolle();
    EXPECT_FALSE(f.page->ButtonEintragNeu->isEnabled());
    f.page->EditStenokuerzel->setText(QStringLiteral("h aus"));
    f.page->ComboEditSprache->setEditText(QStringLiteral("deu "));
    f.page->MaskeWortSuchen_StenogrammKontrolle();
    EXPECT_FALSE(f.page->ButtonEintragNeu->isEnabled());
    EXPECT_EQ(f.dialogs.dialogTexts().value(0), QStringLiteral("Bitte wählen Sie eine gültige Sprache aus!"));
    f.page->ComboEditSprache->setEditText(QStringLiteral("DEU"));

    // "#" becomes a blank and the code is checked at once.
    f.page->EditStenokuerzel->setText(QStringLiteral("h#a#s"));
    const int drawn = f.page->zeichnungen;
    f.page->MaskeWortSuchen_RautenLoeschen();
    EXPECT_EQ(f.page->EditStenokuerzel->text(), QStringLiteral("h a s"));
    EXPECT_EQ(f.page->zeichnungen, drawn + 1);
    EXPECT_EQ(f.page->RectangleStenokuerzel->fillColor(), 0u);

    // Every option change redraws once, and keeps the mark.
    f.page->RectangleStenokuerzel->setFillColor(0xFF5CB85C);
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
             f.page->CheckBoxGrundlinien, f.page->CheckBoxHilfslinien, f.page->CheckBoxKerning, f.page->CheckBoxWolke,
             f.page->CheckBoxRaster, f.page->RadioButtonZoom2, f.page->RadioButtonZoom3m, f.page->RadioButtonZoom0}) {
        SCOPED_TRACE(b->objectName().toStdString());
        const int before = f.page->zeichnungen;
        b->click();
        EXPECT_EQ(f.page->zeichnungen, before + 1);
        EXPECT_EQ(f.page->RectangleStenokuerzel->fillColor(), 0xFF5CB85Cu);
    }
}

TEST(WordSearchPage, CalibrationWritesZoom0OnlyOnYes) {
    PageFixture f;
    f.w->PanelWortSuchenZeigen();
    const QString ini = f.folder() + QStringLiteral("Quillwerk.ini");
    const int drawn = f.page->zeichnungen;
    f.dialogs.answerYesNo(false);
    f.page->RadioButtonZoom0DblClick();
    EXPECT_FALSE(QFile::exists(ini) && IniFile::load(ini).value().value(QStringLiteral("Kalibrierung"), QStringLiteral("Zoom0")).has_value());
    f.dialogs.answerYesNo(true);
    QTest::mouseDClick(f.page->RadioButtonZoom0, Qt::LeftButton);
    EXPECT_EQ(f.dialogs.dialogTexts().count(QStringLiteral("Möchten Sie die Anzeige für die Zoomstufe 0 kalibrieren?")), 2);
    const float width = float(f.page->RectangleStenogramm->width());
    EXPECT_EQ(f.w->settings().Zoom0Calibration, width);
    auto file = IniFile::load(ini);
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(readSettings(file.value()).Zoom0Calibration, width);
    EXPECT_EQ(f.page->zeichnungen, drawn);  // no redraw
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
    while (f.asking() && f.page->ComboEditSuchfeld->text() != QStringLiteral("Sitzung") && others.size() < 10) {
        others << f.page->ComboEditSuchfeld->text();
        f.answer(false);
    }
    ASSERT_TRUE(f.asking());
    EXPECT_EQ(f.w->LabelTitelzeile->text(), QStringLiteral("Stenogramm auswählen..."));
    EXPECT_EQ(f.w->RectangleHeaderHintergrund->fillColor(), 0xFF5CB85Cu);
    ASSERT_EQ(f.page->StringGridStenokuerzel->rowCount(), 2);
    EXPECT_EQ(f.page->AuswahlKuerzel, QStringLiteral("s it"));  // the first row is loaded
    EXPECT_FALSE(f.page->EditStenokuerzel->isEnabled());
    EXPECT_TRUE(f.page->CheckBoxAuswahlMerken->isVisible());
    EXPECT_FALSE(f.page->CheckBoxAuswahlMerken->isChecked());
    EXPECT_FALSE(f.page->ButtonStenoKontrolle->isVisible());
    EXPECT_EQ(f.page->RectangleStenokuerzel->fillColor(), 0u);

    f.page->StringGridStenokuerzel->setCurrentCell(1, 10);
    EXPECT_EQ(f.page->AuswahlKuerzel, QStringLiteral("s it #.zu#ng"));
    EXPECT_EQ(f.page->EditStenokuerzel->text(), QStringLiteral("s it #.zu#ng"));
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
        f.page->ComboEditSuchfeld->setText(QStringLiteral("Qwort"));
        f.page->ButtonWortSuchenStart->click();
        EXPECT_EQ(f.page->StringGridStenokuerzel->rowCount(), 1);
        return f.dialogs.dialogTexts();
    };
    // Asking: the row's code cannot be drawn, and the engine says so.
    QStringList shown = search();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Das Kürzel [qqq]"))) << shown[0].toStdString();

    // Automatic outlines: the omission sign in its place, without a dialog;
    // the check of a typed code still reports it.
    f.w->transferPage()->PopupBoxWoerterOhneKuerzel_MTUE->setCurrentIndex(3);
    ASSERT_EQ(f.w->transferSettings().WordsWithoutOutlineMode, 3);
    EXPECT_TRUE(search().isEmpty());
    f.dialogs.clear();
    f.page->MaskeWortSuchen_StenogrammKontrolle();
    EXPECT_EQ(f.dialogs.dialogTexts().size(), 1);
    EXPECT_TRUE(f.page->KuerzelFehler);
}
