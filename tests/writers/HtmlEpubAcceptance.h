#pragma once

// Shared pieces of the HTML and EPUB acceptance tests: the fixtures, the
// bundled page templates, and the outside judges (Chromium, epubcheck,
// unzip) as the tests call them.

#include "WriterHarness.h"

#include "common/Constants.h"
#include "writers/WriterFixture.h"
#include "writers/common/WriterText.h"
#include "support/ExternalTools.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QRegularExpression>

#include <unistd.h>

namespace qw::test {

inline QString writerFixtureDir() { return sourceDir() + QStringLiteral("/tests/writers/fixtures"); }

inline QStringList writerFixtures() {
    QStringList out;
    QDirIterator it(writerFixtureDir(), {QStringLiteral("*.json")}, QDir::Files);
    while (it.hasNext()) out << it.next();
    out.sort();
    return out;
}

inline writers::TemplateSource bundledTemplates() {
    return [](const QString& key) {
        return writers::readPageTemplateFromFile(QDir(programDir()).filePath(DataFileName), key);
    };
}

inline bool isDrawn(const writers::WriterInput& in, const clsStenogrammWort& w) {
    return !writers::isSpecialEntry(w) && in.svgStenoListe.contains(writers::lookupKey(w.KeyStenogrammListe));
}

// Whether every placed word has its outline (the reflowing writers give up otherwise).
inline bool complete(const writers::WriterInput& in) {
    for (const auto& para : in.absaetze)
        for (const auto& line : para)
            for (const auto& w : line)
                if (!writers::isSpecialEntry(w) && !isDrawn(in, w)) return false;
    return true;
}

// The words that draw an outline: page-break lines hold none.
inline int drawnWords(const writers::WriterInput& in) {
    int n = 0;
    for (const auto& para : in.absaetze)
        for (const auto& line : para) {
            if (!line.empty() && line.front().NeueSeite) continue;
            for (const auto& w : line)
                if (isDrawn(in, w)) ++n;
        }
    return n;
}

// A fixture loaded into the harness, without the words whose outline is missing.
inline void loadComplete(WriterHarness& h, const QString& fixture) {
    auto loaded = writers::loadWriterFixture(fixture, bundledTemplates());
    ASSERT_TRUE(loaded.ok()) << loaded.error().toStdString();
    h.in = std::move(loaded).value();
    h.in.ui = &h.ui;
    h.in.outputFolder = h.dir.path();
    h.in.settings.EpubWaitMs = 0;
    for (auto& para : h.in.absaetze)
        for (auto& line : para)
            std::erase_if(line, [&](const clsStenogrammWort& w) { return !writers::isSpecialEntry(w) && !isDrawn(h.in, w); });
}

inline QString readText(const QString& path) {
    auto b = files::readAll(path);
    if (!b.ok()) return {};
    const QByteArray bytes = b.value();
    return QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
}

// The DOM of a local page after headless Chromium has loaded it.
inline ToolRun chromiumDom(const QString& file) {
    QTemporaryDir profile;
    QStringList args{QStringLiteral("--headless"), QStringLiteral("--disable-gpu"), QStringLiteral("--no-first-run"),
                     QStringLiteral("--disable-background-networking"), QStringLiteral("--disable-component-update"),
                     QStringLiteral("--disable-sync"), QStringLiteral("--user-data-dir=") + profile.path(),
                     QStringLiteral("--dump-dom")};
    if (geteuid() == 0) args << QStringLiteral("--no-sandbox");
    args << QStringLiteral("file://") + file;
    return runTool(QStringLiteral("chromium"), args, 120000);
}

inline ToolRun epubcheck(const QString& book) {
    // The quick compiler tier: a single check gains nothing from the optimising one.
    return runTool(QStringLiteral("java"), {QStringLiteral("-XX:TieredStopAtLevel=1"), QStringLiteral("-jar"), QStringLiteral("/usr/share/java/epubcheck.jar"),
                                            QStringLiteral("--failonwarnings"), book},
                   180000);
}

} // namespace qw::test
