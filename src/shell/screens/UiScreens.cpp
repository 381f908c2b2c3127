// Screenshots of the window for reviewers and tests: starts the program on
// the bundled databases in a scratch folder, with the web engine, takes the
// main menu, runs a sample text through the transfer page and takes that.
// Run under a display (xvfb-run); writes PNGs into the folder given by --out.

#include "shell/access/TransferPageAccess.h"
#include "support/Wait.h"
#include "support/doubles/ScriptedUi.h"
#include "shell/Icons.h"
#include "shell/MainWindow.h"
#include "shell/PreviewView.h"
#include "shell/TransferPage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QComboBox>
#include <QTextEdit>
#include <QTimer>
#include <QWebEngineView>

#include <cstdio>

namespace {

// Dark pixels inside a part of the window (the strokes of a drawing).
int inkPixels(const QImage& image, const QRect& area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom() && y < image.height(); ++y)
        for (int x = area.left(); x <= area.right() && x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160) ++n;
    return n;
}

// The screenshot; with inkIn set, the shorthand must show there.
bool shoot(QWidget& w, const QString& path, QString* problem, QWidget* inkIn = nullptr) {
    // Without the scroll bars at the right and the bottom.
    const QRect area =
        inkIn ? QRect(inkIn->mapTo(&w, QPoint(0, 0)), inkIn->size()).adjusted(0, 0, -20, -20) : QRect();
    auto headerOf = [](const QImage& image) { return image.pixel(image.width() / 2, 8); };
    auto blue = [](QRgb c) { return (c & 0xFFFFFF) == (qw::shell::HeaderBlueLight & 0xFFFFFF); };
    // The picture once the display shows the header and the drawing asked for.
    w.repaint();
    QImage image;
    qw::test::waitUntil([&] {
        image = w.screen()->grabWindow(w.winId()).toImage();
        return !image.isNull() && blue(headerOf(image)) && (!inkIn || inkPixels(image, area) >= 100);
    }, 10000);
    if (image.isNull() || !image.save(path)) {
        *problem = QStringLiteral("could not save ") + path;
        return false;
    }
    // The header bar is the light theme's blue.
    if (const QRgb header = headerOf(image); !blue(header)) {
        *problem = QStringLiteral("%1: header pixel %2").arg(path).arg(header, 8, 16);
        return false;
    }
    if (inkIn) {
        const int ink = inkPixels(image, area);
        if (ink < 100) {
            *problem = QStringLiteral("%1: no drawing in the preview (%2 dark pixels)").arg(path).arg(ink);
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    const QStringList args = QCoreApplication::arguments();
    const qsizetype outAt = args.indexOf(QStringLiteral("--out"));
    const QString out = outAt > 0 && outAt + 1 < args.size() ? args[outAt + 1] : QStringLiteral("screens");
    const qsizetype textAt = args.indexOf(QStringLiteral("--text"));
    QString sample = QStringLiteral("Das Haus ist schön. Wir schreiben heute einen kurzen Brief.");
    if (textAt > 0 && textAt + 1 < args.size()) {
        QFile f(args[textAt + 1]);
        if (f.open(QIODevice::ReadOnly)) sample = QString::fromUtf8(f.readAll());
    }
    const qsizetype previewAt = args.indexOf(QStringLiteral("--preview"));
    const QString previewFile = previewAt > 0 && previewAt + 1 < args.size() ? args[previewAt + 1] : QString();
    QDir().mkpath(out);

    QTemporaryDir scratch;
    const QString folder = scratch.path() + QLatin1Char('/');
    const QString seed = QStringLiteral(QW_SEED_DIR "/");
    for (const char* name : {"Stenografie_Daten.db3", "Stenografie_WB.db3", "Stenografie_WB_Custom.db3"})
        QFile::copy(seed + QLatin1String(name), folder + QLatin1String(name));

    qw::ScriptedUi dialogs;
    dialogs.allowDefaultAnswers(true);
    qw::shell::AppContext ctx;
    ctx.programFolder = folder;
    ctx.dialogs = &dialogs;
    int status = 0;
    QString problem;
    {
        qw::shell::MainWindow w(ctx);
        w.resize(1060, 628);
        w.show();
        qw::test::waitUntil([&] { return w.tasks().slot(qw::shell::TaskSlot::StartupLoad).isFinished(); }, 20000);
        if (!shoot(w, out + QStringLiteral("/main_menu.png"), &problem)) status = 1;

        w.PanelTextUebertragenZeigen();
        auto* page = w.transferPage();
        qw::test::MemoKurztext_MTUE(*page)->setPlainText(sample);
        // Words the seed dictionary lacks get automatic outlines instead of a question.
        qw::test::PopupBoxWoerterOhneKuerzel_MTUE(*page)->setEnabled(true);
        qw::test::PopupBoxWoerterOhneKuerzel_MTUE(*page)->setCurrentIndex(3);
        qw::test::ButtonUebertragen_MTUE(*page)->click();
        qw::test::waitUntil([&] { return w.tasks().transfer().isFinished() && !qw::test::TimerWortSuchenFremdaufruf(*page)->isActive(); },
                60000);
        auto* view = qobject_cast<QWebEngineView*>(qw::test::transferPreview(*page).widget());
        auto loadAndWait = [&](const std::function<void()>& load) {
            if (!view) return;
            bool loaded = false;
            auto c = QObject::connect(view, &QWebEngineView::loadFinished, [&](bool) { loaded = true; });
            load();
            qw::test::waitUntil([&] { return loaded; }, 10000);
            QObject::disconnect(c);
        };
        loadAndWait([&] { qw::test::transferPreview(*page).reload(); });
        if (!shoot(w, out + QStringLiteral("/transfer_after_run.png"), &problem, qw::test::transferPreview(*page).widget())) status = 1;

        // A document of the SVG writer in the same browser.
        if (!previewFile.isEmpty()) {
            const QString target = w.transferPreviewPath();
            QFile::remove(target);
            QFile::copy(previewFile, target);
            // A fresh load, so the page starts at its top-left corner.
            loadAndWait([&] { view->setUrl(QUrl(QStringLiteral("about:blank"))); });
            loadAndWait([&] { qw::test::transferPreview(*page).setUrl(QUrl::fromLocalFile(target)); });
            if (!shoot(w, out + QStringLiteral("/transfer_preview_svg_writer.png"), &problem, qw::test::transferPreview(*page).widget()))
                status = 1;
        }
    }
    for (const QString& t : dialogs.dialogTexts()) std::fprintf(stdout, "dialog: %s\n", qPrintable(t));
    if (status != 0) std::fprintf(stderr, "ui_screens: %s\n", qPrintable(problem));
    else std::fprintf(stdout, "ui_screens: wrote %s/main_menu.png and %s/transfer_after_run.png\n", qPrintable(out),
                      qPrintable(out));
    return status;
}
