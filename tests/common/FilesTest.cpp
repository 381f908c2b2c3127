#include "common/Files.h"
#include "support/FullDisk.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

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

// A writer killed in the middle leaves its scratch file beside the target;
// the next save of the same target removes it. Scratch that a live writer
// holds and the user's own files that merely look alike stay.
TEST(Files, ScratchOfAKilledWriterGoesWithTheNextSave) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Quillwerk.ini"));
    ASSERT_TRUE(files::saveAtomically(ini, "alt").ok());
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        files::ReplacingFile f(ini);
        if (f.open()) f.write(QByteArray(100000, 'x'));
        ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    auto hidden = [&] { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); };
    QStringList litter = hidden();
    ASSERT_EQ(litter.size(), 2) << qPrintable(litter.join(QLatin1Char(' ')));
    litter.removeAll(QStringLiteral("Quillwerk.ini"));
    ASSERT_EQ(litter.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\.Quillwerk\\.ini\\.[0-9a-f]{8}\\.part$")).match(litter[0]).hasMatch())
        << qPrintable(litter[0]);

    files::ReplacingFile live(ini);
    ASSERT_TRUE(live.open());
    ASSERT_TRUE(live.write("von nebenan"));
    for (const char* name : {"Quillwerk.ini.backup", ".Quillwerk.ini.sicherung.part", ".Stenografie_SVG.htm.0123abcd.part"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(files::saveAtomically(ini, "neu").ok());
    const QStringList after = hidden();
    // The child's scratch held 100000 bytes; the live one (which may get the
    // same name: the child drew from the same random state) holds 11.
    for (const QString& name : after) EXPECT_LT(QFileInfo(dir.filePath(name)).size(), 1000) << qPrintable(name);
    EXPECT_EQ(after.size(), 5) << qPrintable(after.join(QLatin1Char(' ')));  // the target, the live scratch, three look-alikes
    EXPECT_EQ(files::readAll(ini).value(), QByteArray("neu"));
    ASSERT_TRUE(live.commit().ok());
    EXPECT_EQ(files::readAll(ini).value(), QByteArray("von nebenan"));
    EXPECT_EQ(hidden().size(), 4);
}

// A write that fails on the way keeps the old file and names the cause.
TEST(Files, AReplacingFileKeepsTheTargetUntilItsCommit) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Stenografie_WB_Custom.json"));
    ASSERT_TRUE(files::saveAtomically(path, "alt").ok());
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    {
        files::ReplacingFile f(path);
        ASSERT_TRUE(f.open());
        ASSERT_TRUE(f.write("halb"));
        EXPECT_EQ(files::readAll(path).value(), QByteArray("alt"));
    }  // dropped without commit
    EXPECT_EQ(files::readAll(path).value(), QByteArray("alt"));
    files::ReplacingFile f(path);
    ASSERT_TRUE(f.open());
    ASSERT_TRUE(f.write("ganz"));
    ASSERT_TRUE(f.commit().ok());
    EXPECT_EQ(files::readAll(path).value(), QByteArray("ganz"));
    EXPECT_EQ(QFile::permissions(path),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    files::ReplacingFile missing(dir.filePath(QStringLiteral("fehlt/x.json")));
    EXPECT_FALSE(missing.open());
    EXPECT_EQ(missing.errorString(), QStringLiteral("Der Ordner oder die Datei fehlt."));
}
