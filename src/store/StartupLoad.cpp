#include "common/GermanText.h"
#include "store/CharacterDefinitions.h"
#include "store/DataStore.h"

#include "engine/JointFinding.h"
#include "store/Progress.h"
#include "store/VersionGates.h"

#include <QLocale>

namespace qw::store {
namespace {

const QString kMethod = QStringLiteral("ZeichenDefinitionenLaden");

struct VersionRows {
    int rows = 0;
    QString first;  // DatenbankVersion of the first row
    QString firstUmfang;
};

// All rows of a version table; only the first is used. The table name is
// one of the three fixed names.
VersionRows readVersionTable(Database& db, const QString& table) {
    VersionRows out;
    Statement st = db.prepare(QStringLiteral("SELECT * FROM ") + table);
    // A file without the table (an empty file) has no version: the version
    // message says so.
    if (!st.prepared() && st.error().contains(QStringLiteral("no such table"))) return out;
    while (st.step()) {
        if (out.rows++ == 0) {
            out.first = st.text("DatenbankVersion");
            out.firstUmfang = st.text("Umfang");
        }
    }
    if (!st.succeeded()) throw Failure(st.error());
    return out;
}

bool hasDataVersionTable(Database& db) {
    Statement st = db.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'DbVersion';"));
    const bool found = st.step();
    if (!st.succeeded()) throw Failure(st.error());
    return found;
}

} // namespace

void DataStore::ZeichenDefinitionenLaden() {
    m_ui.setProgressBar(true);
    StartupOutcome outcome = StartupOutcome::NotOpened;
    if (ensureOpen()) {
        {
            std::lock_guard lock(m_stateMutex);
            m_startup = StartupState{};
        }
        outcome = StartupOutcome::Failed;
        guarded(m_ui, kMethod, [&] {
            Connection db = connection();
            if (!db) throw Failure(QStringLiteral("Die Datenbanken sind nicht geöffnet."));
            checkVersions(*db);
            if (showVersionOutcome(*db)) {
                outcome = StartupOutcome::EndsProgram;
                return;
            }
            loadAfterChecks(*db);
            outcome = StartupOutcome::Completed;
        });
    }
    m_notify([outcome](StoreObserver& o) { o.startupLoadEnded(outcome); });
    // The progress bar stays while the program ends.
    if (outcome != StartupOutcome::EndsProgram) m_ui.setProgressBar(false);
}

// Sets the flag and message of the first file that fails; true when one did.
bool DataStore::checkVersions(Database& db) {
    StartupState s;
    auto fail = [&s](bool& flag, VersionMessage m) {
        flag = true;
        s.MessageText = versionMessageText(m);
    };

    if (!hasDataVersionTable(db)) {
        fail(s.DataDbVersionError, VersionMessage::A);
    } else {
        const VersionRows v = readVersionTable(db, QStringLiteral("DbVersion"));
        s.DbFeldText = v.first;
        const auto date = versionDate(v.first);
        if (v.rows == 0 || !date)
            fail(s.DataDbVersionError, VersionMessage::B);
        else if (*date != *versionDate(ExpectedDataDbVersion))
            fail(s.DataDbVersionError, VersionMessage::C);
    }

    if (!s.DataDbVersionError) {
        const VersionRows v = readVersionTable(db, QStringLiteral("WBVersion"));
        const auto date = versionDate(v.first);
        if (v.rows == 0 || !date)
            fail(s.MainDictionaryVersionError, VersionMessage::D);
        else if (*versionDate(MinMainDictionaryVersion) > *date)
            fail(s.MainDictionaryVersionError, VersionMessage::E);
    }

    if (!s.DataDbVersionError && !s.MainDictionaryVersionError) {
        const VersionRows v = readVersionTable(db, QStringLiteral("cuWBVersion"));
        s.DbFeldText = v.first;
        const auto date = versionDate(v.first);
        if (v.rows == 0 || !date) {
            fail(s.UserDictionaryVersionIssue, VersionMessage::F);
        } else if (*versionDate(ExpectedUserDictionaryVersion) > *date) {
            s.UpgradeOffered = UpgradableUserDictionaryVersions.contains(v.first);
            fail(s.UserDictionaryVersionIssue, s.UpgradeOffered ? VersionMessage::H : VersionMessage::G);
        }
    }

    std::lock_guard lock(m_stateMutex);
    m_startup = s;
    return s.anyFlag();
}

bool DataStore::showVersionOutcome(Database& db) {
    const StartupState s = startupState();
    if (!s.anyFlag()) return false;
    if (!s.UpgradeOffered) {
        m_ui.error(s.MessageText);
        return true;
    }
    if (!m_ui.confirmOkCancel(s.MessageText)) return true;
    const Status upgraded = CustWbStrukturAktualisieren(db, s.DbFeldText);
    if (!upgraded.ok()) {
        showMethodError(m_ui, QStringLiteral("CustWbStrukturAktualisieren"), upgraded.error());
        return true;
    }
    std::lock_guard lock(m_stateMutex);
    m_startup.UserDictionaryVersionIssue = false;
    return false;
}

// Brings a user dictionary of an upgradable version to the current layout,
// all in one transaction: on any failure the file stays as it was.
Status DataStore::CustWbStrukturAktualisieren(Database& db, const QString& storedVersion) {
    QStringList statements;
    if (storedVersion != QLatin1String("2023-10-22")) {
        statements << QStringLiteral("ALTER TABLE cuWBKuerzel ADD Sprache TEXT NULL;")
                   << QStringLiteral("ALTER TABLE cuWBKuerzel ADD Land TEXT NULL;")
                   << QStringLiteral("ALTER TABLE cuWBKuerzel ADD Region TEXT NULL;")
                   << QStringLiteral("ALTER TABLE cuWBKuerzel ADD Engine TEXT NULL;")
                   << QStringLiteral("UPDATE cuWBKuerzel SET Sprache='deu';")
                   << QStringLiteral("UPDATE cuWBKuerzel SET Land='';")
                   << QStringLiteral("UPDATE cuWBKuerzel SET Region='';")
                   << QStringLiteral("UPDATE cuWBKuerzel SET Engine='de';");
    }
    statements << QStringLiteral("ALTER TABLE cuWBKuerzel ADD KzID TEXT NULL;")
               << QStringLiteral("ALTER TABLE cuWBKuerzel ADD Aenderung TEXT NULL;")
               << QStringLiteral("ALTER TABLE cuWBKuerzel ADD StandardWB TEXT NULL;")
               << QStringLiteral("UPDATE cuWBKuerzel SET KzID=hex(randomblob(6));")
               << QStringLiteral("UPDATE cuWBKuerzel SET Aenderung=datetime('now');")
               << QStringLiteral("UPDATE cuWBKuerzel SET StandardWB=' ';");

    Transaction tx(db, Transaction::Kind::Deferred);
    if (!tx.active()) return Status::failure(tx.error());
    for (const QString& sql : statements) {
        const Status s = db.exec(sql);
        if (!s.ok()) return s;  // the transaction rolls back
    }
    Statement version = db.prepare(QStringLiteral("UPDATE cuWBVersion SET DatenbankVersion = ?1"));
    version.bind(1, ExpectedUserDictionaryVersion);
    if (!version.run()) return Status::failure(version.error());
    return tx.commit();
}

void DataStore::loadAfterChecks(Database& db) {
    findDecimalSeparator();
    readInstalledMainDictionaryVersion(db);
    checkOutlineCacheOffer(db);
    loadCharacterDefinitions(db);
    m_notify([](StoreObserver& o) { o.WortketteBilden(QStringLiteral(".P")); });
    m_lists.ErsetzungsListeFuellen(lists.ReplacementRules001, QStringLiteral("Tabelle_001"));
    m_lists.ErsetzungsListeFuellen(lists.ReplacementRules002, QStringLiteral("Tabelle_002"));
    m_lists.ErsetzungsListeFuellen(lists.ReplacementRules003, QStringLiteral("Tabelle_003"));
    m_lists.SprachListenFuellen(true);
    m_lists.LandListeFuellen();
    m_notify([](StoreObserver& o) { o.Einstellungen_RegionenSuchen(); });
    m_lists.StenoSystemListeFuellen();
    m_lists.WortverbindungenFuellen();
    lists.BraceEscapeList = braceEscapeTokens();
}

// The separator the locale's number conversion accepts.
void DataStore::findDecimalSeparator() {
    const QLocale locale = QLocale::system();
    QString separator = locale.decimalPoint();
    QString probe = QStringLiteral("1.2345");
    probe.replace(QLatin1Char('.'), separator);
    bool ok = false;
    locale.toDouble(probe, &ok);
    if (!ok) {
        if (separator == QLatin1String("."))
            separator = QStringLiteral(",");
        else if (separator == QLatin1String(","))
            separator = QStringLiteral(".");
    }
    std::lock_guard lock(m_stateMutex);
    m_decimalSeparator = separator;
}

void DataStore::readInstalledMainDictionaryVersion(Database& db) {
    const VersionRows v = readVersionTable(db, QStringLiteral("WBVersion"));
    if (v.rows == 0) return;
    const QString version = v.first.left(10);
    {
        std::lock_guard lock(m_stateMutex);
        m_installedMainVersion = version;
    }
    const QString text = version + QStringLiteral(" (") + text::upper(v.firstUmfang) + QStringLiteral(")");
    m_notify([&](StoreObserver& o) { o.imprintVersionText(text); });
}

void DataStore::checkOutlineCacheOffer(Database& db) {
    qint64 rows = 0;
    {
        // Without the table there are no precomputed outlines: 0 rows.
        Statement st = db.prepare(QStringLiteral("SELECT count(*) FROM WBInhalt"));
        const bool missing = !st.prepared() && st.error().contains(QStringLiteral("no such table"));
        if (!missing) {
            if (st.step()) rows = st.int64(0);
            if (!st.succeeded()) throw Failure(st.error());
        }
    }
    const bool offered = rows >= 10;
    m_outlineCacheOffered = offered;
    if (!offered) m_notify([](StoreObserver& o) { o.hideOutlineCacheSwitch(); });
}

void DataStore::loadCharacterDefinitions(Database& db) {
    std::vector<KuerzelRow> rows;
    {
        Statement st = db.prepare(QStringLiteral("SELECT * FROM Kuerzel"));
        if (!st.prepared()) throw Failure(st.error());
        const int textteil = st.columnIndex("Textteil");
        const int system = st.columnIndex("lfd_Nr_System");
        std::vector<int> columns;
        QStringList missing;
        if (textteil < 0) missing << QStringLiteral("Textteil");
        if (system < 0) missing << QStringLiteral("lfd_Nr_System");
        for (const QString& name : kuerzelColumnNames()) {
            const int c = st.columnIndex(name.toLatin1().constData());
            if (c < 0) missing << name;
            columns.push_back(c);
        }
        if (!missing.isEmpty())
            throw Failure(QStringLiteral("Der Tabelle Kuerzel fehlen die Spalten: ") +
                          missing.join(QStringLiteral(", ")));
        while (st.step()) {
            KuerzelRow r;
            r.Textteil = st.value(textteil);
            r.lfd_Nr_System = st.value(system);
            r.values.reserve(columns.size());
            for (int c : columns) r.values.push_back(st.value(c));
            rows.push_back(std::move(r));
        }
        if (!st.succeeded()) throw Failure(st.error());
    }
    if (rows.empty()) return;

    ProgressPusher progress(m_ui);
    progress.start(int(rows.size()));
    int done = 0;
    for (const KuerzelRow& row : rows) {
        const QString key = kuerzelRowKey(row);
        auto node = nodeKuerzelFromRow(row);
        if (!node.ok() || m_characters.contains(key))
            m_ui.message(QStringLiteral("Der Kürzel-Schlüssel [") + key +
                         QStringLiteral("] konnte nicht in den Cache geladen werden!"));
        else {
            // The engine clamps joint counts it cannot use; the author hears of it once.
            const NodeKuerzel& n = node.value();
            if (n.KPA < 1 || n.KPA > engine::MaxJointPoints || n.KPE < 1 || n.KPE > engine::MaxJointPoints)
                m_ui.message(QStringLiteral("Die Zeichendefinition [%1] hat Anschlusspunkte außerhalb von 1 bis %2 "
                                            "(KPA %3, KPE %4); sie werden begrenzt.")
                                 .arg(key)
                                 .arg(engine::MaxJointPoints)
                                 .arg(n.KPA)
                                 .arg(n.KPE));
            m_characters.insert(key, std::make_shared<const NodeKuerzel>(std::move(node).value()));
        }
        progress.rowDone(++done);
    }
}

} // namespace qw::store
