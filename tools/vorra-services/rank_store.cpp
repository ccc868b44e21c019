#include "tools/vorra-services/rank_store.h"

#include <sqlite3.h>

namespace vorra::services {

namespace {

constexpr int kBusyTimeoutMilliseconds = 5000;

// VARCHAR(64) matches the longest client id the server accepts; SQLite does not enforce it,
// a server database does.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS rankings ("
    " cid VARCHAR(64) NOT NULL PRIMARY KEY,"
    " score INTEGER NOT NULL,"
    " updated TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP)";
constexpr const char* kCreateIndex =
    "CREATE INDEX IF NOT EXISTS rankings_score ON rankings (score)";
constexpr const char* kUpsert =
    "INSERT INTO rankings (cid, score) VALUES (?, ?)"
    " ON CONFLICT (cid) DO UPDATE SET score = excluded.score, updated = CURRENT_TIMESTAMP";
constexpr const char* kCountAbove = "SELECT COUNT(*) FROM rankings WHERE score > ?";
constexpr const char* kCountClients = "SELECT COUNT(*) FROM rankings";

// Leaves a prepared statement ready for its next use whatever happened in this one.
class StatementUse {
  public:
    explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementUse() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

  private:
    sqlite3_stmt* statement_;
};

}  // namespace

SqliteRankStore::SqliteRankStore(const std::filesystem::path& file) {
    const int opened =
        sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (opened != SQLITE_OK) {
        const std::string reason = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(opened);
        sqlite3_close(db_);
        db_ = nullptr;
        throw RankStoreError("cannot open " + file.string() + ": " + reason);
    }
    try {
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, kBusyTimeoutMilliseconds);
        // A file system without shared memory keeps the rollback journal; that still works.
        Execute("PRAGMA journal_mode=WAL");
        // With WAL, NORMAL loses at most the last commits on a power cut, never the file.
        Execute("PRAGMA synchronous=NORMAL");
        Execute(kCreateTable);
        Execute(kCreateIndex);
        upsert_ = Prepare(kUpsert);
        countAbove_ = Prepare(kCountAbove);
        countClients_ = Prepare(kCountClients);
    } catch (const RankStoreError& error) {
        sqlite3_finalize(upsert_);
        sqlite3_finalize(countAbove_);
        sqlite3_finalize(countClients_);
        sqlite3_close(db_);
        throw RankStoreError("cannot use " + file.string() + ": " + error.what());
    }
}

SqliteRankStore::~SqliteRankStore() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(countAbove_);
    sqlite3_finalize(countClients_);
    sqlite3_close(db_);
}

void SqliteRankStore::Upsert(std::string_view clientId, std::int32_t score) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const StatementUse use(upsert_);
    // The text is copied by SQLite only when it needs to; the view outlives the step.
    if (sqlite3_bind_text(upsert_, 1, clientId.data(), static_cast<int>(clientId.size()),
                          SQLITE_STATIC) != SQLITE_OK ||
        sqlite3_bind_int(upsert_, 2, score) != SQLITE_OK) {
        Fail("binding the report");
    }
    if (sqlite3_step(upsert_) != SQLITE_DONE) {
        Fail("storing the report");
    }
}

std::int64_t SqliteRankStore::CountAbove(std::int32_t score) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const StatementUse use(countAbove_);
    if (sqlite3_bind_int(countAbove_, 1, score) != SQLITE_OK) {
        Fail("binding the score");
    }
    return StepForCount(countAbove_);
}

std::int64_t SqliteRankStore::CountClients() {
    const std::lock_guard<std::mutex> lock(mutex_);
    const StatementUse use(countClients_);
    return StepForCount(countClients_);
}

void SqliteRankStore::Execute(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string reason = message != nullptr ? message : sqlite3_errmsg(db_);
        sqlite3_free(message);
        throw RankStoreError(reason);
    }
}

sqlite3_stmt* SqliteRankStore::Prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) {
        throw RankStoreError(sqlite3_errmsg(db_));
    }
    return statement;
}

std::int64_t SqliteRankStore::StepForCount(sqlite3_stmt* statement) {
    if (sqlite3_step(statement) != SQLITE_ROW) {
        Fail("counting");
    }
    return sqlite3_column_int64(statement, 0);
}

void SqliteRankStore::Fail(const std::string& what) {
    throw RankStoreError(what + ": " + sqlite3_errmsg(db_));
}

}  // namespace vorra::services
