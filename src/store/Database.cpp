#include "store/Database.h"

#include "common/UiPort.h"

#include <sqlite3.h>
#include <unicode/ucol.h>

#include <QRegularExpression>
#include <QUrl>

namespace qw::store {

// ICU collators for German: secondary strength ignores case and width,
// tertiary respects them.
struct Database::Collations {
    UCollator* noCase = nullptr;
    UCollator* withCase = nullptr;
    ~Collations() {
        if (noCase) ucol_close(noCase);
        if (withCase) ucol_close(withCase);
    }
};

namespace {

int compareWith(void* arg, int lenA, const void* a, int lenB, const void* b) {
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = ucol_strcollUTF8(static_cast<UCollator*>(arg), static_cast<const char*>(a), lenA,
                                                static_cast<const char*>(b), lenB, &status);
    if (U_FAILURE(status)) {
        // Invalid UTF-8: fall back to byte order so the order stays total.
        const int n = std::min(lenA, lenB);
        const int c = std::memcmp(a, b, size_t(n));
        return c != 0 ? c : lenA - lenB;
    }
    return int(r);
}

UCollator* openCollator(UCollationStrength strength) {
    UErrorCode status = U_ZERO_ERROR;
    UCollator* c = ucol_open("de_DE", &status);
    if (U_FAILURE(status)) return nullptr;
    ucol_setStrength(c, strength);
    return c;
}

int openFlags(Database::Mode mode) {
    switch (mode) {
    case Database::Mode::ReadOnly: return SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
    case Database::Mode::ReadWriteCreate: return SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI;
    case Database::Mode::ReadWrite: break;
    }
    return SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI;
}

bool plainIdentifier(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(s).hasMatch();
}

bool lockCode(int rc) { return (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED; }

// A lock held by another program past the busy wait reads as the one German
// message; every other error as SQLite words it.
QString errorOf(sqlite3* db) {
    if (lockCode(sqlite3_extended_errcode(db))) return DatabaseLockedMessage;
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// Before the library's first use: no count of allocated memory, which
// would take one lock of the whole process for every allocation of every
// connection.
void libraryOnce() {
    static const bool configured = [] { return sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK; }();
    Q_UNUSED(configured);
}

} // namespace

QByteArray Database::fileUri(const QString& path, Mode mode) {
    QByteArray uri = "file:" + QUrl::toPercentEncoding(path, "/");
    switch (mode) {
    case Mode::ReadOnly: uri += "?mode=ro"; break;
    case Mode::ReadWrite: uri += "?mode=rw"; break;
    case Mode::ReadWriteCreate: uri += "?mode=rwc"; break;
    }
    return uri;
}

Result<std::unique_ptr<Database>> Database::open(const QString& path, Mode mode) {
    using R = Result<std::unique_ptr<Database>>;
    libraryOnce();
    std::unique_ptr<Database> db(new Database());
    const QByteArray uri = fileUri(path, mode);
    const int rc = sqlite3_open_v2(uri.constData(), &db->m_db, openFlags(mode), nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = db->m_db ? errorOf(db->m_db) : QString::fromUtf8(sqlite3_errstr(rc));
        return R::failure(QStringLiteral("%1: %2").arg(msg, path));
    }
    const Status s = db->configure();
    if (!s.ok()) return R::failure(s.error());
    // A file that is no database fails on its first read, not on open.
    const Status probe = db->exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    if (!probe.ok()) return R::failure(QStringLiteral("%1: %2").arg(probe.error(), path));
    return db;
}

Result<std::unique_ptr<Database>> Database::openMemory() {
    using R = Result<std::unique_ptr<Database>>;
    libraryOnce();
    std::unique_ptr<Database> db(new Database());
    if (sqlite3_open_v2(":memory:", &db->m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI,
                        nullptr) != SQLITE_OK)
        return R::failure(QStringLiteral("Cannot open an in-memory database"));
    const Status s = db->configure();
    if (!s.ok()) return R::failure(s.error());
    return db;
}

Status Database::configure() {
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_busy_timeout(m_db, 2000);
    m_collations = std::make_unique<Collations>();
    m_collations->noCase = openCollator(UCOL_SECONDARY);
    m_collations->withCase = openCollator(UCOL_TERTIARY);
    if (!m_collations->noCase || !m_collations->withCase)
        return Status::failure(QStringLiteral("The German collation is not available"));
    if (sqlite3_create_collation_v2(m_db, "deDeNoCase", SQLITE_UTF8, m_collations->noCase, compareWith, nullptr) !=
            SQLITE_OK ||
        sqlite3_create_collation_v2(m_db, "deDeCase", SQLITE_UTF8, m_collations->withCase, compareWith, nullptr) !=
            SQLITE_OK)
        return Status::failure(errorOf(m_db));
    return success();
}

Database::~Database() {
    std::lock_guard lock(m_mutex);
    if (m_db) sqlite3_close_v2(m_db);
}

Status Database::attach(const QString& path, const QString& schema, Mode mode) {
    if (!plainIdentifier(schema)) return Status::failure(QStringLiteral("Invalid schema name %1").arg(schema));
    Statement st = prepare(QStringLiteral("ATTACH DATABASE ?1 AS ") + schema);
    st.bind(1, QString::fromUtf8(fileUri(path, mode)));
    if (!st.run()) return Status::failure(QStringLiteral("%1: %2").arg(st.error(), path));
    return success();
}

Status Database::attachMemory(const QString& schema) {
    if (!plainIdentifier(schema)) return Status::failure(QStringLiteral("Invalid schema name %1").arg(schema));
    Statement st = prepare(QStringLiteral("ATTACH DATABASE ':memory:' AS ") + schema);
    if (!st.run()) return Status::failure(st.error());
    return success();
}

Status Database::exec(const QString& sql) {
    std::unique_lock lock(m_mutex);
    noteDatabaseLock(+1);
    char* err = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    noteDatabaseLock(-1);
    if (rc != SQLITE_OK) {
        const QString msg = lockCode(rc) ? DatabaseLockedMessage : err ? QString::fromUtf8(err) : errorOf(m_db);
        sqlite3_free(err);
        return Status::failure(msg);
    }
    return success();
}

Statement Database::prepare(const QString& sql) { return Statement(*this, sql); }

int Database::changes() const { return sqlite3_changes(m_db); }

QByteArray Database::collationKey(const QString& text, bool withCase) const {
    // The collators serve SQLite's comparisons too, under the same lock.
    std::lock_guard lock(m_mutex);
    const UCollator* c = withCase ? m_collations->withCase : m_collations->noCase;
    const auto* s = reinterpret_cast<const UChar*>(text.utf16());
    QByteArray key(qsizetype(text.size()) * 4 + 16, Qt::Uninitialized);
    int n = ucol_getSortKey(c, s, int(text.size()), reinterpret_cast<uint8_t*>(key.data()), int(key.size()));
    if (n > key.size()) {
        key.resize(n);
        n = ucol_getSortKey(c, s, int(text.size()), reinterpret_cast<uint8_t*>(key.data()), int(key.size()));
    }
    key.resize(std::max(n, 0));
    return key;
}

// ---------------------------------------------------------------- Statement

Statement::Statement(Database& db, const QString& sql) : m_db(&db), m_lock(db.m_mutex) {
    noteDatabaseLock(+1);
    ++db.m_prepared;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db.m_db, utf8.constData(), int(utf8.size()), &m_stmt, nullptr) != SQLITE_OK) {
        fail(errorOf(db.m_db));
        m_stmt = nullptr;
        return;
    }
    if (!m_stmt) return;  // empty SQL
    const int n = sqlite3_column_count(m_stmt);
    m_names.reserve(size_t(n));
    for (int i = 0; i < n; ++i) m_names.emplace_back(sqlite3_column_name(m_stmt, i));
}

Statement::Statement(Statement&& o) noexcept
    : m_db(o.m_db), m_lock(std::move(o.m_lock)), m_stmt(o.m_stmt), m_ok(o.m_ok), m_error(std::move(o.m_error)),
      m_names(std::move(o.m_names)) {
    o.m_stmt = nullptr;
}

Statement::~Statement() {
    if (m_stmt) sqlite3_finalize(m_stmt);
    if (m_lock.owns_lock()) {
        m_lock.unlock();
        noteDatabaseLock(-1);
    }
}

void Statement::fail(const QString& message) {
    if (m_ok) m_error = message;
    m_ok = false;
}

int Statement::parameterIndex(const char* name) {
    if (!m_stmt) return 0;
    const int i = sqlite3_bind_parameter_index(m_stmt, name);
    if (i == 0) fail(QStringLiteral("Unknown parameter %1").arg(QString::fromUtf8(name)));
    return i;
}

namespace {
bool bindOk(int rc) { return rc == SQLITE_OK; }
}

Statement& Statement::bind(int index, qint64 value) {
    if (m_stmt && !bindOk(sqlite3_bind_int64(m_stmt, index, value))) fail(errorOf(m_db->m_db));
    return *this;
}

Statement& Statement::bind(int index, double value) {
    if (m_stmt && !bindOk(sqlite3_bind_double(m_stmt, index, value))) fail(errorOf(m_db->m_db));
    return *this;
}

Statement& Statement::bind(int index, const QString& value) {
    if (!m_stmt) return *this;
    const QByteArray utf8 = value.toUtf8();
    if (!bindOk(sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT)))
        fail(errorOf(m_db->m_db));
    return *this;
}

Statement& Statement::bind(int index, const QByteArray& blob) {
    if (m_stmt && !bindOk(sqlite3_bind_blob(m_stmt, index, blob.constData(), int(blob.size()), SQLITE_TRANSIENT)))
        fail(errorOf(m_db->m_db));
    return *this;
}

Statement& Statement::bindNull(int index) {
    if (m_stmt && !bindOk(sqlite3_bind_null(m_stmt, index))) fail(errorOf(m_db->m_db));
    return *this;
}

bool Statement::step() {
    if (!m_stmt) {
        if (m_ok) fail(QStringLiteral("Empty statement"));
        return false;
    }
    if (!m_ok) return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) fail(errorOf(m_db->m_db));
    return false;
}

bool Statement::run() {
    while (step()) {
    }
    return m_ok;
}

void Statement::reset() {
    if (m_stmt) {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
}

int Statement::columnIndex(const char* name) const {
    for (size_t i = 0; i < m_names.size(); ++i)
        if (qstricmp(m_names[i].constData(), name) == 0) return int(i);
    return -1;
}

bool Statement::validColumn(int c) const { return m_stmt && c >= 0 && size_t(c) < m_names.size(); }

bool Statement::isNull(int c) const { return !validColumn(c) || sqlite3_column_type(m_stmt, c) == SQLITE_NULL; }

QString Statement::text(int c) const {
    if (isNull(c)) return QString();
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, c));
    return QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, c));
}

QUtf8StringView Statement::utf8(int c) const {
    if (!validColumn(c)) return QUtf8StringView();
    // No text for NULL: the column's type need not be asked first.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, c));
    if (!p) return QUtf8StringView();
    return QUtf8StringView(p, sqlite3_column_bytes(m_stmt, c));
}

qint64 Statement::int64(int c) const { return isNull(c) ? 0 : sqlite3_column_int64(m_stmt, c); }

QVariant Statement::value(int c) const {
    if (!validColumn(c)) return QVariant();
    switch (sqlite3_column_type(m_stmt, c)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(m_stmt, c)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(m_stmt, c));
    case SQLITE_TEXT: return QVariant(text(c));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(m_stmt, c)),
                                   sqlite3_column_bytes(m_stmt, c)));
    default: return QVariant();
    }
}

bool Statement::isNull(const char* name) const { return isNull(columnIndex(name)); }
QString Statement::text(const char* name) const { return text(columnIndex(name)); }
qint64 Statement::int64(const char* name) const { return int64(columnIndex(name)); }
double Statement::real(const char* name) const {
    const int c = columnIndex(name);
    return isNull(c) ? 0.0 : sqlite3_column_double(m_stmt, c);
}
QVariant Statement::value(const char* name) const { return value(columnIndex(name)); }

QString Statement::typeOf(const char* name) const {
    const int c = columnIndex(name);
    if (!validColumn(c)) return QString();
    switch (sqlite3_column_type(m_stmt, c)) {
    case SQLITE_INTEGER: return QStringLiteral("INTEGER");
    case SQLITE_FLOAT: return QStringLiteral("REAL");
    case SQLITE_TEXT: return QStringLiteral("TEXT");
    case SQLITE_BLOB: return QStringLiteral("BLOB");
    default: return QStringLiteral("NULL");
    }
}

// -------------------------------------------------------------- Transaction

Transaction::Transaction(Database& db, Kind kind) : m_db(db), m_lock(db.mutex()) {
    noteDatabaseLock(+1);
    const Status s = m_db.exec(kind == Kind::Immediate ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    m_active = s.ok();
    if (!s.ok()) m_error = s.error();
}

Transaction::~Transaction() {
    rollback();
    m_lock.unlock();
    noteDatabaseLock(-1);
}

Status Transaction::commit() {
    if (!m_active) return Status::failure(m_error.isEmpty() ? QStringLiteral("No transaction") : m_error);
    const Status s = m_db.exec(QStringLiteral("COMMIT"));
    if (!s.ok()) {
        rollback();
        return s;
    }
    m_active = false;
    return s;
}

void Transaction::rollback() {
    if (!m_active) return;
    m_db.exec(QStringLiteral("ROLLBACK"));
    m_active = false;
}

} // namespace qw::store
