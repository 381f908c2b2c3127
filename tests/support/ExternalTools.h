#pragma once

// Runs the outside validators and renderers (xmllint, rsvg-convert,
// headless Chromium, qpdf, ...) from tests.

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <unistd.h>

namespace qw::test {

struct ToolRun {
    bool started = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    bool ok() const { return started && exitCode == 0; }
};

inline bool toolInstalled(const QString& program) { return !QStandardPaths::findExecutable(program).isEmpty(); }

inline ToolRun runTool(const QString& program, const QStringList& args, int timeoutMs = 60000) {
    ToolRun r;
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(10000)) return r;
    r.started = true;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        r.err = "timed out";
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// xmllint exits 0 even on namespace errors: a clean file prints nothing.
inline ToolRun xmllint(const QString& file) { return runTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}); }

// A PNG of an SVG file on a white background.
inline ToolRun rsvgConvert(const QString& svg, const QString& png) {
    return runTool(QStringLiteral("rsvg-convert"), {QStringLiteral("-b"), QStringLiteral("white"), QStringLiteral("-o"), png, svg});
}

// A headless Chromium screenshot of a local file, in a fresh profile.
// Scrollbars are hidden, so a page that shows nothing gives a blank picture.
inline ToolRun chromiumScreenshot(const QString& file, const QString& png, const QString& windowSize = QStringLiteral("1000,1400")) {
    QTemporaryDir profile;
    QStringList args{QStringLiteral("--headless"),
                     QStringLiteral("--disable-gpu"),
                     QStringLiteral("--no-first-run"),
                     QStringLiteral("--disable-background-networking"),
                     QStringLiteral("--disable-component-update"),
                     QStringLiteral("--disable-sync"),
                     QStringLiteral("--hide-scrollbars"),
                     QStringLiteral("--user-data-dir=") + profile.path(),
                     QStringLiteral("--window-size=") + windowSize,
                     QStringLiteral("--screenshot=") + png};
    if (geteuid() == 0) args << QStringLiteral("--no-sandbox");
    args << QStringLiteral("file://") + file;
    return runTool(QStringLiteral("chromium"), args, 120000);
}

} // namespace qw::test
