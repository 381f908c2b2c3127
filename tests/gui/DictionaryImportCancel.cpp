// The web-app import on the dictionaries page under its progress overlay:
// the overlay is up while the document is checked, before any phase; a real
// click on the overlay's cancel button during the headword phase keeps the
// notes, rolls the headwords back and reports the notes only.

#include "GuiDriver.h"
#include "shell/DictionariesPage.h"
#include "shell/ProgressOverlay.h"
#include "store/DataStore.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace qw::test;

namespace {

qint64 count(qw::store::DataStore& store, const char* table) {
    auto db = store.connection();
    if (!db) return -1;
    auto st = db->prepare(QStringLiteral("SELECT count(*) AS n FROM ") + QLatin1String(table));
    return st.step() ? st.int64("n") : -1;
}

} // namespace

TEST(Gui, DictionaryImportCancel) {
    qw::gui::ProgramFolder folder;
    ASSERT_TRUE(folder.valid()) << "no program folder";
    const QString json = folder.path() + QStringLiteral("gross.json");
    {
        QByteArray notes, words;
        for (int i = 1; i <= 300; ++i) notes += (i > 1 ? "," : "") + QStringLiteral("{\"A\":%1,\"B\":\"Notiz %1\"}").arg(i).toUtf8();
        // Enough headwords that the phase outlasts a few refreshes.
        for (int i = 1; i <= 400000; ++i) words += (i > 1 ? "," : "") + QStringLiteral("{\"A\":%1,\"D\":\"Wort%1\"}").arg(i).toUtf8();
        QFile f(json);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << "cannot write " << qPrintable(json);
        f.write("{\"cuWBVersion\":[{\"A\":1,\"B\":\"2024-03-27\"}],\"cuWBNotizen\":[" + notes + "],\"cuWB\":[" + words +
                "],\"cuWBKuerzel\":[]}");
    }
    qw::gui::Session s(folder.path());
    ASSERT_TRUE(s.started) << "start-up load did not finish";
    s.window->PanelWoerterbuchZeigen();
    qw::shell::DictionariesPage* d = s.window->dictionariesPage();
    qw::gui::XInput x;
    ASSERT_TRUE(x.focus(s.window.get())) << "focus: " << qPrintable(x.lastError());

    // Runs inside the import's event passes.
    bool cancelled = false;
    QTimer watch;
    watch.setInterval(30);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* panel = PanelProgress(*s.window);
        if (cancelled || panel->isHidden() || !LabelProgressTeil(*panel)->text().startsWith(QStringLiteral("Stichwörter")))
            return;
        cancelled = true;
        qw::gui::screenshot(s.window.get(), qw::gui::shot(QStringLiteral("dictionary_import_overlay.png")));
        x.click(ButtonAbbruch(*panel));
    });
    watch.start();
    // The overlay stands before the document is read: the first pass of the
    // event loop with it shown already names the check.
    QString firstLabel;
    QTimer early;
    early.setInterval(0);
    QObject::connect(&early, &QTimer::timeout, [&] {
        auto* panel = PanelProgress(*s.window);
        if (!firstLabel.isEmpty() || panel->isHidden()) return;
        firstLabel = LabelProgressTeil(*panel)->text();
        qw::gui::screenshot(s.window.get(), qw::gui::shot(QStringLiteral("dictionary_import_check.png")));
        early.stop();
    });
    early.start();
    s.dialogs.answerYesNo(true);
    s.dialogs.answerOpenFile(json);
    ASSERT_TRUE(x.click(ButtonImportCustWbFromJSON(*d))) << "click: " << qPrintable(x.lastError());
    ASSERT_TRUE(qw::gui::waitUntil([&] { return cancelled && !d->busy(); }, 60000)) << "import did not end";
    watch.stop();
    EXPECT_EQ(firstLabel, QStringLiteral("Datei prüfen:")) << "first overlay";

    const QStringList texts = s.dialogs.dialogTexts();
    ASSERT_FALSE(texts.isEmpty()) << "no summary";
    EXPECT_EQ(texts.last(), QStringLiteral("Von 300 Notizen waren 0 vorhanden und 300 wurden übernommen."))
        << "summary: " << qPrintable(texts.join(QStringLiteral(" | ")));
    qw::store::DataStore* store = s.window->store()->dataStore();
    ASSERT_TRUE(store) << "no store";
    EXPECT_EQ(count(*store, "cuWBNotizen"), 300) << "notes kept";
    EXPECT_EQ(count(*store, "cuWB"), 0) << "headwords rolled back";
    EXPECT_TRUE(PanelProgress(*s.window)->isHidden()) << "overlay still shown";
    EXPECT_EQ(LabelCustomWbWortAnzahl(*d)->text(), QStringLiteral("Anzahl der Stichwörter: 0")) << "statistics";
}
