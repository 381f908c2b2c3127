/*
 * Builds a real main window on a temporary folder and puts fakes in place of its store and its
 * transfer run, so that a test can steer both. The test sets the hooks of ShellFixture and calls
 * start(); the factories in context() copy those hooks into the fakes when the window asks for
 * them. The load and the run are written for a worker thread: they reach the window through UiPort
 * and signal the test through atomics. The raw store and transfer pointers lead to fakes that the
 * window owns, so they are valid only while it lives.
 */
#pragma once

#include "access/DictionariesPageAccess.h"
#include "access/ImprintPageAccess.h"
#include "access/LanguageFieldsAccess.h"
#include "access/MainMenuPageAccess.h"
#include "access/NotePanelAccess.h"
#include "access/ProgressOverlayAccess.h"
#include "access/SettingsPageAccess.h"
#include "access/TransferPageAccess.h"
#include "access/WindowAccess.h"
#include "access/WordSearchPageAccess.h"
#include "support/Wait.h"
#include "support/doubles/ScriptedUi.h"

#include <gtest/gtest.h>
#include "shell/AppContext.h"
#include "shell/Icons.h"
#include "shell/MainWindow.h"
#include "shell/PreviewView.h"
#include "shell/ProgressOverlay.h"
#include "shell/SideMenu.h"
#include "shell/TransferPage.h"
#include "store/StoreObserver.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTextEdit>
#include <QToolButton>

#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

namespace qw::test {

// A store without databases: the start-up load shows its bar, reports its
// outcome through the main thread and hides the bar, as the real one.
class FakeStore : public shell::StoreAccess {
public:
    FakeStore(UiPort& ui, SettingsValues& settings, store::StoreObserver& observer)
        : ui(ui), settings(settings), observer(observer) {}

    std::atomic<bool>& AbortRequested() override { return abort; }
    void DBsOeffnen() override { ++opens; open = true; }
    bool DatabasesOpen() const override { return open; }
    // startupBody runs before outcome is read, so a body can still choose the outcome. The bar
    // stays up when the program is to end. startupDone is set last: once it is true the outcome
    // has been passed to runOnMain, but the bar has only been asked to hide, which a test has to
    // wait for separately.
    void ZeichenDefinitionenLaden() override {
        ui.setProgressBar(true);
        if (startupBody) startupBody(*this);
        ui.runOnMain([&] { observer.startupLoadEnded(outcome); });
        if (outcome != store::StartupOutcome::EndsProgram) ui.setProgressBar(false);
        startupDone = true;
    }
    // The error wins over the text. An empty prolog without an error still counts as success,
    // which gives a test a preview with no template.
    Result<QString> LeereVorschauProlog() override {
        if (!prologError.isEmpty()) return Result<QString>::failure(prologError);
        return prolog;
    }
    void SwitchCacheWBsClick(bool on) override { switches.append(on ? "WB an" : "WB aus"); }
    void SwitchCacheStenogrammeClick(bool on) override { switches.append(on ? "St an" : "St aus"); }
    void beginShutdown() override {
        shutdownBegun = true;
        if (onShutdown) onShutdown();
    }
    // Without a hook the store's tasks count as ended at once.
    bool waitForTasks(int ms) override { return onWait ? onWait(ms) : true; }

    UiPort& ui;
    SettingsValues& settings;
    store::StoreObserver& observer;
    store::StartupOutcome outcome = store::StartupOutcome::Completed;
    std::atomic<bool> abort{false};
    std::atomic<bool> open{false};
    std::atomic<bool> startupDone{false};
    std::atomic<bool> shutdownBegun{false};
    int opens = 0;
    QString prolog = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\"></svg>");
    QString prologError;
    QStringList switches;
    std::function<void(FakeStore&)> startupBody;
    // The store's own tasks at shutdown: asked to end, then waited for.
    std::function<void()> onShutdown;
    std::function<bool(int ms)> onWait;
};

// A transfer whose run is scripted: by default it shows the panel, writes
// a small SVG preview, shows it and ends.
class FakeTransfer : public shell::TransferRunner {
public:
    explicit FakeTransfer(const shell::TransferRunnerParts& parts) : parts(parts) {}

    // runs goes up first, so runs == 1 means that a run has begun, not that it has ended. abort is
    // cleared before body is called: a body that ends in a question sets it, and the next run must
    // start with it false.
    void TextUebertragen() override {
        ++runs;
        parts.ui.runOnMain([&] {
            parts.mask.setPreviewVisible(false);
            parts.mask.startCompletionWatch();
        });
        parts.ui.setProgressPanel(true);
        parts.abort = false;
        parts.ui.runOnMain([&] { memoSeen = parts.mask.state().memo; });
        // A body replaces the preview step even when SvgVorschau is on. With neither, the run only
        // shows and hides its panel.
        if (body) {
            body(*this);
        } else if (parts.settings.SvgVorschau) {
            writePreview();
        }
        parts.ui.setProgressPanel(false);
    }
    // The file is closed before the main thread is asked to reload, or the view could read
    // incomplete bytes. The path element marks the file as the run's output, since the prolog of
    // the fixture has none.
    void writePreview() {
        QFile f(parts.programFolder + QStringLiteral("Stenografie_TextZuSVG.svg"));
        if (f.open(QIODevice::WriteOnly)) f.write("<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"m1 1\"/></svg>");
        f.close();
        parts.ui.runOnMain([&] {
            parts.mask.setPreviewVisible(true);
            parts.mask.reloadPreview();
        });
        parts.ui.showPage(Page::Transfer);
    }
    bool HandOverMode() const override { return handOver; }
    // Text and flag go into one string: "h aus" with the flag set is recorded as "h aus (merken)".
    void antwortSpeichern(const QString& kuerzel, bool auswahlMerken) override {
        answers.append(kuerzel + (auswahlMerken ? QStringLiteral(" (merken)") : QString()));
    }
    void fremdaufrufBeenden() override { handOver = false; }
    transfer::FrageAnzeige frageAnzeige() const override { return frage; }
    void FremdAufrufAntwortenLeeren() override { ++answersCleared; }
    // cacheResets goes up only after a yes, so a test can tell asking from doing.
    void CacheLeeren() override {
        if (parts.ui.askYesNo(QStringLiteral("leeren?"))) ArbeitsCachesLeeren();
    }
    void ArbeitsCachesLeeren() override { ++cacheResets; }

    shell::TransferRunnerParts parts;
    std::function<void(FakeTransfer&)> body;
    std::atomic<int> runs{0};
    std::atomic<bool> handOver{false};
    transfer::FrageAnzeige frage;
    int answersCleared = 0;
    int cacheResets = 0;
    QStringList answers;
    QString memoSeen;
};

// A window on a temporary program folder with scripted dialogs, recording
// browsers and the fakes above.
struct ShellFixture {
    // Declared first and so removed last, after the other members of the fixture.
    QTemporaryDir dir;
    ScriptedUi dialogs;
    FakeStore* store = nullptr;
    FakeTransfer* transfer = nullptr;
    int wordSearchRequests = 0;
    // The hooks are copied when the window creates its fakes, so setting one after start() does
    // not reach that window. From then on set the member of the fake itself, such as
    // transfer->body.
    std::function<void(FakeStore&)> startupBody;
    std::function<void()> storeShutdown;
    std::function<bool(int ms)> storeWait;
    std::function<void(FakeTransfer&)> transferBody;
    QString prolog = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\"></svg>");
    QString prologError;
    int shutdownWaitMs = 5000;

    // Ends in a slash because file names are appended directly: "/tmp/x" becomes
    // "/tmp/x/Quillwerk.ini".
    QString folder() const { return dir.path() + QLatin1Char('/'); }

    shell::AppContext context() {
        shell::AppContext ctx;
        ctx.programFolder = folder();
        ctx.dialogs = &dialogs;
        ctx.previewFactory = shell::recordingPreviewFactory();
        ctx.shutdownWaitMs = shutdownWaitMs;
        // Both factories capture this, so the fixture must outlive the window. The raw pointer is
        // taken before ownership passes to the caller.
        ctx.storeFactory = [this](UiPort& ui, SettingsValues& s, const QString&, store::StoreObserver& o) {
            auto st = std::make_unique<FakeStore>(ui, s, o);
            st->startupBody = startupBody;
            st->onShutdown = storeShutdown;
            st->onWait = storeWait;
            st->prolog = prolog;
            st->prologError = prologError;
            store = st.get();
            return st;
        };
        ctx.transferFactory = [this](const shell::TransferRunnerParts& parts) {
            auto t = std::make_unique<FakeTransfer>(parts);
            t->body = transferBody;
            transfer = t.get();
            return t;
        };
        // This hook only counts the request. A test that needs the page calls
        // PanelWortSuchenZeigen() on the window.
        ctx.PanelWortSuchenZeigen = [this] { ++wordSearchRequests; };
        return ctx;
    }

    std::unique_ptr<shell::MainWindow> start() {
        // Set before the window exists, since its start can already open a dialog, for example
        // when the prolog query fails.
        dialogs.allowDefaultAnswers(true);
        auto w = std::make_unique<shell::MainWindow>(context());
        w->show();
        return w;
    }

    // Has to run before start(). The bytes go out unchanged, line ends included, so a test can
    // compare the file with them later.
    void writeSettings(const QByteArray& bytes) {
        QFile f(folder() + QStringLiteral("Quillwerk.ini"));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
};

} // namespace qw::test
