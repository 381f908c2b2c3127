#include "common/Files.h"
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
