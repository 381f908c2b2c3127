// Loads the light and the dark word-preview page in the real embedded
// browser, takes a screenshot of each and checks that the page finished
// loading, that the background has the theme's colour and that an outline
// was drawn on it. Run under a virtual X display (run-under-xvfb.sh).
//
//   preview_browser_check --out DIR [--data DIR] [--fixture-set] [--code CODE ...]
//
// It draws a small fixed outline, then each code through the outline engine
// with the data files' character definitions (with the test fixture set
// when asked to or when the data files hold none).

#include "PreviewBrowserWords.h"
#include "support/Wait.h"

#include "support/doubles/ScriptedUi.h"
#include "engine/WordBoundaries.h"
#include "preview/WordPreview.h"
#include "store/Database.h"
#include "store/TextCleaning.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <QWebEngineView>

#include <cstdio>

using namespace qw;

namespace {

struct Check {
    QString name;
    bool ok;
    QString detail;
};

QList<Check> g_checks;

void check(const QString& name, bool ok, const QString& detail = {}) {
    g_checks << Check{name, ok, detail};
    std::printf("%s %s%s\n", ok ? "ok  " : "FAIL", qPrintable(name), detail.isEmpty() ? "" : qPrintable(" (" + detail + ")"));
    std::fflush(stdout);
}

QString hex(QRgb c) { return QColor(c).name(); }

// Loads one page and waits for the end of loading; false on a failed or
// timed-out load.
bool loadPage(QWebEngineView& view, const QString& file, int timeoutMs) {
    bool finished = false, ok = false;
    auto connection = QObject::connect(&view, &QWebEngineView::loadFinished, [&](bool success) {
        finished = true;
        ok = success;
    });
    view.setUrl(QUrl::fromLocalFile(file));
    qw::test::waitUntil([&] { return finished; }, timeoutMs);
    QObject::disconnect(connection);
    return finished && ok;
}

// A screenshot of the view once its corner shows the expected background,
// or the last one taken when it never does.
QImage screenshot(QWebEngineView& view, QRgb background, int timeoutMs) {
    auto grab = [&] {
        QImage shot = view.grab().toImage();
        if (shot.isNull() || shot.width() < 10) {
            if (QScreen* screen = view.screen()) shot = screen->grabWindow(view.winId()).toImage();
        }
        return shot;
    };
    QImage shot;
    if (!qw::test::waitUntil([&] {
            shot = grab();
            return !shot.isNull() && shot.width() > 10 && shot.pixel(4, 4) == background;
        }, timeoutMs))
        return shot;
    // The drawing is complete once it stands still.
    return qw::test::waitSettled<QImage>(grab);
}

// Pixels whose brightness differs clearly from the background.
int inkPixels(const QImage& img, QRgb background) {
    const int bg = qGray(background);
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (std::abs(qGray(img.pixel(x, y)) - bg) > 40) ++n;
    return n;
}

bool copyFile(const QString& from, const QString& to) {
    QFile::remove(to);
    return QFile::copy(from, to);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("out"), QStringLiteral("Folder for the screenshots."), QStringLiteral("dir")});
    parser.addOption({QStringLiteral("data"), QStringLiteral("Folder with the data file."), QStringLiteral("dir"),
                      QStringLiteral(QW_SEED_DIR)});
    parser.addOption({QStringLiteral("code"), QStringLiteral("An abbreviation code to draw (repeatable)."),
                      QStringLiteral("code")});
    parser.addOption({QStringLiteral("fixture-set"), QStringLiteral("Draw the codes with the test fixture character set.")});
    parser.process(app);
    const QString out = parser.value(QStringLiteral("out"));
    if (out.isEmpty() || !QDir().mkpath(out)) {
        std::fprintf(stderr, "preview_browser_check: --out DIR is required\n");
        return 2;
    }

    // A program folder of its own, with a copy of the data file.
    QTemporaryDir folder;
    const QString dataFile = folder.filePath(QStringLiteral("Stenografie_Daten.db3"));
    if (!copyFile(QDir(parser.value(QStringLiteral("data"))).filePath(QStringLiteral("Stenografie_Daten.db3")), dataFile)) {
        std::fprintf(stderr, "preview_browser_check: no data file in %s\n", qPrintable(parser.value(QStringLiteral("data"))));
        return 2;
    }
    auto opened = store::Database::open(dataFile);
    if (!opened.ok()) {
        std::fprintf(stderr, "preview_browser_check: %s\n", qPrintable(opened.error()));
        return 2;
    }
    store::Database& db = *opened.value();
    const bool bundledTemplate = ensurePreviewTemplate(db);
    std::printf("template: %s\n", bundledTemplate ? "bundled Uebungstext" : "fixture Uebungstext (the data file has none)");

    ScriptedUi ui;
    ui.allowDefaultAnswers(true);
    preview::PreviewServices services;
    services.withDatabase = [&db](const std::function<void(store::Database&)>& body) {
        body(db);
        return true;
    };
    services.TextBereinigenMarkup = [](const QString& t) { return store::TextBereinigen(t, store::CleanMode::Markup); };
    services.WortgrenzenFestlegen = [](EinWortType& w) { engine::WortgrenzenFestlegen(w); };
    const QList<PreviewWord> words = previewWords(parser.value(QStringLiteral("data")), ui,
                                                  parser.values(QStringLiteral("code")),
                                                  parser.isSet(QStringLiteral("fixture-set")));

    QWebEngineView view;
    view.resize(900, 420);
    view.show();
    preview::WordPreview preview(ui, folder.path(), services);
    // Screenshots of both pages of the word as it stands in the preview now.
    struct Shots {
        QImage light, dark;
    };
    auto takeShots = [&](const QString& name, bool keep) {
        Shots shots;
        const struct {
            const char* theme;
            QString file;
            QRgb background;
            QImage* shot;
        } pages[] = {{"light", preview.Dateiname(), qRgb(0xff, 0xff, 0xff), &shots.light},
                     {"dark", preview.Dateiname_DARK(), qRgb(0x4d, 0x4d, 0x4d), &shots.dark}};
        for (const auto& page : pages) {
            const QString label = name + QLatin1Char(' ') + QLatin1String(page.theme);
            check(label + QStringLiteral(": load finished"), loadPage(view, page.file, 30000));
            *page.shot = screenshot(view, page.background, 15000);
            if (keep) {
                const QString png =
                    QDir(out).filePath(name + QLatin1Char('_') + QLatin1String(page.theme) + QStringLiteral(".png"));
                check(label + QStringLiteral(": screenshot saved"), !page.shot->isNull() && page.shot->save(png), png);
            }
            if (page.shot->isNull()) continue;
            check(label + QStringLiteral(": background ") + hex(page.background),
                  page.shot->pixel(4, 4) == page.background, hex(page.shot->pixel(4, 4)));
        }
        return shots;
    };

    for (const PreviewWord& word : words) {
        preview::PreviewControls controls = word.controls;
        preview.services().controls = [controls] { return controls; };
        preview.ArbeitsText = word.title;
        ui.clear();
        preview.services().WoerterbuchZuKurve = word.build;
        preview.WortketteBilden(word.code);
        check(word.name + QStringLiteral(": drawn without a message"), ui.dialogTexts().isEmpty(),
              ui.dialogTexts().join(QStringLiteral(" | ")));
        const Shots drawn = takeShots(word.name, true);

        // The same page without an outline: the outline must add ink.
        preview.services().WoerterbuchZuKurve = [](const QString&, quint8&, quint8&, EinWortType&) {};
        preview.WortketteBilden(word.code);
        const Shots empty = takeShots(word.name + QStringLiteral(" without outline"), false);
        const struct {
            const char* theme;
            const QImage& with;
            const QImage& without;
            QRgb background;
        } pairs[] = {{"light", drawn.light, empty.light, qRgb(0xff, 0xff, 0xff)},
                     {"dark", drawn.dark, empty.dark, qRgb(0x4d, 0x4d, 0x4d)}};
        for (const auto& p : pairs) {
            const int with = inkPixels(p.with, p.background), without = inkPixels(p.without, p.background);
            check(word.name + QLatin1Char(' ') + QLatin1String(p.theme) + QStringLiteral(": outline drawn"),
                  with > without + 10, QStringLiteral("%1 ink pixels, %2 without the outline").arg(with).arg(without));
        }
    }

    int failed = 0;
    for (const Check& c : g_checks) failed += c.ok ? 0 : 1;
    std::printf("%lld passed, %d failed\n", static_cast<long long>(g_checks.size() - failed), failed);
    return failed == 0 ? 0 : 1;
}
