#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <memory>
#include <mutex>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace qw::store {

class Statement;

// One SQLite connection. Files are opened and attached through program-built
// "file:" URIs with mode=rw, so a missing file fails instead of being
// created. Defensive mode is on, untrusted schema code off and extension
// loading off; the collations deDeNoCase and deDeCase are registered on
// every open.
//
// Every statement holds the connection's lock from prepare to finalize, so
// two statements never run at the same moment. Never wait for the main
// thread while a statement is alive.
class Database {
public:
    enum class Mode { ReadWrite, ReadWriteCreate, ReadOnly };

    static Result<std::unique_ptr<Database>> open(const QString& path, Mode mode = Mode::ReadWrite);
    static Result<std::unique_ptr<Database>> openMemory();
    ~Database();

    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // ATTACH DATABASE with the file's URI as a bound parameter. The schema
    // name must be a plain identifier.
    Status attach(const QString& path, const QString& schema, Mode mode = Mode::ReadWrite);
    Status attachMemory(const QString& schema);

    // Runs SQL without parameters (one or more statements).
    Status exec(const QString& sql);

    Statement prepare(const QString& sql);

    // A key that two texts share exactly when the collation deDeCase
    // (withCase) or deDeNoCase finds them equal.
    QByteArray collationKey(const QString& text, bool withCase) const;

    std::recursive_mutex& mutex() { return m_mutex; }
    sqlite3* handle() const { return m_db; }
    int changes() const;

    // For tests and benchmarks: the number of statements prepared so far.
    quint64 statementsPrepared() const { return m_prepared; }

    static QByteArray fileUri(const QString& path, Mode mode);

private:
    friend class Statement;
    Database() = default;
    Status configure();
    sqlite3* m_db = nullptr;
    mutable std::recursive_mutex m_mutex;
    struct Collations;
    std::unique_ptr<Collations> m_collations;
    quint64 m_prepared = 0;
};

// A prepared statement. A statement that failed to prepare is inert: its
// steps fail and its columns read as defaults. Columns are read by name.
class Statement {
public:
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&&) = delete;
    ~Statement();

    bool prepared() const { return m_stmt != nullptr; }

    // Binds by 1-based index or by ":name".
    Statement& bind(int index, qint64 value);
    Statement& bind(int index, int value) { return bind(index, qint64(value)); }
    Statement& bind(int index, double value);
    Statement& bind(int index, const QString& value);
    Statement& bind(int index, const QByteArray& blob);
    Statement& bindNull(int index);
    Statement& bind(int index, float) = delete;  // say which precision is meant
    Statement& bind(int index, bool) = delete;   // truth values are -1/0
    Statement& bind(int index, const char*) = delete;
    template <typename T>
    Statement& bind(const char* name, const T& value) { return bind(parameterIndex(name), value); }
    Statement& bindNull(const char* name) { return bindNull(parameterIndex(name)); }

    // Steps once; true when a row is ready.
    bool step();
    // Steps to the end, ignoring rows; true on success.
    bool run();
    // Whether every step so far succeeded.
    bool succeeded() const { return m_ok; }
    QString error() const { return m_error; }
    void reset();

    int columnIndex(const char* name) const;
    bool isNull(const char* name) const;
    QString text(const char* name) const;
    qint64 int64(const char* name) const;
    double real(const char* name) const;
    QVariant value(const char* name) const;
    // The type of the column's value in the current row: "INTEGER", "REAL", "TEXT", "BLOB", "NULL".
    QString typeOf(const char* name) const;

    // By column number (from 0), for statements whose columns are not named;
    // a number outside the columns reads as NULL.
    QString text(int column) const;
    // The column's UTF-8 bytes, valid until the next step or reset.
    QUtf8StringView utf8(int column) const;
    qint64 int64(int column) const;
    bool isNull(int column) const;
    QVariant value(int column) const;

private:
    friend class Database;
    Statement(Database& db, const QString& sql);
    int parameterIndex(const char* name);
    bool validColumn(int column) const;
    void fail(const QString& message);

    Database* m_db;
    std::unique_lock<std::recursive_mutex> m_lock;
    sqlite3_stmt* m_stmt = nullptr;
    bool m_ok = true;
    QString m_error;
    std::vector<QByteArray> m_names;
};

// Rolls back on destruction unless committed; holds the connection's lock
// for its whole life so no other thread's statement lands inside it.
class Transaction {
public:
    // Immediate takes the write lock of every attached file at once;
    // Deferred only of the files the transaction writes.
    enum class Kind { Immediate, Deferred };
    explicit Transaction(Database& db, Kind kind = Kind::Immediate);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool active() const { return m_active; }
    QString error() const { return m_error; }
    Status commit();
    void rollback();

private:
    Database& m_db;
    std::unique_lock<std::recursive_mutex> m_lock;
    bool m_active = false;
    QString m_error;
};

} // namespace qw::store
