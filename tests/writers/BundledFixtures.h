#pragma once

// The writer fixtures under tests/writers/fixtures with the page templates
// of the bundled data file, as the acceptance tests load them.

#include "common/Constants.h"
#include "store/TemplateQueries.h"
#include "support/doubles/WriterFixture.h"
#include "writers/WriterDocument.h"
#include "writers/common/WriterText.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QStringList>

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
        return store::readPageTemplateFromFile(QDir(seedDir()).filePath(DataFileName), key);
    };
}

inline bool isDrawn(const writers::WriterDocument& in, const clsStenogrammWort& w) {
    return !writers::isSpecialEntry(w) && in.outline(writers::lookupKey(w.KeyStenogrammListe));
}

// Whether every placed word has its outline (the reflowing writers give up otherwise).
inline bool complete(const writers::WriterDocument& in) {
    for (const auto& para : in.absaetze)
        for (const auto& line : para)
            for (const auto& w : line)
                if (!writers::isSpecialEntry(w) && !isDrawn(in, w)) return false;
    return true;
}

// The words that draw an outline: page-break lines hold none.
inline int drawnWords(const writers::WriterDocument& in) {
    int n = 0;
    for (const auto& para : in.absaetze)
        for (const auto& line : para) {
            if (!line.empty() && line.front().NeueSeite) continue;
            for (const auto& w : line)
                if (isDrawn(in, w)) ++n;
        }
    return n;
}

} // namespace qw::test
