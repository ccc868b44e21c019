/*
 * Runs the services' SQL against one SQLite file through a single connection. Use() holds the
 * mutex while the caller's work has the connection, so transactions, queries and the cache of
 * prepared statements are touched by one thread at a time. Query() and Execute() share Step(),
 * which fetches the prepared statement, binds, steps and resets it; SQL without values goes
 * through Exec(). A failing call on these paths throws SqlError, while Rollback() stays silent.
 */
#include "tools/vorra-services/sqlite_database.h"

#include <sqlite3.h>

#include <type_traits>
#include <unordered_map>

namespace vorra::services {

namespace {

constexpr int kBusyTimeoutMilliseconds = 5000;

}  // namespace

class SqliteDatabase::Connection final : public SqlConnection {
  public:
    explicit Connection(const std::string& file) : file_(file) {
        const int opened = sqlite3_open_v2(file.c_str(), &db_,
                                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // SQLite usually gives back a handle even when opening fails, and that handle must still
        // be closed. The destructor does not run for a constructor that throws, hence the explicit
        // Close(), after the message has been read from the handle.
        if (opened != SQLITE_OK) {
            std::string reason = "cannot open " + file_;
            reason += ": ";
            reason += db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(opened);
            Close();
            throw SqlError(reason);
        }
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, kBusyTimeoutMilliseconds);
        // A file system without shared memory keeps the rollback journal; that still works.
        // With WAL, NORMAL loses at most the last commits on a power cut, never the file.
        for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL"}) {
            if (sqlite3_exec(db_, pragma, nullptr, nullptr, nullptr) != SQLITE_OK) {
                const std::string reason = "cannot use " + file_ + ": " + sqlite3_errmsg(db_);
                Close();
                throw SqlError(reason);
            }
        }
    }
    ~Connection() override { Close(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // IMMEDIATE takes the write lock at once, so the wait for another writer happens here and not
    // at the first write in the middle of the work.
    void Begin(Durability) override { Exec("BEGIN IMMEDIATE", "starting a transaction"); }
    void Commit() override { Exec("COMMIT", "committing"); }
    void Rollback() noexcept override {
        // Autocommit is off only inside an open transaction. Some errors make SQLite roll back by
        // itself, and a second ROLLBACK would then fail.
        if (sqlite3_get_autocommit(db_) == 0) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }

    SqlRows Query(const SqlStatement& statement, std::initializer_list<SqlValue> values) override {
        SqlRows rows;
        Step(statement, values, &rows);
        return rows;
    }
    std::int64_t Execute(const SqlStatement& statement,
                         std::initializer_list<SqlValue> values) override {
        Step(statement, values, nullptr);
        // Counts the rows of the latest INSERT, UPDATE or DELETE; any other kind of statement
        // leaves the earlier count standing.
        return sqlite3_changes64(db_);
    }
    void Run(const SqlStatement& statement) override {
        // Bypasses the statement cache: sqlite3_exec runs several statements separated by
        // semicolons, where Prepared() would compile just the first.
        Exec(statement.sqlite, "cannot use " + file_);
    }

  private:
    // Leaves the statement ready for its next use whatever happened in this one.
    struct Reset {
        sqlite3_stmt* statement;
        ~Reset() {
            sqlite3_reset(statement);
            sqlite3_clear_bindings(statement);
        }
    };

    void Step(const SqlStatement& statement, std::initializer_list<SqlValue> values,
              SqlRows* rows) {
        sqlite3_stmt* prepared = Prepared(statement);
        // Stands before the binding so that a throw there resets the statement too. Fail() has
        // read the error message by the time this destructor runs.
        const Reset reset{prepared};
        int index = 1;
        for (const SqlValue& value : values) {
            const int bound = std::visit(
                [&](const auto& v) {
                    if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::int64_t>) {
                        return sqlite3_bind_int64(prepared, index, v);
                    } else {
                        // The value outlives the step.
                        return sqlite3_bind_text(prepared, index, v.data(),
                                                 static_cast<int>(v.size()), SQLITE_STATIC);
                    }
                },
                value);
            if (bound != SQLITE_OK) {
                Fail("binding a value");
            }
            ++index;
        }
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(prepared)) == SQLITE_ROW) {
            // Rows nobody asked for are still stepped over, so that the statement runs to its end.
            if (rows == nullptr) {
                continue;
            }
            std::vector<std::string>& row = rows->emplace_back();
            const int columns = sqlite3_column_count(prepared);
            for (int column = 0; column < columns; ++column) {
                // SQLite converts numbers to text, so 42 arrives as "42"; NULL and an empty text
                // both become "".
                const unsigned char* text = sqlite3_column_text(prepared, column);
                row.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
            }
        }
        if (step != SQLITE_DONE) {
            Fail(file_);
        }
    }

    sqlite3_stmt* Prepared(const SqlStatement& statement) {
        // The key is the statement's address, not its SQL, so a SqlStatement must stay alive and
        // unchanged as long as the connection; another one at the same address would run the old
        // SQL.
        const auto known = statements_.find(&statement);
        if (known != statements_.end()) {
            return known->second;
        }
        sqlite3_stmt* prepared = nullptr;
        if (sqlite3_prepare_v2(db_, statement.sqlite, -1, &prepared, nullptr) != SQLITE_OK) {
            Fail("cannot use " + file_);
        }
        statements_.emplace(&statement, prepared);
        return prepared;
    }

    void Exec(const char* sql, const std::string& what) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) {
            return;
        }
        std::string reason = what + ": " + (message != nullptr ? message : sqlite3_errmsg(db_));
        sqlite3_free(message);
        throw SqlError(reason);
    }

    [[noreturn]] void Fail(const std::string& what) const {
        throw SqlError(what + ": " + sqlite3_errmsg(db_));
    }

    void Close() {
        // Finalizing comes first because sqlite3_close refuses to close a connection that still
        // has prepared statements.
        for (const auto& [statement, prepared] : statements_) {
            sqlite3_finalize(prepared);
        }
        statements_.clear();
        sqlite3_close(db_);
        db_ = nullptr;
    }

    std::string file_;
    sqlite3* db_ = nullptr;
    std::unordered_map<const SqlStatement*, sqlite3_stmt*> statements_;
};

SqliteDatabase::SqliteDatabase(const std::filesystem::path& file)
    : name_(file.string()), connection_(std::make_unique<Connection>(name_)) {}

SqliteDatabase::~SqliteDatabase() = default;

void SqliteDatabase::Use(const std::function<void(SqlConnection&)>& work) {
    // The mutex is not recursive, so work must not call Use() on the same database. An exception
    // from work releases the lock and passes on to the caller.
    const std::lock_guard<std::mutex> lock(mutex_);
    work(*connection_);
}

}  // namespace vorra::services
