// The tests on a program folder as the user's own runs leave it: words of
// their own in the user dictionary and changed settings. The tests that copy
// database files or run the developer tool pass on it all the same, since
// they read the files as the build made them, never those of the folder.

#include "common/Constants.h"
#include "store/Database.h"
#include "support/ExternalTools.h"
#include "support/QtPrinters.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace qw;

namespace {

// The program folder's developer tool and the built files, then the user's
// use: common words with outlines of their own, a word combination, and a
// settings file that chains two words at most.
struct UsedFolder {
    QTemporaryDir dir;
    QString path;
    bool ok = false;

    UsedFolder() {
        path = dir.path();
        const QString cli = path + QStringLiteral("/quillwerk-cli");
        if (!QFile::copy(test::programDir() + QStringLiteral("/quillwerk-cli"), cli)) return;
        QFile::setPermissions(cli, QFile::ReadOwner | QFile::ExeOwner);
        for (const QString& name : {DataFileName, MainDictionaryFileName, UserDictionaryFileName})
            if (!QFile::copy(QDir(test::seedDir()).filePath(name), QDir(path).filePath(name))) return;
        auto db = store::Database::open(QDir(path).filePath(UserDictionaryFileName));
        if (!db.ok()) return;
        const Status s = db.value()->exec(QStringLiteral(
            "INSERT INTO cuWB (lfd_Nr, Wort, Neu, Laenge) VALUES (1, 'Haus', 0, 4), (2, 'und', 0, 3), (3, 'die', 0, 3), "
            "(4, 'Schrift', 0, 7), (5, 'ist', 0, 3), (6, 'der', 0, 3), (7, 'eine', 0, 4), (8, 'und_die', 0, 7);"
            "INSERT INTO cuWBKuerzel (lfd_Nr, lfd_Nr_WB, lfd_Nr_Notiz, lfd_Nr_System, Stufe1, Stufe2, Stufe3, Kuerzel, "
            "Sprache, Land, Region, Engine, KzID, Aenderung, StandardWB) SELECT lfd_Nr, lfd_Nr, 0, 1, -1, -1, -1, "
            "'t d k', 'deu', ' ', ' ', 'de', 'AAAAAAAAAAAA', datetime('now'), ' ' FROM cuWB;"));
        if (!s.ok()) return;
        QFile ini(path + QStringLiteral("/Quillwerk.ini"));
        if (!ini.open(QIODevice::WriteOnly)) return;
        ini.write("[Uebertragung]\r\nWortVerbindungen=2\r\n[UserInterface]\r\nMaske=2\r\n");
        ok = true;
    }
};

QByteArray layoutOf(const QString& data) {
    const test::ToolRun r = test::runTool(test::cliProgram(),
                                          {QStringLiteral("layout"), test::sourceDir() + QStringLiteral("/tests/transfer/data/beispiel.qw"),
                                           QStringLiteral("--mode"), QStringLiteral("auto"), QStringLiteral("--data"), data},
                                          120000);
    EXPECT_TRUE(r.ok()) << r.err.toStdString();
    return r.out;
}

} // namespace

TEST(UsedProgramFolder, TestsReadOnlyTheFilesAsBuilt) {
    UsedFolder used;
    ASSERT_TRUE(used.ok);
    // The user's words change what the tool does with the folder's own files.
    EXPECT_NE(layoutOf(used.path), layoutOf(test::seedDir()));

    const struct {
        const char* program;
        const char* filter;
    } suites[] = {
        {"test_transfer", "BundledRun.*:TransferRealRun.*:DeveloperRunCommand.*:LayoutListing.*:ProposeCommand.*"},
        {"test_store", "UserDictionaryWrites.*:StartupLoad.*"},
        {"test_writers", "WriterRealRun.*:PageTemplateData.*"},
    };
    for (const auto& s : suites) {
        SCOPED_TRACE(s.program);
        test::SpawnedChild child(QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(s.program),
                                 {QStringLiteral("--gtest_filter=") + QLatin1String(s.filter)},
                                 {{"QW_TEST_PROGRAM_DIR", QFile::encodeName(used.path)}});
        ASSERT_TRUE(child.started());
        ASSERT_TRUE(child.waitForEnd(280000));
        const QByteArray out = child.output();
        EXPECT_EQ(child.exitCode(), 0) << out.right(6000).toStdString();
        EXPECT_FALSE(out.contains("[  PASSED  ] 0 tests")) << "no test matched " << s.filter;
    }
    // Nothing was written into the folder by them.
    EXPECT_FALSE(QFileInfo::exists(used.path + QStringLiteral("/Stenografie_TextZuSVG.svg")));
}
