/*
 * Tests that saving, changing and deleting user dictionary entries leaves the SQLite file and the
 * store's in-memory caches in step. Writes go through UserDictionaryWrites on an open DataStore,
 * and the results are then read back through a second, read-only connection, through the caches,
 * or through the writer's own readRow. Two tests stop a save at named steps using testHook: one
 * throws from the hook, the other has a child process pause there until it is killed. The child's
 * code is registered in this same executable, so the parent starts its own program file again with
 * special arguments.
 */
#include "StoreKit.h"
#include "DictionaryFixture.h"
#include "store/UserDictionaryWrites.h"
#include "support/ChildEntry.h"
#include "support/ExternalTools.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QThread>

#include <csignal>

namespace qw {
namespace {

using store::UserDictionaryWrites;
using store::UserOutlineRow;
using store::WriteStatus;

// A program folder with the bundled database files and a store on it.
struct BundledKit {
    test::StoreKit kit;
    store::DataStore* store = nullptr;
    // The database files must be in the folder before open() looks for them. A failed copy is
    // reported with EXPECT because GoogleTest's ASSERT macros return from the function and cannot
    // be used in a constructor.
    BundledKit() {
        const Status s = test::copyBundledDatabases(kit.folder);
        EXPECT_TRUE(s.ok()) << s.error().toStdString();
        store = &kit.open();
    }
    QString userFile() const { return kit.path(UserDictionaryFileName); }
};

// Reads the user dictionary file through a connection of its own.
struct UserFile {
    // Being separate from the store's connection, this one does not see changes that are still
    // uncommitted, so a count read here tells what a save really left in the file.
    std::unique_ptr<store::Database> db;
    explicit UserFile(const QString& path) {
        auto opened = store::Database::open(path, store::Database::Mode::ReadOnly);
        EXPECT_TRUE(opened.ok()) << opened.error().toStdString();
        if (opened) db = std::move(opened.value());
    }
    // Returns the first column of the first row. A query that yields no row fails the test and
    // prints its SQL.
    QString text(const QString& sql) {
        store::Statement st = db->prepare(sql);
        EXPECT_TRUE(st.step()) << sql.toStdString() << " " << st.error().toStdString();
        return st.text(0);
    }
    // Goes through text, so a value that is not a number, such as an empty string, reads as 0.
    qint64 number(const QString& sql) { return text(sql).toLongLong(); }
};

// Baseline entry for the tests: note 0 means that no note is linked, and the mixed level flags let
// a test tell true from false in the stored columns.
UserOutlineRow sampleRow() {
    UserOutlineRow r;
    r.note = 0;
    r.system = 1;
    r.stufe1 = true;
    r.stufe2 = true;
    r.stufe3 = false;
    r.kuerzel = QStringLiteral("s-i-tz-ung");
    r.sprache = QStringLiteral("deu");
    r.land = QStringLiteral("DEU");
    r.region = QStringLiteral("BY");
    r.engine = QStringLiteral("de");
    return r;
}

TEST(UserDictionaryWrites, NewEntryWritesHeadwordAndRowWithEveryField) {
    BundledKit k;
    UserDictionaryWrites writes(*k.store);
    const store::WriteResult r = writes.addEntry(QStringLiteral("Sitzung"), sampleRow());
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_TRUE(r.headwordCreated);

    UserFile f(k.userFile());
    EXPECT_EQ(f.number(QStringLiteral("SELECT count(*) FROM cuWB WHERE Wort = 'Sitzung'")), 1);
    // For a new headword Neu is 0, Laenge is the character count (7 for "Sitzung") and lfd_Nr is
    // the number handed back in the result.
    EXPECT_EQ(f.text(QStringLiteral("SELECT Neu || '|' || Laenge || '|' || lfd_Nr FROM cuWB WHERE Wort = 'Sitzung'")),
              QStringLiteral("0|7|%1").arg(r.headword));
    // In SQL a NULL operand makes the whole || chain NULL, so a single column left unset is enough
    // to fail the comparison. The two typeof calls stand side by side without a separator, which
    // gives "integerinteger" when both values were stored as numbers and not as text.
    const QString row = f.text(QStringLiteral(
        "SELECT lfd_Nr_WB || '|' || lfd_Nr_Notiz || '|' || lfd_Nr_System || '|' || Stufe1 || '|' || Stufe2 || '|' || "
        "Stufe3 || '|' || Kuerzel || '|' || Sprache || '|' || Land || '|' || Region || '|' || Engine || '|' || "
        "StandardWB || '|' || typeof(Stufe1) || typeof(lfd_Nr_WB) FROM cuWBKuerzel WHERE lfd_Nr = %1")
                                   .arg(r.row));
    // True levels are stored as -1 and false as 0, so sampleRow() gives -1|-1|0. StandardWB holds
    // one blank, not an empty string.
    EXPECT_EQ(row, QStringLiteral("%1|0|1|-1|-1|0|s-i-tz-ung|deu|DEU|BY|de| |integerinteger").arg(r.headword));
    // The value differs from run to run, so just its shape is checked: twelve uppercase hex
    // digits.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{12}$"))
                    .match(f.text(QStringLiteral("SELECT KzID FROM cuWBKuerzel WHERE lfd_Nr = %1").arg(r.row)))
                    .hasMatch());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                    .match(f.text(QStringLiteral("SELECT Aenderung FROM cuWBKuerzel WHERE lfd_Nr = %1").arg(r.row)))
                    .hasMatch());
    EXPECT_EQ(f.text(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));

    // A second outline for the same headword adds no headword and clears Neu.
    {
        // The first save left Neu at 0, so it is set to 1 by hand; otherwise the later check for 0
        // would pass even if the second save never touched it. The block ends the connection
        // object's life before addEntry runs.
        store::DataStore::Connection db = k.store->connection();
        ASSERT_TRUE(db->exec(QStringLiteral("UPDATE cuWB SET Neu = 1")).ok());
    }
    UserOutlineRow second = sampleRow();
    second.kuerzel = QStringLiteral("s-tz");
    const store::WriteResult r2 = writes.addEntry(QStringLiteral("Sitzung"), second);
    ASSERT_TRUE(r2.ok());
    EXPECT_FALSE(r2.headwordCreated);
    EXPECT_EQ(r2.headword, r.headword);
    EXPECT_EQ(f.number(QStringLiteral("SELECT count(*) FROM cuWB")), 1);
    EXPECT_EQ(f.number(QStringLiteral("SELECT Neu FROM cuWB")), 0);
    EXPECT_EQ(f.number(QStringLiteral("SELECT count(*) FROM cuWBKuerzel WHERE lfd_Nr_WB = %1").arg(r.headword)), 2);
}

TEST(UserDictionaryWrites, SubstitutesAndWordCombinations) {
    BundledKit k;
    UserDictionaryWrites writes(*k.store);
    // Quotes become ¯, square brackets Ð and ð, braces Õ and õ, while letters and spaces stay. The
    // test converts the word itself and passes the result to addEntry.
    const QString word = UserDictionaryWrites::storedWord(QStringLiteral("\"a\" [b] {c}"));
    EXPECT_EQ(word, QStringLiteral("¯a¯ Ðbð Õcõ"));
    ASSERT_TRUE(writes.addEntry(word, sampleRow()).ok());
    const store::WriteResult combo = writes.addEntry(QStringLiteral("Guten_Tag"), sampleRow());
    ASSERT_TRUE(combo.ok());
    // The set is keyed by the lower-case form, "guten_tag" for "Guten_Tag", and its value is the
    // headword number.
    EXPECT_EQ(k.store->lists.UserWordCombinationSet.value(QStringLiteral("guten_tag")), combo.headword);
    UserFile f(k.userFile());
    EXPECT_EQ(f.number(QStringLiteral("SELECT count(*) FROM cuWB WHERE Wort = '¯a¯ Ðbð Õcõ'")), 1);
    // The row keeps the code as typed.
    EXPECT_EQ(writes.readRow(combo.row)->row.kuerzel, QStringLiteral("s-i-tz-ung"));
    // Deleting the last row takes the combination out again.
    ASSERT_TRUE(writes.deleteEntry(combo.row).ok());
    EXPECT_FALSE(k.store->lists.UserWordCombinationSet.contains(QStringLiteral("guten_tag")));
}

TEST(UserDictionaryWrites, ChangeRewritesEveryFieldButIdAndHeadword) {
    BundledKit k;
    UserDictionaryWrites writes(*k.store);
    const store::WriteResult r = writes.addEntry(QStringLiteral("Sitzung"), sampleRow());
    ASSERT_TRUE(r.ok());
    const auto before = writes.readRow(r.row);
    ASSERT_TRUE(before);
    {
        // Time stamps have a resolution of one second, so a change made right after the insert
        // could carry the same stamp. A fixed old date makes the later inequality check reliable.
        store::DataStore::Connection db = k.store->connection();
        ASSERT_TRUE(db->exec(QStringLiteral("UPDATE cuWBKuerzel SET Aenderung = '2000-01-01 00:00:00'")).ok());
    }

    // Each value set here differs from the one in sampleRow(), so a column forgotten in the update
    // would show up when the whole row is compared.
    UserOutlineRow changed;
    changed.note = 7;
    changed.system = 2;
    changed.stufe1 = false;
    changed.stufe2 = false;
    changed.stufe3 = true;
    changed.kuerzel = QStringLiteral("s-ung");
    changed.sprache = QStringLiteral("eng");
    changed.land = QStringLiteral(" ");
    changed.region = QStringLiteral(" ");
    changed.engine = QStringLiteral("en");
    const store::WriteResult c = writes.changeEntry(r.row, changed);
    ASSERT_TRUE(c.ok()) << c.error.toStdString();
    EXPECT_EQ(c.headword, r.headword);
    const auto after = writes.readRow(r.row);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->row, changed);
    EXPECT_EQ(after->headword, r.headword);
    EXPECT_EQ(after->kzId, before->kzId);
    EXPECT_EQ(after->standardWB, QStringLiteral(" "));
    EXPECT_NE(after->aenderung, QStringLiteral("2000-01-01 00:00:00"));

    // No note: the link goes.
    changed.note = 0;
    ASSERT_TRUE(writes.changeEntry(r.row, changed).ok());
    EXPECT_EQ(writes.readRow(r.row)->row.note, 0u);

    // An unknown row number is reported as RowNotFound, for changing as well as for deleting.
    EXPECT_EQ(writes.changeEntry(r.row + 1000, changed).status, WriteStatus::RowNotFound);
    EXPECT_EQ(writes.deleteEntry(r.row + 1000).status, WriteStatus::RowNotFound);
}

TEST(UserDictionaryWrites, DeleteKeepsHeadwordUntilItsLastRowAndKeepsNotes) {
    BundledKit k;
    UserDictionaryWrites writes(*k.store);
    // The note has to exist first, because the row stores its number as the link.
    const Result<quint32> note = writes.noteNumber(QStringLiteral("nur hier"));
    ASSERT_TRUE(note.ok());
    UserOutlineRow row = sampleRow();
    row.note = note.value();
    const store::WriteResult a = writes.addEntry(QStringLiteral("Sitzung"), row);
    const store::WriteResult b = writes.addEntry(QStringLiteral("Sitzung"), sampleRow());
    ASSERT_TRUE(a.ok() && b.ok());
    UserFile f(k.userFile());

    // The row with the note goes first. The headword must survive, since the row from the second
    // save still refers to it.
    const store::WriteResult d1 = writes.deleteEntry(a.row);
    ASSERT_TRUE(d1.ok());
    EXPECT_FALSE(d1.headwordRemoved);
    EXPECT_EQ(f.number(QStringLiteral("SELECT count(*) FROM cuWB")), 1);

    const store::WriteResult d2 = writes.deleteEntry(b.row);
    ASSERT_TRUE(d2.ok());
    EXPECT_TRUE(d2.headwordRemoved);
    // The result carries the word itself, which can no longer be looked up in cuWB once the
    // headword is gone.
    EXPECT_EQ(d2.word, QStringLiteral("Sitzung"));
    EXPECT_EQ(f.number(QStringLiteral("SELECT count(*) FROM cuWB")), 0);
    EXPECT_EQ(f.number(QStringLiteral("SELECT count(*) FROM cuWBKuerzel")), 0);
    // The note stays although no row links to it any more.
    EXPECT_EQ(f.text(QStringLiteral("SELECT Notiz FROM cuWBNotizen WHERE lfd_Nr = %1").arg(note.value())),
              QStringLiteral("nur hier"));
}

TEST(UserDictionaryWrites, NotesAreReusedWhenEqualCaseSensitively) {
    BundledKit k;
    UserDictionaryWrites writes(*k.store);
    // noteNumber looks for an equal text and adds a note if there is none. Numbers start above 0,
    // which leaves 0 free to mean "no note".
    const quint32 a = writes.noteNumber(QStringLiteral("Plural")).value();
    EXPECT_GT(a, 0u);
    EXPECT_EQ(writes.noteNumber(QStringLiteral("Plural")).value(), a);
    const quint32 b = writes.noteNumber(QStringLiteral("plural")).value();
    EXPECT_NE(b, a);
    // findNote answers 0 for an unknown text and adds nothing, which is why the count below is 2:
    // "Plural" and "plural".
    EXPECT_EQ(writes.findNote(QStringLiteral("O'Neill")).value(), 0u);  // bound, not spliced
    UserFile f(k.userFile());
    EXPECT_EQ(f.number(QStringLiteral("SELECT count(*) FROM cuWBNotizen")), 2);
}

// A failure between the headword and the row leaves the file as it was.
TEST(UserDictionaryWrites, FaultBetweenTheInsertsWritesNothing) {
    BundledKit k;
    UserDictionaryWrites writes(*k.store);
    // With the caches loaded beforehand, the lookup in the loop also covers a headword that might
    // linger in memory after the file was rolled back.
    test::loadDictionaryCaches(*k.store);
    UserFile f(k.userFile());
    const qint64 words = f.number(QStringLiteral("SELECT count(*) FROM cuWB"));
    const qint64 rows = f.number(QStringLiteral("SELECT count(*) FROM cuWBKuerzel"));

    for (const char* at : {"headword", "row"}) {
        // The hook is called with the name of the step just reached, and addEntry turns the thrown
        // Failure into a Failed result with the same text. The string_view compares characters,
        // where two plain char pointers would compare addresses. The hook outlives the loop pass
        // that set it, so it captures the pointer by value.
        writes.testHook = [at](const char* step) {
            if (std::string_view(step) == at) throw Failure(QStringLiteral("Testfehler"));
        };
        const store::WriteResult r = writes.addEntry(QStringLiteral("Sitzung"), sampleRow());
        EXPECT_EQ(r.status, WriteStatus::Failed) << at;
        EXPECT_EQ(r.error, QStringLiteral("Testfehler"));
        EXPECT_EQ(f.text(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        EXPECT_EQ(f.number(QStringLiteral("SELECT count(*) FROM cuWB")), words) << at;
        EXPECT_EQ(f.number(QStringLiteral("SELECT count(*) FROM cuWBKuerzel")), rows) << at;
        store::Treffer t;
        EXPECT_FALSE(k.store->ImWBsuchen(QStringLiteral("cuWB"), QStringLiteral("Sitzung"), t)) << at;
    }
    // The next save goes through.
    writes.testHook = nullptr;
    EXPECT_TRUE(writes.addEntry(QStringLiteral("Sitzung"), sampleRow()).ok());
}

// Collects the cached user rows of headword h in cache order. find returns the n-th row, or null
// past the last one, which ends the loop. Rows are copied so that nothing points into the cache
// once the callback has returned.
QVector<TDictWBKuerzelEintrag> cachedRows(store::DataStore& s, quint32 h) {
    QVector<TDictWBKuerzelEintrag> rows;
    s.caches().readDictionaryCaches([&](const store::DictionaryCaches& c) {
        for (int n = 0; const TDictWBKuerzelEintrag* e = c.userRows.find(h, n); ++n) rows.push_back(*e);
    });
    return rows;
}

TEST(UserDictionaryWrites, CachesSeeEveryWriteAtOnce) {
    test::StoreKit kit(test::dictionaryFixture());
    store::DataStore& s = kit.open();
    test::loadDictionaryCaches(s);
    UserDictionaryWrites writes(s);

    // A word of the main dictionary only gets its user number beside the main one.
    const store::WriteResult r = writes.addEntry(QStringLiteral("nurHaupt"), sampleRow());
    ASSERT_TRUE(r.ok());
    store::Treffer t;
    EXPECT_TRUE(s.ImWBsuchen(QStringLiteral("cuWB"), QStringLiteral("nurHaupt"), t));
    EXPECT_EQ(t.TrefferNrCust, r.headword);
    EXPECT_TRUE(s.ImWBsuchen(QStringLiteral("WB"), QStringLiteral("nurHaupt"), t));
    EXPECT_EQ(t.TrefferNrWB, 10u);
    ASSERT_EQ(cachedRows(s, r.headword).size(), 1);
    EXPECT_EQ(cachedRows(s, r.headword)[0].nrDB, r.row);

    // A level-3 row comes first in the cache's order.
    UserOutlineRow third = sampleRow();
    third.stufe1 = third.stufe2 = false;
    third.stufe3 = true;
    third.kuerzel = QStringLiteral("drei");
    const store::WriteResult r3 = writes.addEntry(QStringLiteral("nurHaupt"), third);
    ASSERT_TRUE(r3.ok());
    auto rows = cachedRows(s, r.headword);
    ASSERT_EQ(rows.size(), 2);
    // The row was saved second but stands at index 0, so a save has to put it in its sorted place
    // and cannot just append it.
    EXPECT_EQ(rows[0].Kuerzel, QStringLiteral("drei"));

    // A change is cached under its own row number.
    third.kuerzel = QStringLiteral("geaendert");
    ASSERT_TRUE(writes.changeEntry(r3.row, third).ok());
    rows = cachedRows(s, r.headword);
    EXPECT_EQ(rows[0].Kuerzel, QStringLiteral("geaendert"));
    // The row number must survive the change, because later changes and deletes address the row by
    // it.
    EXPECT_EQ(rows[0].nrDB, r3.row);

    // Deleting both rows: no user rows, the main number stays.
    ASSERT_TRUE(writes.deleteEntry(r.row).ok());
    ASSERT_TRUE(writes.deleteEntry(r3.row).ok());
    EXPECT_TRUE(cachedRows(s, r.headword).isEmpty());
    EXPECT_FALSE(s.ImWBsuchen(QStringLiteral("cuWB"), QStringLiteral("nurHaupt"), t));
    EXPECT_TRUE(s.ImWBsuchen(QStringLiteral("WB"), QStringLiteral("nurHaupt"), t));

    // A new note reaches the note cache.
    const quint32 nr = writes.noteNumber(QStringLiteral("frisch")).value();
    QString cached;
    s.caches().readDictionaryCaches([&](const store::DictionaryCaches& c) { cached = c.userNotes.value(nr); });
    EXPECT_EQ(cached, QStringLiteral("frisch"));
}

// A headword holds 128 cached rows; the save names the row that found no place.
TEST(UserDictionaryWrites, RowsBeyondTheCacheAreReported) {
    test::StoreKit kit(test::dictionaryFixture());
    store::DataStore& s = kit.open();
    {
        // Adds k1 to k128 straight into the file for headword 11, before the caches are loaded, so
        // that the load meets more rows than fit.
        store::DataStore::Connection db = s.connection();
        ASSERT_TRUE(db->exec(QStringLiteral(
                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 128) "
                        "INSERT INTO cuWBKuerzel (lfd_Nr_WB, Kuerzel) SELECT 11, 'k' || i FROM n"))
                        .ok());
    }
    test::loadDictionaryCaches(s);
    UserDictionaryWrites writes(s);
    const store::WriteResult r = writes.addEntry(QStringLiteral("Eigenwort"), sampleRow());
    ASSERT_TRUE(r.ok());
    // One fixture row plus 128 inserted rows plus the new one make 130. Places 0 to 127 are
    // filled, leaving the rows at 128 and 129 over. The save still counts as ok, because the file
    // holds the row even when the cache does not.
    EXPECT_EQ(r.cacheRejected, (QVector<int>{128, 129}));  // the fixture holds one row of its own
    EXPECT_EQ(cachedRows(s, 11).size(), 128);
}

// A refresh during a cache load waits for the load to publish.
TEST(UserDictionaryWrites, RefreshDuringALoadRunsAfterIt) {
    test::StoreKit kit(test::dictionaryFixture());
    store::DataStore& s = kit.open();
    s.caches().SwitchCacheWBsClick(true);
    bool ran = false;
    bool loadedWhenRun = false;
    // The callback notes the cache state at the moment it runs; had it run ahead of the load, the
    // state would not be Loaded yet.
    s.caches().refreshDictionaryCaches([&] {
        ran = true;
        loadedWhenRun = s.caches().dictionaryCacheState() == store::CacheState::Loaded;
    });
    // The callback writes to local variables by reference, so it must have finished before they
    // are read and before the test returns.
    s.waitForTasks();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(loadedWhenRun);
}

// The child of the kill test (arguments: the program folder and the step to
// stop at): saves with a hook that stops inside the transaction, once it
// has left the file "paused" in the folder, until the parent kills the
// process. Exits 1 when it cannot open the files, 3 when the save ran to
// its end.
const test::ChildEntry pausedSave("paused-save", [](const QStringList& args) {
    // A wrong number of arguments gets a code of its own, 2, apart from the 1 and 3 described
    // above.
    if (args.size() != 2) return 2;
    const QString folder = args[0];
    const QByteArray step = args[1].toUtf8();
    SettingsValues settings;
    test::RecordingUi ui;
    store::DataStore s(ui, settings, folder);
    s.DBsOeffnen();
    if (!s.DatabasesOpen()) return 1;
    UserDictionaryWrites writes(s);
    writes.testHook = [&](const char* at) {
        // Other steps pass straight through, so the save runs on until it reaches the named one.
        // Comparing a QByteArray with a char pointer compares the text.
        if (step != at) return;
        // The marker is created from within the hook, so once the parent sees it, the save is
        // known to stand at that step. Its existence is the signal; it has no content.
        QFile marker(folder + QStringLiteral("/paused"));
        if (marker.open(QIODevice::WriteOnly)) marker.close();
        for (;;) QThread::sleep(1);
    };
    writes.addEntry(QStringLiteral("Sitzung"), sampleRow());
    return 3;
});

TEST(UserDictionaryWrites, KilledSaveLeavesAllOrNothing) {
    struct Pause {
        const char* step;
        bool saved;  // the entry is there after the kill
    };
    // At "headword" and "row" the transaction is still open, so the kill must undo the save. At
    // "committed" it is complete, so the entry must be there afterwards.
    for (const Pause pause : {Pause{"headword", false}, Pause{"row", false}, Pause{"committed", true}}) {
        const char* step = pause.step;
        BundledKit k;
        const QString folder = k.kit.folder;
        // k.store was taken from this store and must not be used from here on. userFile() remains
        // usable, as it needs just the kit's folder.
        k.kit.store.reset();  // the child is the only writer
        UserFile before(k.userFile());
        const qint64 rows = before.number(QStringLiteral("SELECT count(*) FROM cuWBKuerzel"));
        const qint64 words = before.number(QStringLiteral("SELECT count(*) FROM cuWB"));
        // Closes the parent's reading connection, so that it holds nothing open on the file while
        // the child writes.
        before.db.reset();

        test::SpawnedChild child(QCoreApplication::applicationFilePath(),
                                 test::childArguments("paused-save", {folder, QString::fromLatin1(step)}));
        ASSERT_TRUE(child.started());
        const QString marker = folder + QStringLiteral("/paused");
        // Polls for at most 300 × 50 ms, that is 15 seconds, and stops as soon as the marker
        // appears.
        for (int i = 0; i < 300 && !QFile::exists(marker); ++i) QThread::msleep(50);
        ASSERT_TRUE(QFile::exists(marker)) << child.output().toStdString();
        child.kill();
        // The file is reopened only after the child has ended, since its locks last as long as the
        // process does. crashed() then confirms that it was killed and did not leave with an exit
        // code.
        child.waitForEnd(30000);
        EXPECT_TRUE(child.crashed());

        // Opening reads the journal the killed process left and rolls it back.
        auto opened = store::Database::open(k.userFile(), store::Database::Mode::ReadWrite);
        // The mode is ReadWrite because SQLite has to write to the database file to roll back a
        // leftover journal.
        ASSERT_TRUE(opened.ok()) << opened.error().toStdString();
        auto& db = *opened.value();
        auto one = [&](const QString& sql) {
            store::Statement st = db.prepare(sql);
            EXPECT_TRUE(st.step()) << st.error().toStdString();
            return st.text(0);
        };
        EXPECT_EQ(one(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok")) << step;
        const qint64 rowsAfter = one(QStringLiteral("SELECT count(*) FROM cuWBKuerzel")).toLongLong();
        const qint64 wordsAfter = one(QStringLiteral("SELECT count(*) FROM cuWB")).toLongLong();
        // All or nothing: both the headword and its row, or neither.
        EXPECT_TRUE((rowsAfter == rows && wordsAfter == words) || (rowsAfter == rows + 1 && wordsAfter == words + 1))
            << step << " rows " << rowsAfter << " words " << wordsAfter;
        // The check before accepts either outcome; this one pins down which of the two belongs to
        // the step.
        EXPECT_EQ(rowsAfter, pause.saved ? rows + 1 : rows) << step;
    }
}

} // namespace
} // namespace qw
