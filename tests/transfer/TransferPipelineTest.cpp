// The whole run with the store's steps on a copy of the bundled data, on
// the calling thread: what steps 4 to 9 leave, the table's life, the
// writers' hand-off and the run remembered.

#include "support/doubles/ScriptedUi.h"
#include "common/Files.h"
#include "common/FremdAufrufEintrag.h"
#include "common/Settings.h"
#include "store/DataStore.h"
#include "support/FixtureDatabases.h"
#include "support/QtPrinters.h"
#include "transfer/LayoutListing.h"
#include "transfer/CacheReset.h"
#include "transfer/OutlineKey.h"
#include "transfer/OutlineTable.h"
#include "RunFixture.h"
#include "transfer/StandardStages.h"
#include "transfer/TransferMask.h"
#include "transfer/TransferRun.h"

#include <gtest/gtest.h>

#include <thread>

#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QTemporaryDir>

using namespace qw;
using namespace qw::transfer;

namespace {

// A copy of the bundled data files, opened and loaded as at program start.
struct BundledStore {
    BundledStore() {
        folder = tmp.path() + QStringLiteral("/Programm/");
        const Status s = qw::test::copyBundledDatabases(folder);
        EXPECT_TRUE(s.ok()) << s.error().toStdString();
        ui.allowDefaultAnswers(true);
        store = std::make_unique<store::DataStore>(ui, settings, folder);
        store->DBsOeffnen();
        EXPECT_TRUE(store->DatabasesOpen());
        store->ZeichenDefinitionenLaden();
        ui.clear();
    }
    QTemporaryDir tmp;
    QString folder;
    ScriptedUi ui;
    SettingsValues settings;
    std::unique_ptr<store::DataStore> store;
};

QByteArray bytesOf(const QString& file) {
    auto b = files::readAll(file);
    return b.ok() ? b.value() : QByteArray();
}

class BundledRun : public ::testing::Test, protected BundledStore {
protected:
    BundledRun() {
        mask.editState().woerterOhneKuerzelIndex = 3;
        mask.editState().auslassungsZeichenIndex = 1;
    }

    RunErgebnis press(TransferSettings::Ausgabe a, const QString& memo, int level = 1) {
        mask.editState().memo = memo;
        mask.editState().stenoStufe = level;
        session.settings.setzeAusgabe(a);
        session.FremdAufrufAntworten.clear();
        session.settings.MaskeTextUebertragen_auslesen(mask.state(), ui);
        RunErgebnis r = TextUebertragen(TransferRunDeps{session, ui, mask, data, stages, [] { return qint64(0); },
                                                        ausgabeOrdner.isEmpty() ? folder : ausgabeOrdner, true});
        puffer = r.puffer;
        return r;
    }
    // Statements prepared on the store's shared connection so far.
    quint64 statements() {
        auto db = store->connection();
        return db->statementsPrepared();
    }
    bool tableExists() {
        auto db = store->connection();
        store::Statement st = db->prepare(QStringLiteral("SELECT count(*) FROM mry.sqlite_master WHERE name = 'StenoListe'"));
        return st.step() && st.int64(0) > 0;
    }
    QStringList labels() const {
        QStringList out;
        for (const auto& e : ui.events(QStringLiteral("updateProgressPanel"))) {
            const QString l = e.text.section(QStringLiteral(" | "), 0, 0);
            if (out.isEmpty() || out.last() != l) out << l;
        }
        return out;
    }
    int idOf(const QString& word) const {
        for (const TSVGStenoListeEintrag& e : puffer->dokument.stenoListe)
            if (e.StenoKey.startsWith(word + QStringLiteral("_##"))) return e.NeueID;
        return 0;
    }

    TransferSession session{store->AbortRequested};
    QString ausgabeOrdner;  // the output folder; empty: the program folder
    StaticTransferMask mask;
    StandardStages data{*store};
    TransferStages stages = standardStufen();
    std::shared_ptr<RunBuffer> puffer;  // of the last run
};

TEST_F(BundledRun, PreviewRunWritesTheSvgAndForgetsTheTable) {
    const QString memo = QStringLiteral("zwei Haus Haus Haus zwei Haus Haus");
    ASSERT_EQ(press(TransferSettings::Ausgabe::Vorschau, memo).ende, RunEnde::Fertig)
        << ui.dialogTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(ui.dialogTexts().isEmpty()) << ui.dialogTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(labels().mid(0, 9), (QStringList{QStringLiteral("Schritt 1:"), QStringLiteral("Schritt 2:"),
                                               QStringLiteral("Schritt 3:"), QStringLiteral("Schritt 4:"),
                                               QStringLiteral("Schritt 5:"), QStringLiteral("Schritt 6:"),
                                               QStringLiteral("Schritt 7:"), QStringLiteral("Schritt 8:"),
                                               QStringLiteral("Schritt 9:")}));
    EXPECT_EQ(puffer->geschriebeneDateien, QStringList{QDir(folder).filePath(QStringLiteral("Stenografie_TextZuSVG.svg"))});
    EXPECT_TRUE(ui.events(QStringLiteral("openWithDesktop")).empty());  // the preview alone opens nothing
    EXPECT_FALSE(tableExists());
    EXPECT_EQ(session.LetzterText, memo);
    // Most used first.
    EXPECT_EQ(idOf(QStringLiteral("Haus")), 1);
    EXPECT_EQ(idOf(QStringLiteral("zwei")), 2);
    EXPECT_EQ(puffer->SvgStenosAnzahl.size(), 2);
    EXPECT_FLOAT_EQ(puffer->layout.Zeilenbreite, 731);
}

TEST_F(BundledRun, PdfRunNumbersByFirstUseAndKeepsTheObjectNumbers) {
    ASSERT_EQ(press(TransferSettings::Ausgabe::Pdf, QStringLiteral("zwei Haus Haus Haus zwei Haus Haus")).ende,
              RunEnde::Fertig);
    EXPECT_EQ(idOf(QStringLiteral("zwei")), 1);
    EXPECT_EQ(idOf(QStringLiteral("Haus")), 2);
    for (const auto& e : puffer->dokument.stenoListe) {
        EXPECT_GT(e.PdfID, 0);
        const QString drawing =
            QString::fromLatin1(e.KurvePDFText) + (e.KurvePDFBytes.isEmpty() ? e.KurvePDF : QString::fromLatin1(e.KurvePDFBytes));
        EXPECT_TRUE(drawing.startsWith(QStringLiteral("q "))) << drawing.toStdString();
    }
    EXPECT_FALSE(session.settings.OutputPdf);
    ASSERT_EQ(ui.events(QStringLiteral("openWithDesktop")).size(), 1u);
    EXPECT_TRUE(ui.events(QStringLiteral("openWithDesktop"))[0].text.endsWith(QStringLiteral("Stenografie_PDF.pdf")));
}

// A second output of the same text at the same level builds nothing: steps
// 1 to 5 are skipped and the outlines kept, the layout reads the kept split
// text and writes what the first run wrote; another level rebuilds them.
TEST_F(BundledRun, SkipPathAndLevelChange) {
    const QString memo = QStringLiteral("&&c=3 Die Kurzschrift &&c=0 ist &&fa eine &&fe Schrift.\r\n"
                                        "&&ar Haus und Hof, &&ut1 Haus &&ut0 und Hof.");
    ASSERT_EQ(press(TransferSettings::Ausgabe::Vorschau, memo).ende, RunEnde::Fertig);
    const auto outlines = session.WortKurvenCache;
    ASSERT_EQ(puffer->geschriebeneDateien.size(), 1);
    const QString svg = puffer->geschriebeneDateien[0];
    const QByteArray firstSvg = bytesOf(svg);
    ASSERT_FALSE(firstSvg.isEmpty());
    const QString firstLayout = layoutListing(puffer->StenogrammAbsaetze, puffer->layout.Zeilenbreite);
    ASSERT_EQ(puffer->StenogrammAbsaetze.size(), 2u);
    // The session keeps the run's packed split text; its unpacked form is freed.
    ASSERT_TRUE(session.LetzteWortketten);
    EXPECT_EQ(puffer->gepackt, session.LetzteWortketten);
    EXPECT_TRUE(puffer->wortketten().empty());

    ui.clear();
    ASSERT_EQ(press(TransferSettings::Ausgabe::Vorschau, memo).ende, RunEnde::Fertig);
    EXPECT_FALSE(labels().contains(QStringLiteral("Schritt 1:")));
    EXPECT_EQ(puffer->gepackt, session.LetzteWortketten);
    EXPECT_EQ(layoutListing(puffer->StenogrammAbsaetze, puffer->layout.Zeilenbreite), firstLayout);
    EXPECT_EQ(bytesOf(svg), firstSvg);

    ui.clear();
    const quint64 before = statements();
    ASSERT_EQ(press(TransferSettings::Ausgabe::Pdf, memo).ende, RunEnde::Fertig);
    // The run reads the page template once, for the layout and both its
    // writers (preview and PDF); the used outlines are kept in memory, so
    // nothing else runs on the shared connection.
    EXPECT_EQ(statements() - before, 1u);
    EXPECT_FALSE(labels().contains(QStringLiteral("Schritt 5:")));
    EXPECT_TRUE(labels().contains(QStringLiteral("Schritt 6:")));
    EXPECT_EQ(session.WortKurvenCache.keys(), outlines.keys());
    EXPECT_EQ(puffer->geschriebeneDateien.size(), 2);  // the preview and the PDF

    session.WortKurvenCache[outlines.keys().first()].Breite = 12345;
    ui.clear();
    ASSERT_EQ(press(TransferSettings::Ausgabe::Vorschau, memo, 2).ende, RunEnde::Fertig);
    EXPECT_TRUE(labels().contains(QStringLiteral("Schritt 5:")));
    for (const auto& w : session.WortKurvenCache) EXPECT_NE(w.Breite, 12345);
}

// An output that cannot be saved fails the run and is named; the text is
// not remembered as done.
TEST_F(BundledRun, AnOutputNotWrittenFailsTheRun) {
    ausgabeOrdner = folder + QStringLiteral("fehlt/");
    EXPECT_EQ(press(TransferSettings::Ausgabe::Pdf, QStringLiteral("Haus und Hof")).ende, RunEnde::Fehler);
    EXPECT_TRUE(puffer->fehlendeAusgaben.contains(QStringLiteral("PDF"))) << puffer->fehlendeAusgaben.join(' ').toStdString();
    EXPECT_TRUE(ui.dialogTexts().join(QLatin1Char('\n')).contains(QStringLiteral("Nicht geschrieben: ")))
        << ui.dialogTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(session.LetzterText.isEmpty());
    ausgabeOrdner.clear();
    ui.clear();
    EXPECT_EQ(press(TransferSettings::Ausgabe::Pdf, QStringLiteral("Haus und Hof")).ende, RunEnde::Fertig);
    EXPECT_TRUE(puffer->fehlendeAusgaben.isEmpty());
}

// An unpaired surrogate in the memo becomes U+FFFD; the words around it
// are written and the run completes.
TEST_F(BundledRun, LoneSurrogatesInTheMemoAreReplaced) {
    const QString memo = QStringLiteral("Haus") + QChar(0xD800) + QStringLiteral(" und ") + QChar(0xDC01) +
                         QStringLiteral("Hof");
    ASSERT_EQ(press(TransferSettings::Ausgabe::Pdf, memo).ende, RunEnde::Fertig)
        << ui.dialogTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(session.LetzterText, QStringLiteral("Haus\uFFFD und \uFFFDHof"));
    EXPECT_EQ(puffer->geschriebeneDateien.size(), 2);
}

// The skip needs every setting of the first steps unchanged: another first
// language, handling of words without an abbreviation, omission sign or
// longest word chain splits and builds anew.
TEST_F(BundledRun, ChangedStepSettingsBuildAnew) {
    const QString memo = QStringLiteral("Die Kurzschrift ist eine Schrift.");
    const std::function<void()> changes[] = {
        [&] { mask.editState().sprache1 = QStringLiteral("eng - English"); },
        [&] { mask.editState().woerterOhneKuerzelIndex = 1; },
        [&] { mask.editState().auslassungsZeichenIndex = 0; },
        [&] { settings.EinstWortVerbindungen = 2; },
    };
    ASSERT_EQ(press(TransferSettings::Ausgabe::Vorschau, memo).ende, RunEnde::Fertig);
    for (const auto& change : changes) {
        change();
        ui.clear();
        ASSERT_EQ(press(TransferSettings::Ausgabe::Vorschau, memo).ende, RunEnde::Fertig)
            << ui.dialogTexts().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(labels().contains(QStringLiteral("Schritt 5:")));
        ui.clear();
        ASSERT_EQ(press(TransferSettings::Ausgabe::Vorschau, memo).ende, RunEnde::Fertig);
        EXPECT_FALSE(labels().contains(QStringLiteral("Schritt 5:")));  // unchanged again: skipped
    }
}

// A key of any length is valid: a long note or a long chain gives its
// outline without a message.
TEST_F(BundledRun, LongKeysAreNoError) {
    const QString memo = QStringLiteral("Haus[[") + QString(300, QLatin1Char('n')) + QStringLiteral("]] und Hof");
    ASSERT_EQ(press(TransferSettings::Ausgabe::Pdf, memo).ende, RunEnde::Fertig);
    EXPECT_TRUE(ui.dialogTexts().isEmpty()) << ui.dialogTexts().join(QLatin1Char('\n')).toStdString();
    bool longKey = false;
    for (const TSVGStenoListeEintrag& e : puffer->dokument.stenoListe) longKey = longKey || e.StenoKey.size() > 300;
    EXPECT_TRUE(longKey);
}

// A cancel during step 8 leaves its rows and skips the writers; the next
// run replaces them and ends normally. No table is written.
TEST_F(BundledRun, CancelInTheTableStep) {
    const auto table = stages.stenoListeTabelle;
    stages.stenoListeTabelle = [&](const RunPlan& plan, RunBuffer& b, const OutlineCaches& k, RunLookups& l,
                                   RunEnv& env) {
        const Status s = table(plan, b, k, l, env);
        env.AbortRequested = true;
        return s;
    };
    EXPECT_EQ(press(TransferSettings::Ausgabe::Pdf, QStringLiteral("Haus und Hof")).ende, RunEnde::Abgebrochen);
    EXPECT_FALSE(puffer->StenoListeZeilen.empty());
    EXPECT_FALSE(tableExists());
    EXPECT_TRUE(puffer->geschriebeneDateien.isEmpty());
    EXPECT_TRUE(session.settings.OutputPdf);  // the request stays
    EXPECT_TRUE(session.LetzterText.isEmpty());
    stages.stenoListeTabelle = table;
    session.AbortRequested = false;
    EXPECT_EQ(press(TransferSettings::Ausgabe::Pdf, QStringLiteral("Haus und Hof")).ende, RunEnde::Fertig);
    EXPECT_FALSE(tableExists());
}

// A writer that gives up (here the SVG writer on an empty list of used
// outlines) fails the run, naming its output; the writers after it do not
// run and keep their request.
TEST_F(BundledRun, AWriterThatGivesUpFailsTheRun) {
    const auto numbers = stages.nummerieren;
    stages.nummerieren = [&](const RunPlan& plan, RunBuffer& b, RunEnv& env) {
        const Status s = numbers(plan, b, env);
        b.StenoListeZeilen.clear();
        return s;
    };
    session.settings.SvgVorschau = true;
    mask.editState().svgVorschau = true;
    EXPECT_EQ(press(TransferSettings::Ausgabe::Pdf, QStringLiteral("Haus")).ende, RunEnde::Fehler);
    EXPECT_EQ(ui.dialogTexts(), (QStringList{QStringLiteral("Die Tabelle \"StenoListe\" ist leer!"),
                                             QStringLiteral("TextUebertragen:\nNicht geschrieben: SVG")}));
    EXPECT_TRUE(puffer->geschriebeneDateien.isEmpty());
    EXPECT_TRUE(session.settings.OutputPdf);
    EXPECT_TRUE(session.LetzterText.isEmpty());
}

// A text whose every word step 2 drops (skipped without an omission sign,
// or answered with no outline) is written as the empty text.
TEST_F(BundledRun, ATextWhoseWordsAreAllDroppedIsWrittenAsTheEmptyText) {
    const QString svgFile = QDir(folder).filePath(QStringLiteral("Stenografie_TextZuSVG.svg"));
    mask.editState().woerterOhneKuerzelIndex = 1;  // skip words without an outline
    mask.editState().auslassungsZeichenIndex = 2;  // and leave no sign for them
    ASSERT_EQ(press(TransferSettings::Ausgabe::Svg, QStringLiteral(" ")).ende, RunEnde::Fertig);
    const auto empty = bytesOf(svgFile);
    ASSERT_FALSE(empty.isEmpty());

    for (const QString& memo : {QStringLiteral("Qxzvbk Wqrtzpl"), QStringLiteral("Qxzvbk\r\n\r\nWqrtzpl")}) {
        SCOPED_TRACE(memo.toStdString());
        ui.clear();
        EXPECT_EQ(press(TransferSettings::Ausgabe::Svg, memo).ende, RunEnde::Fertig)
            << ui.dialogTexts().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(ui.dialogTexts().isEmpty()) << ui.dialogTexts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(bytesOf(svgFile), empty);
        EXPECT_EQ(session.LetzterText, memo);
    }

    // The same with the question answered without an outline.
    mask.editState().woerterOhneKuerzelIndex = 0;
    ui.clear();
    ASSERT_EQ(press(TransferSettings::Ausgabe::Svg, QStringLiteral("Qxzvbk")).ende, RunEnde::Abgebrochen);
    ASSERT_TRUE(session.HandOverMode);
    session.FremdAufrufAntworten.insert(fremdAufrufSchluessel(session.FremdaufrufAbsatzNr, session.FremdaufrufWortNr),
                                        TFremdAufruf_Eintrag{QString(), false});
    session.HandOverMode = false;
    session.AbortRequested = false;
    ui.clear();
    EXPECT_EQ(TextUebertragen(TransferRunDeps{session, ui, mask, data, stages, [] { return qint64(0); }, folder}).ende,
              RunEnde::Fertig)
        << ui.dialogTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(bytesOf(svgFile), empty);
}

// A lookup that fails stops the run: one message, an error, no file.
TEST_F(BundledRun, AMissingDictionaryTableEndsTheRunWithOneMessage) {
    {
        // The main dictionary is attached read-only: its table goes through a connection of its own.
        auto main = store::Database::open(folder + QStringLiteral("Stenografie_WB.db3"));
        ASSERT_TRUE(main.ok());
        ASSERT_TRUE(main.value()->exec(QStringLiteral("DROP TABLE WBKuerzel;")).ok());
    }
    EXPECT_EQ(press(TransferSettings::Ausgabe::Pdf, QStringLiteral("Haus und Hof, Haus und Baum")).ende, RunEnde::Fehler);
    EXPECT_EQ(ui.dialogTexts(), QStringList{QStringLiteral("TextUebertragen:\nDie Tabelle [WBKuerzel] fehlt in den Datenbanken.")});
    EXPECT_TRUE(puffer->geschriebeneDateien.isEmpty());
    EXPECT_TRUE(session.LetzterText.isEmpty());
}

TEST_F(BundledRun, AMissingUserTableEndsTheRunWithOneMessage) {
    {
        auto db = store->connection();
        ASSERT_TRUE(db->exec(QStringLiteral("INSERT INTO cuWB (lfd_Nr, Wort) VALUES (900001, 'Hof');"
                                            "DROP TABLE cuWBKuerzel;"))
                        .ok());
    }
    EXPECT_EQ(press(TransferSettings::Ausgabe::Pdf, QStringLiteral("Haus und Hof, Haus und Hof")).ende, RunEnde::Fehler);
    EXPECT_EQ(ui.dialogTexts(), QStringList{QStringLiteral("TextUebertragen:\nDie Tabelle [cuWBKuerzel] fehlt in den Datenbanken.")});
    EXPECT_TRUE(puffer->geschriebeneDateien.isEmpty());
}

// Another program holds the user dictionary locked: the lookups wait for it
// for their lock wait; past it the run ends with one message, within it the
// run goes on once the lock is gone.
TEST_F(BundledRun, ALockedUserDictionaryIsWaitedForThenEndsTheRun) {
    auto other = store::Database::open(folder + QStringLiteral("Stenografie_WB_Custom.db3"));
    ASSERT_TRUE(other.ok());
    ASSERT_TRUE(other.value()->exec(QStringLiteral("BEGIN EXCLUSIVE;")).ok());
    store->lookups().setLockWaitMs(300);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(press(TransferSettings::Ausgabe::Pdf, QStringLiteral("Haus und Hof, Haus und Baum")).ende, RunEnde::Fehler);
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(ui.dialogTexts(), QStringList{methodErrorText(QStringLiteral("TextUebertragen"), DatabaseLockedMessage)});
    EXPECT_TRUE(puffer->geschriebeneDateien.isEmpty());

    // Longer than a statement waits by itself, shorter than the lock wait.
    store->lookups().setLockWaitMs(20000);
    std::thread release([&] {
        QThread::msleep(2500);
        EXPECT_TRUE(other.value()->exec(QStringLiteral("COMMIT;")).ok());
    });
    ui.clear();
    session.AbortRequested = false;
    EXPECT_EQ(press(TransferSettings::Ausgabe::Pdf, QStringLiteral("Haus und Hof, Haus und Baum")).ende, RunEnde::Fertig);
    release.join();
    EXPECT_TRUE(ui.dialogTexts().isEmpty()) << ui.dialogTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(puffer->geschriebeneDateien.size(), 2);  // the preview and the PDF
}

TEST_F(BundledRun, ReflowingRunsLayOutOneLinePerParagraph) {
    QString memo;
    for (int i = 0; i < 60; ++i) memo += QStringLiteral("Haus ");
    stages.htmlSchreiben = qw::transfer::test::stillerSchreiber(&writers::WriterGlobals::OutputHtml);
    ASSERT_EQ(press(TransferSettings::Ausgabe::Html, memo.trimmed()).ende, RunEnde::Fertig);
    ASSERT_EQ(puffer->StenogrammAbsaetze.size(), 1u);
    EXPECT_EQ(puffer->StenogrammAbsaetze[0].size(), 1u);
    EXPECT_NE(puffer->StenogrammAbsaetze[0][0][0].MarginRechts, 0);  // the kerning, with its sign turned
    ui.clear();
    ASSERT_EQ(press(TransferSettings::Ausgabe::Pdf, memo.trimmed()).ende, RunEnde::Fertig);
    EXPECT_GT(puffer->StenogrammAbsaetze[0].size(), 1u);
    EXPECT_FLOAT_EQ(puffer->StenogrammAbsaetze[0][0][0].MarginRechts, 0);
}

// A user dictionary row whose code is empty: the word is placed as an empty
// outline, alone and joined with its comma, and the run reaches its end.
TEST_F(BundledRun, AnEmptyCodeIsPlacedAsAnEmptyOutline) {
    {
        auto db = store->connection();
        ASSERT_TRUE(db->exec(QStringLiteral("INSERT INTO cuWB (lfd_Nr, Wort) VALUES (900001, 'Leerwort');"
                                            "INSERT INTO cuWBKuerzel (lfd_Nr, lfd_Nr_WB, Stufe1, Stufe2, Stufe3, "
                                            "Kuerzel, Sprache) VALUES (900001, 900001, -1, -1, -1, '', 'deu');"))
                        .ok());
    }
    for (const auto ausgabe : {TransferSettings::Ausgabe::Svg, TransferSettings::Ausgabe::Pdf}) {
        ui.clear();
        ASSERT_EQ(press(ausgabe, QStringLiteral("Haus Leerwort Leerwort, Tag")).ende, RunEnde::Fertig)
            << ui.dialogTexts().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(ui.dialogTexts().isEmpty()) << ui.dialogTexts().join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(puffer->StenogrammAbsaetze.size(), 1u);
        QStringList placed;
        for (const auto& w : puffer->StenogrammAbsaetze[0][0]) placed << w.Text;
        EXPECT_EQ(placed, (QStringList{"Haus", "Leerwort", "Leerwort,", "Tag"}));
        EXPECT_LT(session.WortKurvenCache.value(QStringLiteral("Leerwort_##v0_0_##p0_##c0_##f0_##0")).Breite, 1.0f);
        EXPECT_FALSE(puffer->geschriebeneDateien.isEmpty());
    }
}

// Automatic outlines on the bundled data, no dialog at all: a word the
// dictionary lacks is built from headwords and the replacement tables; a
// guess holding a letter the character definitions lack ("ø") builds with
// the omission sign in its place; a sign nothing guesses gets "&fz".
TEST_F(BundledRun, AutomaticOutlinesBuildWithoutADialog) {
    const QStringList words{QStringLiteral("Hausboot"), QStringLiteral("Haus\u00F8"), QStringLiteral("\u00C7\u00F1\u00F8a"),
                            QStringLiteral("\u0108")};
    ASSERT_EQ(press(TransferSettings::Ausgabe::Svg, words.join(QLatin1Char(' '))).ende, RunEnde::Fertig)
        << ui.dialogTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(ui.dialogTexts().isEmpty()) << ui.dialogTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(session.HandOverMode);
    for (const QString& word : words) {
        SCOPED_TRACE(word.toStdString());
        const clsStenoListe e = session.StenoListeSammlung.value(outlineKey(word, {}));
        EXPECT_EQ(e.KuerzelWbNr, QStringList{QStringLiteral("X")});
        EXPECT_GT(session.WortKurvenCache.value(layoutKey(outlineKey(word, {}), 0)).Breite, 0);
    }
    EXPECT_TRUE(session.StenoListeSammlung.value(outlineKey(words[1], {})).StenoKuerzel.value(0).contains(QChar(0x00F8)));
    EXPECT_EQ(session.StenoListeSammlung.value(outlineKey(words[3], {})).StenoKuerzel, QStringList{QStringLiteral("&fz")});
}

// A full run that does not reach its end has replaced the split text, so
// the last completed text is no longer what the kept results belong to:
// going back to it runs every step again and lays out that text.
TEST_F(BundledRun, AnInterruptedRunForgetsTheLastCompletedText) {
    const QString first = QStringLiteral("Haus und Hof");
    ASSERT_EQ(press(TransferSettings::Ausgabe::Vorschau, first).ende, RunEnde::Fertig);
    const auto chains = stages.kettenUndVerbinden;
    stages.kettenUndVerbinden = [&](const RunPlan&, RunBuffer&, OutlineCaches&, RunLookups&, RunEnv& env) {
        env.AbortRequested = true;  // the user cancels
        return success();
    };
    EXPECT_EQ(press(TransferSettings::Ausgabe::Vorschau, QStringLiteral("Tag, Nacht")).ende, RunEnde::Abgebrochen);
    stages.kettenUndVerbinden = chains;
    session.AbortRequested = false;
    ui.clear();
    ASSERT_EQ(press(TransferSettings::Ausgabe::Vorschau, first).ende, RunEnde::Fertig)
        << ui.dialogTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(labels().contains(QStringLiteral("Schritt 2:")));
    QStringList placed;
    for (const auto& w : puffer->StenogrammAbsaetze.at(0).at(0)) placed << w.Text;
    EXPECT_EQ(placed, (QStringList{"Haus", "und", "Hof"}));
}

// The session keeps the split text and the outline caches, the reset
// empties them; the layout and the counts lived in the run's buffer only.
TEST_F(BundledRun, CacheResetEmptiesWhatTheSessionKeeps) {
    ASSERT_EQ(press(TransferSettings::Ausgabe::Vorschau, QStringLiteral("Haus Bergdorf")).ende, RunEnde::Fertig);
    ASSERT_FALSE(puffer->StenogrammAbsaetze.empty());
    ASSERT_TRUE(session.LetzteWortketten);
    ASSERT_FALSE(session.WortKurvenCache.isEmpty());
    ui.answerYesNo(true);
    ASSERT_TRUE(CacheLeeren(session, ui));
    EXPECT_TRUE(session.WortKurvenCache.isEmpty());
    EXPECT_TRUE(session.Trennvarianten.isEmpty());
    EXPECT_TRUE(session.StenoListeSammlung.isEmpty());
    EXPECT_FALSE(session.LetzteWortketten);
}

} // namespace
