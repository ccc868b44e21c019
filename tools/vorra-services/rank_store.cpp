#include "tools/vorra-services/rank_store.h"

#include <sqlite3.h>

namespace vorra::services {

namespace {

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

std::exception_ptr MakeRankStoreError(const std::string& message) {
    return std::make_exception_ptr(RankStoreError(message));
}

}  // namespace

SqliteRankStore::SqliteRankStore(const std::filesystem::path& file)
    : db_(file, {kCreateTable, kCreateIndex}, MakeRankStoreError),
      upsert_(db_.Prepare(kUpsert)),
      countAbove_(db_.Prepare(kCountAbove)),
      countClients_(db_.Prepare(kCountClients)) {}

void SqliteRankStore::Upsert(std::string_view clientId, std::int32_t score) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const StatementUse use(upsert_);
    // The view outlives the step.
    db_.BindText(upsert_, 1, clientId);
    if (sqlite3_bind_int(upsert_, 2, score) != SQLITE_OK) {
        db_.Fail("binding the report");
    }
    if (sqlite3_step(upsert_) != SQLITE_DONE) {
        db_.Fail("storing the report");
    }
}

std::int64_t SqliteRankStore::CountAbove(std::int32_t score) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const StatementUse use(countAbove_);
    if (sqlite3_bind_int(countAbove_, 1, score) != SQLITE_OK) {
        db_.Fail("binding the score");
    }
    return StepForCount(countAbove_);
}

std::int64_t SqliteRankStore::CountClients() {
    const std::lock_guard<std::mutex> lock(mutex_);
    const StatementUse use(countClients_);
    return StepForCount(countClients_);
}

std::int64_t SqliteRankStore::StepForCount(sqlite3_stmt* statement) {
    if (sqlite3_step(statement) != SQLITE_ROW) {
        db_.Fail("counting");
    }
    return sqlite3_column_int64(statement, 0);
}

}  // namespace vorra::services
