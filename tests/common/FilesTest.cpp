#include "common/Files.h"
#include "support/FullDisk.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace qw;

TEST(Files, EveryLineEndBecomesCrLf) {
    struct Case {
        const char* name;
        QString in, out;
    };
    const Case cases[] = {
        {"line feeds", QStringLiteral("a\nb\n"), QStringLiteral("a\r\nb\r\n")},
        {"CR LF stays one line end", QStringLiteral("a\r\nb"), QStringLiteral("a\r\nb")},
        {"bare carriage return", QStringLiteral("a\rb\r"), QStringLiteral("a\r\nb\r\n")},
        {"CR, then CR LF: two line ends", QStringLiteral("a\r\r\nb"), QStringLiteral("a\r\n\r\nb")},
        {"LF CR: two line ends", QStringLiteral("a\n\rb"), QStringLiteral("a\r\n\r\nb")},
        {"no line end", QStringLiteral("ä"), QStringLiteral("ä")},
        {"empty", QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(files::withCrLf(c.in), c.out);
    }
}

TEST(Files, SavesUtf8WithByteOrderMarkAndReplacesTheWholeFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Stenografie_HTM.htm"));
    ASSERT_TRUE(files::saveUtf8Bom(path, QStringLiteral("eine lange erste Fassung")).ok());
    ASSERT_TRUE(files::saveUtf8Bom(path, QStringLiteral("ß")).ok());
    const auto bytes = files::readAll(path);
    ASSERT_TRUE(bytes.ok());
    EXPECT_EQ(bytes.value(), QByteArray("\xEF\xBB\xBF\xC3\x9F"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Stenografie_HTM.htm")});
}

TEST(Files, FailedSaveLeavesNothingBehind) {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("fehlt/x.svg"));
    const Status s = files::saveAtomically(missing, QByteArray("x"));
    EXPECT_FALSE(s.ok());
    EXPECT_FALSE(s.error().isEmpty());
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("fehlt"))).exists());
    EXPECT_FALSE(files::readAll(missing).ok());
}

TEST(Files, FullDiskFailsTheSaveAndKeepsTheOldFile) {
    const auto outcome = test::runOnFullDisk(
        [](const QString& folder) {
            const QString svg = QDir(folder).filePath(QStringLiteral("Stenografie_SVG.svg"));
            const QString ini = QDir(folder).filePath(QStringLiteral("Quillwerk.ini"));
            int failures = 0;
            // A small file (well under any write buffer) and a large one.
            for (const QByteArray& bytes : {QByteArray(200, 'n'), QByteArray(300 * 1024, 'n')}) {
                if (files::saveAtomically(svg, bytes).ok()) failures |= 1;
                if (files::readAll(svg).value() != QByteArray("alte Fassung")) failures |= 2;
            }
            if (files::saveUtf8Bom(ini, QStringLiteral("[Allgemein]\r\nx=1\r\n")).ok()) failures |= 4;
            if (files::readAll(ini).value() != QByteArray("alt")) failures |= 8;
            const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
            if (left.size() != 3) failures |= 16; // the two old files and the filler
            return failures;
        },
        [](const QString& folder) {
            files::saveAtomically(QDir(folder).filePath(QStringLiteral("Stenografie_SVG.svg")), "alte Fassung");
            files::saveAtomically(QDir(folder).filePath(QStringLiteral("Quillwerk.ini")), "alt");
        });
    if (outcome.code < 0) GTEST_SKIP() << outcome.skipped.toStdString();
    EXPECT_EQ(outcome.code, 0) << "bits: 1 small/large save reported success, 2 old file changed, "
                                  "4 ini save reported success, 8 ini changed, 16 leftovers";
}
