#include "common/UiPort.h"
#include "store/Database.h"
#include "support/QtPrinters.h"
#include "support/doubles/ScriptedUi.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

using namespace qw;
using qw::store::Database;
using qw::store::Statement;
using qw::store::Transaction;

namespace {

std::unique_ptr<Database> createFile(const QString& path, const QString& sql) {
    auto db = Database::open(path, Database::Mode::ReadWriteCreate);
    EXPECT_TRUE(db.ok()) << db.error().toStdString();
    if (!sql.isEmpty()) { EXPECT_TRUE(db.value()->exec(sql).ok()); }
    return std::move(db).value();
}

int compare(Database& db, const QString& collation, const QString& a, const QString& b) {
    Statement st = db.prepare(QStringLiteral("SELECT CASE WHEN ?1 = ?2 COLLATE %1 THEN 0 WHEN ?1 < ?2 COLLATE %1 "
                                             "THEN -1 ELSE 1 END").arg(collation));
    st.bind(1, a).bind(2, b);
    EXPECT_TRUE(st.step()) << st.error().toStdString();
    return int(st.int64(0));
}

} // namespace

TEST(LocaleDatabase, GermanCollations) {
    auto db = Database::openMemory();
    ASSERT_TRUE(db.ok());
    Database& d = *db.value();
    EXPECT_EQ(compare(d, QStringLiteral("deDeNoCase"), QStringLiteral("Haus"), QStringLiteral("HAUS")), 0);
    EXPECT_NE(compare(d, QStringLiteral("deDeCase"), QStringLiteral("Haus"), QStringLiteral("HAUS")), 0);
    EXPECT_EQ(compare(d, QStringLiteral("deDeNoCase"), QStringLiteral("Ｈａｕｓ"), QStringLiteral("haus")), 0);  // width ignored
    for (const char* coll : {"deDeNoCase", "deDeCase"}) {
        SCOPED_TRACE(coll);
        EXPECT_EQ(compare(d, QString::fromLatin1(coll), QStringLiteral("Apfel"), QStringLiteral("Äpfel")), -1);
        EXPECT_EQ(compare(d, QString::fromLatin1(coll), QStringLiteral("Äpfel"), QStringLiteral("Zebra")), -1);
    }
    // Sorting a column with the collation.
    ASSERT_TRUE(d.exec(QStringLiteral("CREATE TABLE t(w TEXT); INSERT INTO t VALUES ('Zebra'),('Äpfel'),('Apfel'),('apfel')")).ok());
    Statement st = d.prepare(QStringLiteral("SELECT w FROM t ORDER BY w COLLATE deDeCase"));
    QStringList order;
    while (st.step()) order << st.text("w");
    EXPECT_EQ(order, (QStringList{QStringLiteral("apfel"), QStringLiteral("Apfel"), QStringLiteral("Äpfel"), QStringLiteral("Zebra")}));
}

TEST(Database, AttachingAMissingFileFailsAndCreatesNothing) {
    QTemporaryDir dir;
    auto db = createFile(dir.filePath(QStringLiteral("main.db3")), QString());
    const QString vanished = dir.filePath(QStringLiteral("vanished.db3"));
    createFile(vanished, QStringLiteral("CREATE TABLE x(a)")).reset();
    ASSERT_TRUE(QFile::remove(vanished));
    const Status s = db->attach(vanished, QStringLiteral("haupt"));
    EXPECT_FALSE(s.ok());
    EXPECT_FALSE(QFileInfo::exists(vanished));
    EXPECT_FALSE(Database::open(vanished).ok());
    EXPECT_FALSE(QFileInfo::exists(vanished));
}

TEST(Database, AttachesPathsWithQuotesAndSpecialCharacters) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("O'Brien #1 ?%20 ä"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString other = folder + QStringLiteral("/Stenografie_WB.db3");
    createFile(other, QStringLiteral("CREATE TABLE WB(Wort TEXT); INSERT INTO WB VALUES ('Haus')")).reset();
    auto db = createFile(dir.filePath(QStringLiteral("main.db3")), QString());
    ASSERT_TRUE(db->attach(other, QStringLiteral("haupt")).ok());
    ASSERT_TRUE(db->attachMemory(QStringLiteral("mry")).ok());
    Statement st = db->prepare(QStringLiteral("SELECT Wort FROM WB"));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.text("Wort"), QStringLiteral("Haus"));
    EXPECT_FALSE(db->attach(other, QStringLiteral("x; DROP TABLE WB")).ok());
}

TEST(Database, RefusesFilesThatAreNoDatabase) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("text.db3"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    EXPECT_FALSE(Database::open(path).ok());
}

TEST(Database, DefensiveModeBlocksSchemaWrites) {
    auto db = Database::openMemory();
    ASSERT_TRUE(db.ok());
    EXPECT_FALSE(db.value()->exec(QStringLiteral("PRAGMA writable_schema = ON; "
                                                 "UPDATE sqlite_master SET sql = 'x'")).ok());
    EXPECT_FALSE(db.value()->exec(QStringLiteral("SELECT load_extension('x')")).ok());
}

TEST(Database, StatementsBindReadByNameAndStayInertAfterFailure) {
    auto opened = Database::openMemory();
    ASSERT_TRUE(opened.ok());
    Database& db = *opened.value();
    ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE t(Nr INTEGER, Wort TEXT, Wert REAL)")).ok());
    {
        Statement ins = db.prepare(QStringLiteral("INSERT INTO t VALUES (:nr, :wort, :wert)"));
        ins.bind(":nr", qint64(7)).bind(":wort", QStringLiteral("Straße'); DROP TABLE t; --")).bind(":wert", 1.5);
        ASSERT_TRUE(ins.run()) << ins.error().toStdString();
    }
    Statement sel = db.prepare(QStringLiteral("SELECT * FROM t"));
    ASSERT_TRUE(sel.step());
    EXPECT_EQ(sel.int64("nr"), 7);
    EXPECT_EQ(sel.text("Wort"), QStringLiteral("Straße'); DROP TABLE t; --"));
    EXPECT_DOUBLE_EQ(sel.real("Wert"), 1.5);
    EXPECT_TRUE(sel.isNull("fehlt"));
    EXPECT_TRUE(sel.isNull(3));  // past the last column
    EXPECT_TRUE(sel.text(99).isEmpty());
    EXPECT_FALSE(sel.value(-1).isValid());
    EXPECT_FALSE(sel.step());
    EXPECT_TRUE(sel.succeeded());

    Statement bad = db.prepare(QStringLiteral("SELEC nothing"));
    EXPECT_FALSE(bad.prepared());
    EXPECT_FALSE(bad.step());
    EXPECT_FALSE(bad.succeeded());
    EXPECT_FALSE(bad.error().isEmpty());
    EXPECT_TRUE(bad.text("x").isEmpty());
}

TEST(Database, TransactionRollsBackUnlessCommitted) {
    auto opened = Database::openMemory();
    ASSERT_TRUE(opened.ok());
    Database& db = *opened.value();
    ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE t(a)")).ok());
    {
        Transaction tx(db);
        ASSERT_TRUE(tx.active());
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO t VALUES (1)")).ok());
    }
    {
        Transaction tx(db);
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO t VALUES (2)")).ok());
        ASSERT_TRUE(tx.commit().ok());
    }
    Statement st = db.prepare(QStringLiteral("SELECT group_concat(a) AS v FROM t"));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.text("v"), QStringLiteral("2"));
}

TEST(Database, TwoStatementsNeverRunAtOnce) {
    auto opened = Database::openMemory();
    ASSERT_TRUE(opened.ok());
    Database& db = *opened.value();
    ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE t(a)")).ok());
    std::atomic<int> inside{0}, maxInside{0};
    auto work = [&] {
        for (int i = 0; i < 200; ++i) {
            Statement st = db.prepare(QStringLiteral("INSERT INTO t VALUES (?1)"));
            const int now = ++inside;
            maxInside = std::max(maxInside.load(), now);
            st.bind(1, qint64(i));
            EXPECT_TRUE(st.run());
            --inside;
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(maxInside.load(), 1);
    EXPECT_EQ(heldDatabaseLocks(), 0);
}

// A file another program holds locked past the busy wait: every way a
// statement can fail on it says so in one German message, and the error
// convention shows that message alone and once.
TEST(Database, ALockHeldByAnotherProgramReadsAsOneGermanMessage) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Stenografie_WB_Custom.db3"));
    auto mine = createFile(path, QStringLiteral("CREATE TABLE cuWB (lfd_Nr INTEGER PRIMARY KEY, Wort TEXT)"));
    auto other = Database::open(path);
    ASSERT_TRUE(other.ok());
    ASSERT_TRUE(other.value()->exec(QStringLiteral("BEGIN EXCLUSIVE")).ok());
    {
        Statement st = mine->prepare(QStringLiteral("SELECT count(*) FROM cuWB"));
        EXPECT_FALSE(st.step());
        EXPECT_EQ(st.error(), DatabaseLockedMessage);
    }
    EXPECT_EQ(mine->exec(QStringLiteral("INSERT INTO cuWB (Wort) VALUES ('x')")).error(), DatabaseLockedMessage);
    Transaction tx(*mine);
    EXPECT_FALSE(tx.active());
    EXPECT_EQ(tx.error(), DatabaseLockedMessage);

    ScriptedUi ui;
    showMethodError(ui, QStringLiteral("CustomWbJsonImport"), DatabaseLockedMessage);
    showMethodError(ui, QStringLiteral("MaskeWoerterbuch_StatistikNeu"), DatabaseLockedMessage);
    showMethodError(ui, QStringLiteral("MaskeWoerterbuch_StatistikNeu"), QStringLiteral("anders"));
    EXPECT_EQ(ui.dialogTexts(), (QStringList{DatabaseLockedMessage, QStringLiteral("MaskeWoerterbuch_StatistikNeu:\nanders")}));
    ASSERT_TRUE(other.value()->exec(QStringLiteral("ROLLBACK")).ok());
}
