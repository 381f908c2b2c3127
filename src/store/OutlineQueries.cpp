/*
 * Keeps the table mry.StenoListe of outlines in use and reads it, and a StenoListe named without a
 * schema, into row structs. A UsedOutlinesWriter recreates the table and inserts rows inside one
 * transaction, which counts only once commit() succeeds. After that, numberUsedOutlines gives the
 * rows their NeueID in the chosen order, and readUsedOutlines returns them by that number. The
 * reads share one row reader, and failures travel back as Status or Result values.
 */
#include "store/OutlineQueries.h"

#include "common/Constants.h"
#include "store/Database.h"

#include <optional>

namespace qw::store {
namespace {

// Any non-zero number counts as true, so 1 and -1 read alike.
bool truth(const Statement& st, const char* column) { return st.int64(column) != 0; }

int dbTruth(bool v) { return v ? DbTrue : DbFalse; }

// The rows a query of every column selects, in its order.
Result<std::vector<TSVGStenoListeEintrag>> readRows(Database& db, const QString& sql) {
    using R = Result<std::vector<TSVGStenoListeEintrag>>;
    std::vector<TSVGStenoListeEintrag> rows;
    Statement st = db.prepare(sql);
    while (st.step()) {
        TSVGStenoListeEintrag e;
        e.lfd_Nr = st.int64("lfd_Nr");
        e.StenoKey = st.text("StenoKey");
        e.Anzahl = int(st.int64("Anzahl"));
        e.WortID = int(st.int64("WortID"));
        e.NeueID = int(st.int64("NeueID"));
        e.PdfID = int(st.int64("PdfID"));
        e.Breite = int(st.int64("Breite"));
        e.BreiteN = float(st.real("BreiteN"));
        e.BreiteW = float(st.real("BreiteW"));
        e.Grundlinie = truth(st, "Grundlinie");
        e.Hilfslinie = truth(st, "Hilfslinie");
        e.OhneLinie = truth(st, "OhneLinie");
        e.Strichstaerke = float(st.real("Strichstaerke"));
        e.Kurve = st.text("Kurve");
        e.KurvePDF = st.text("KurvePDF");
        rows.push_back(std::move(e));
    }
    // The loop also ends when a step fails, so without this check a broken read would pass for a
    // short list.
    if (!st.succeeded()) return R::failure(st.error());
    return rows;
}

const QString CreateUsedOutlines = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS mry.StenoListe (lfd_Nr INTEGER PRIMARY KEY AUTOINCREMENT, StenoKey TEXT, Anzahl "
    "INTEGER, WortID INTEGER, NeueID INTEGER, PdfID INTEGER, Breite INTEGER, BreiteN SINGLE, BreiteW SINGLE, "
    "Grundlinie BOOLEAN, Hilfslinie BOOLEAN, OhneLinie BOOLEAN, Strichstaerke SINGLE, Kurve COMPRESS BLOB, KurvePDF "
    "COMPRESS BLOB);");

} // namespace

// The table has no schema prefix, so SQLite looks in temp and main before it tries attached
// databases such as mry.
Result<std::vector<TSVGStenoListeEintrag>> readStenoListe(Database& db) {
    return readRows(db, QStringLiteral("SELECT * FROM StenoListe ORDER BY NeueID"));
}

Status dropUsedOutlines(Database& db) { return db.exec(QStringLiteral("DROP TABLE IF EXISTS mry.StenoListe;")); }

// The status keeps the first setup failure; the insert statement exists only if the transaction
// became active.
struct UsedOutlinesWriter::State {
    Status status = success();
    std::optional<Transaction> tx;
    std::optional<Statement> insert;
};

// Stops at the first step that fails, and ready() reports it. The drop and create run before the
// transaction begins, so a writer destroyed without commit() leaves an empty table, not the
// earlier rows.
UsedOutlinesWriter::UsedOutlinesWriter(Database& db) : m_state(std::make_unique<State>()) {
    State& s = *m_state;
    if (s.status = dropUsedOutlines(db); !s.status.ok()) return;
    if (s.status = db.exec(CreateUsedOutlines); !s.status.ok()) return;
    s.tx.emplace(db, Transaction::Kind::Deferred);
    if (!s.tx->active()) {
        s.status = Status::failure(s.tx->error());
        return;
    }
    // NeueID and PdfID start at 0; numberUsedOutlines sets NeueID later.
    s.insert.emplace(db.prepare(QStringLiteral(
        "INSERT INTO mry.StenoListe (StenoKey, Anzahl, WortID, NeueID, PdfID, Breite, BreiteN, BreiteW, Grundlinie, "
        "Hilfslinie, OhneLinie, Strichstaerke, Kurve, KurvePDF) VALUES (:key, :anzahl, :wortid, 0, 0, :breite, "
        ":breiten, :breitew, :grund, :hilf, :ohne, :strich, :kurve, :kurvepdf)")));
    if (!s.insert->prepared()) s.status = Status::failure(s.insert->error());
}

UsedOutlinesWriter::~UsedOutlinesWriter() {
    // The statement ends before the transaction rolls back.
    m_state->insert.reset();
    m_state->tx.reset();
}

Status UsedOutlinesWriter::ready() const { return m_state->status; }

// Must come before commit(), which ends the statement used here. The row's own lfd_Nr, NeueID and
// PdfID are ignored. A failed insert shows only in this return value, so a later commit() would
// still store the other rows.
Status UsedOutlinesWriter::add(const TSVGStenoListeEintrag& row) {
    if (!m_state->status.ok()) return m_state->status;
    Statement& ins = *m_state->insert;
    ins.reset();
    ins.bind(":key", row.StenoKey);
    ins.bind(":anzahl", row.Anzahl);
    ins.bind(":wortid", row.WortID);
    ins.bind(":breite", row.Breite);
    ins.bind(":breiten", double(row.BreiteN));
    ins.bind(":breitew", double(row.BreiteW));
    ins.bind(":grund", dbTruth(row.Grundlinie));
    ins.bind(":hilf", dbTruth(row.Hilfslinie));
    ins.bind(":ohne", dbTruth(row.OhneLinie));
    ins.bind(":strich", double(row.Strichstaerke));
    ins.bind(":kurve", row.Kurve);
    ins.bind(":kurvepdf", row.KurvePDF);
    if (!ins.run()) return Status::failure(ins.error());
    return success();
}

Status UsedOutlinesWriter::commit() {
    if (!m_state->status.ok()) return m_state->status;
    m_state->insert.reset();
    return m_state->tx->commit();
}

// Numbers from 1 without gaps. Take lfd_Nr 1, 2, 3 with Anzahl 2, 7, 2 and WortID 5, 9, 3:
// FirstUse numbers them in the order 3, 1, 2, the other order gives 2, 3, 1.
Result<std::vector<TSVGStenoListeEintrag>> numberUsedOutlines(Database& db, UsedOutlinesOrder order,
                                                              const std::function<void()>& counted) {
    using R = Result<std::vector<TSVGStenoListeEintrag>>;
    // All rows are in memory before the first update, so no select is open on the table while it
    // changes. The unique lfd_Nr settles ties.
    auto rows = readRows(db, order == UsedOutlinesOrder::FirstUse
                                 ? QStringLiteral("SELECT * FROM mry.StenoListe ORDER BY WortID ASC, lfd_Nr ASC")
                                 : QStringLiteral("SELECT * FROM mry.StenoListe ORDER BY Anzahl DESC, WortID ASC, "
                                                  "lfd_Nr ASC"));
    if (!rows.ok()) return rows;
    Transaction tx(db, Transaction::Kind::Deferred);
    if (!tx.active()) return R::failure(tx.error());
    // Declared after the transaction, so on an early return the statement ends first and the
    // rollback restores the old numbers.
    Statement upd = db.prepare(QStringLiteral("UPDATE mry.StenoListe SET NeueID = :neu WHERE lfd_Nr = :nr"));
    if (!upd.prepared()) return R::failure(upd.error());
    int n = 0;
    for (TSVGStenoListeEintrag& e : rows.value()) {
        // Set in the returned row as well as the table, so the caller need not read again.
        e.NeueID = ++n;
        upd.reset();
        upd.bind(":neu", n);
        upd.bind(":nr", e.lfd_Nr);
        if (!upd.run()) return R::failure(upd.error());
        // Called once per updated row, before the commit, so a full count does not yet mean the
        // numbers are stored.
        if (counted) counted();
    }
    const Status c = tx.commit();
    if (!c.ok()) return R::failure(c.error());
    return rows;
}

// Useful only after numbering: until then NeueID is 0 throughout and the order is undefined.
Result<std::vector<TSVGStenoListeEintrag>> readUsedOutlines(Database& db) {
    return readRows(db, QStringLiteral("SELECT * FROM mry.StenoListe ORDER BY NeueID"));
}

} // namespace qw::store
