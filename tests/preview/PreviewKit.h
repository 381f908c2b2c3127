#pragma once

// Fixtures of the word-preview tests: a template row, a few outlines, a
// program folder with a data file, and the preview wired to them.

#include "PreviewFixtures.h"

#include "common/EinWortType.h"
#include "support/doubles/ScriptedUi.h"
#include "preview/WordPreview.h"
#include "store/Database.h"
#include "store/TextCleaning.h"
#include "support/ExternalTools.h"
#include "support/FixtureDatabases.h"
#include "support/QtPrinters.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace qw::test {

// A program folder with a data file that holds the given template rows.
class PreviewFolder {
public:
    explicit PreviewFolder(const QString& dataSql = templateInsert(fixtureTemplate())) {
        EXPECT_TRUE(m_dir.isValid());
        const Status s = writeFixtureDatabase(dataFile(), bundledSchema(QStringLiteral("daten.sql")), dataSql);
        EXPECT_TRUE(s.ok()) << s.error().toStdString();
        auto db = store::Database::open(dataFile());
        EXPECT_TRUE(db.ok()) << db.error().toStdString();
        if (db.ok()) m_db = std::move(db).value();
    }

    QString path() const { return m_dir.path() + QLatin1Char('/'); }
    QString dataFile() const { return m_dir.filePath(QStringLiteral("Stenografie_Daten.db3")); }
    QString lightFile() const { return m_dir.filePath(preview::PreviewFileName); }
    QString darkFile() const { return m_dir.filePath(preview::PreviewFileNameDark); }
    store::Database* database() { return m_db.get(); }

    // Services reading this folder's data file; the markup cleaning is the store's.
    preview::PreviewServices services() {
        preview::PreviewServices s;
        s.withDatabase = [this](const std::function<void(store::Database&)>& body) {
            if (!m_db || !m_open) return false;
            body(*m_db);
            return true;
        };
        s.TextBereinigenMarkup = [](const QString& t) { return store::TextBereinigen(t, store::CleanMode::Markup); };
        return s;
    }
    void setOpen(bool open) { m_open = open; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<store::Database> m_db;
    bool m_open = true;
};

inline QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The page's text after its byte-order mark, split into lines at CR LF.
inline QStringList pageLines(const QString& path) {
    QByteArray bytes = fileBytes(path);
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

inline int countContaining(const QStringList& lines, const QString& needle) {
    int n = 0;
    for (const QString& l : lines) n += l.contains(needle) ? 1 : 0;
    return n;
}

// The svg element of a page, for tools that read XML.
inline QByteArray svgElement(const QString& path) {
    const QByteArray bytes = fileBytes(path);
    const qsizetype from = bytes.indexOf("<svg");
    const qsizetype to = bytes.indexOf("</svg>");
    if (from < 0 || to < 0) return {};
    return bytes.mid(from, to + 6 - from);
}

// Runs a tool with input on stdin; the exit code, or -1 when it did not run.
inline int runTool(const QString& program, const QStringList& args, const QByteArray& input,
                   QByteArray* out = nullptr, QByteArray* err = nullptr) {
    const ToolRun r = runTool(program, args, 60000, &input);
    if (!r.finished) return -1;
    if (out) *out = r.out;
    if (err) *err = r.err;
    return r.exitCode;
}

} // namespace qw::test
