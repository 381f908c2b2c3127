#pragma once

// Shared pieces of the HTML and EPUB acceptance tests: fixtures loaded
// without missing outlines, and the outside judges (Chromium, epubcheck,
// unzip, xmllint) as the tests call them.

#include "BundledFixtures.h"
#include "WriterHarness.h"

#include "common/Constants.h"
#include "support/doubles/WriterFixture.h"
#include "writers/common/WriterText.h"
#include "support/ExternalTools.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <unistd.h>

namespace qw::test {

// A fixture loaded into the harness, without the words whose outline is missing.
inline void loadComplete(WriterHarness& h, const QString& fixture) {
    auto loaded = writers::loadWriterFixture(fixture, bundledTemplates());
    ASSERT_TRUE(loaded.ok()) << loaded.error().toStdString();
    h.take(std::move(loaded).value());
    h.doc.settings.EpubWaitMs = 0;
    for (auto& para : h.doc.absaetze)
        for (auto& line : para)
            std::erase_if(line, [&](const clsStenogrammWort& w) { return !writers::isSpecialEntry(w) && !isDrawn(h.doc, w); });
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

// Every link to a heading meets an anchor of the page; a table of contents
// holds links.
inline void expectLinksMeetAnchors(const QString& html) {
    QSet<QString> ids;
    for (const auto& m : QRegularExpression(QStringLiteral("id=\"([^\"]+)\"")).globalMatch(html)) ids.insert(m.captured(1));
    int links = 0;
    for (const auto& m : QRegularExpression(QStringLiteral("href=\"#([^\"]+)\"")).globalMatch(html)) {
        ++links;
        EXPECT_TRUE(ids.contains(m.captured(1))) << m.captured(1).toStdString();
    }
    if (html.contains(QStringLiteral("<table"))) {
        EXPECT_GT(links, 0);
    }
}

// epubcheck passes the book; "mimetype" is its first entry, stored.
inline void expectValidBook(const QString& book) {
    const ToolRun check = epubcheck(book);
    EXPECT_TRUE(check.ok()) << check.out.toStdString() << check.err.toStdString();
    EXPECT_TRUE(check.out.contains("No errors or warnings detected.")) << check.out.toStdString() << check.err.toStdString();

    const ToolRun list = runTool(QStringLiteral("unzip"), {QStringLiteral("-Z1"), book});
    ASSERT_TRUE(list.ok()) << list.err.toStdString();
    EXPECT_TRUE(list.out.startsWith("mimetype\n")) << list.out.toStdString();
    const ToolRun verbose = runTool(QStringLiteral("unzip"), {QStringLiteral("-v"), book});
    EXPECT_TRUE(QString::fromUtf8(verbose.out).contains(QRegularExpression(QStringLiteral("\\n\\s+20\\s+Stored\\s+20\\s+0%.*mimetype\\n"))))
        << verbose.out.toStdString();
}

// Every document of the unpacked book is well-formed, and every link with a
// fragment meets an element of that id in its target. Returns the number
// of headings the NCX file leads to.
inline int expectSoundDocuments(const QString& book) {
    QTemporaryDir unpacked;
    const ToolRun unzip = runTool(QStringLiteral("unzip"), {QStringLiteral("-q"), book, QStringLiteral("-d"), unpacked.path()});
    EXPECT_TRUE(unzip.ok()) << unzip.err.toStdString();
    if (!unzip.ok()) return 0;
    QDirIterator it(unpacked.path(), {QStringLiteral("*.xhtml"), QStringLiteral("*.opf"), QStringLiteral("*.ncx"), QStringLiteral("*.xml")},
                    QDir::Files, QDirIterator::Subdirectories);
    int documents = 0;
    while (it.hasNext()) {
        const QString doc = it.next();
        ++documents;
        const ToolRun lint = xmllint(doc);
        EXPECT_TRUE(lint.ok()) << doc.toStdString();
        EXPECT_EQ(QString::fromUtf8(lint.out + lint.err), QString()) << doc.toStdString();
    }
    EXPECT_GE(documents, 6);

    const QDir oebps(QDir(unpacked.path()).filePath(QStringLiteral("OEBPS")));
    struct Source { QString file; QString pattern; QString base; };
    QList<Source> sources = {
        {oebps.filePath(QStringLiteral("toc.xhtml")), QStringLiteral("href=\"([^\"#]+)#([^\"]+)\""), oebps.path()},
        {oebps.filePath(QStringLiteral("toc.ncx")), QStringLiteral("src=\"([^\"#]+)#([^\"]+)\""), oebps.path()},
    };
    QDirIterator sections(oebps.filePath(QStringLiteral("sections")), {QStringLiteral("section*.xhtml")}, QDir::Files);
    while (sections.hasNext())
        sources.push_back({sections.next(), QStringLiteral("href=\"([^\"#]+)#([^\"]+)\""), oebps.filePath(QStringLiteral("sections"))});
    int links = 0;
    for (const Source& s : sources) {
        for (const auto& m : QRegularExpression(s.pattern).globalMatch(readText(s.file))) {
            ++links;
            const QString target = QDir(s.base).filePath(m.captured(1));
            EXPECT_TRUE(readText(target).contains(QStringLiteral("id=\"") + m.captured(2) + QLatin1Char('"')))
                << s.file.toStdString() << " -> " << m.captured(0).toStdString();
        }
    }
    const int headings = countOf(readText(oebps.filePath(QStringLiteral("toc.ncx"))), QStringLiteral("#gl_"));
    EXPECT_GE(links, 2 * headings);
    return headings;
}

} // namespace qw::test
