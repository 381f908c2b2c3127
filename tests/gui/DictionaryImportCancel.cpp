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

#include <cstdio>

namespace {

int fail(const char* what, const QString& detail = {}) {
    std::fprintf(stderr, "%s %s\n", what, qPrintable(detail));
    return 1;
}

qint64 count(qw::store::DataStore& store, const char* table) {
    auto db = store.connection();
    if (!db) return -1;
    auto st = db->prepare(QStringLiteral("SELECT count(*) AS n FROM ") + QLatin1String(table));
    return st.step() ? st.int64("n") : -1;
}

} // namespace

QW_GUI_SCENARIO(dictionary_import_cancel) {
    qw::gui::ProgramFolder folder;
    if (!folder.valid()) return fail("no program folder");
    const QString json = folder.path() + QStringLiteral("gross.json");
    {
        QByteArray notes, words;
        for (int i = 1; i <= 300; ++i) notes += (i > 1 ? "," : "") + QStringLiteral("{\"A\":%1,\"B\":\"Notiz %1\"}").arg(i).toUtf8();
        // Enough headwords that the phase outlasts a few refreshes.
        for (int i = 1; i <= 400000; ++i) words += (i > 1 ? "," : "") + QStringLiteral("{\"A\":%1,\"D\":\"Wort%1\"}").arg(i).toUtf8();
        QFile f(json);
        if (!f.open(QIODevice::WriteOnly)) return fail("cannot write", json);
        f.write("{\"cuWBVersion\":[{\"A\":1,\"B\":\"2024-03-27\"}],\"cuWBNotizen\":[" + notes + "],\"cuWB\":[" + words +
                "],\"cuWBKuerzel\":[]}");
    }
    qw::gui::Session s(folder.path());
    if (!s.started) return fail("start-up load did not finish");
    s.window->PanelWoerterbuchZeigen();
    qw::shell::DictionariesPage* d = s.window->dictionariesPage();
    qw::gui::XInput x;
    if (!x.focus(s.window.get())) return fail("focus", x.lastError());
    qw::gui::serve(200);

    // Runs inside the import's event passes.
    bool cancelled = false;
    QTimer watch;
    watch.setInterval(30);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* panel = s.window->PanelProgress;
        if (cancelled || panel->isHidden() || !panel->LabelProgressTeil->text().startsWith(QStringLiteral("Stichwörter")))
            return;
        cancelled = true;
        qw::gui::screenshot(s.window.get(), out + QStringLiteral("/dictionary_import_overlay.png"));
        x.click(panel->ButtonAbbruch);
    });
    watch.start();
    // The overlay stands before the document is read: the first pass of the
    // event loop with it shown already names the check.
    QString firstLabel;
    QTimer early;
    early.setInterval(0);
    QObject::connect(&early, &QTimer::timeout, [&] {
        auto* panel = s.window->PanelProgress;
        if (!firstLabel.isEmpty() || panel->isHidden()) return;
        firstLabel = panel->LabelProgressTeil->text();
        qw::gui::screenshot(s.window.get(), out + QStringLiteral("/dictionary_import_check.png"));
        early.stop();
    });
    early.start();
    s.dialogs.answerYesNo(true);
    s.dialogs.answerOpenFile(json);
    if (!x.click(d->ButtonImportCustWbFromJSON)) return fail("click", x.lastError());
    if (!qw::gui::waitFor([&] { return cancelled && !d->busy(); }, 60000)) return fail("import did not end");
    watch.stop();
    qw::gui::serve(200);
    if (firstLabel != QStringLiteral("Datei prüfen:")) return fail("first overlay", firstLabel);

    const QStringList texts = s.dialogs.dialogTexts();
    if (texts.isEmpty() || texts.last() != QStringLiteral("Von 300 Notizen waren 0 vorhanden und 300 wurden übernommen."))
        return fail("summary", texts.join(QStringLiteral(" | ")));
    qw::store::DataStore* store = s.window->store()->dataStore();
    if (!store) return fail("no store");
    if (count(*store, "cuWBNotizen") != 300) return fail("notes kept", QString::number(count(*store, "cuWBNotizen")));
    if (count(*store, "cuWB") != 0) return fail("headwords rolled back", QString::number(count(*store, "cuWB")));
    if (!s.window->PanelProgress->isHidden()) return fail("overlay still shown");
    if (d->LabelCustomWbWortAnzahl->text() != QStringLiteral("Anzahl der Stichwörter: 0"))
        return fail("statistics", d->LabelCustomWbWortAnzahl->text());
    return 0;
}
