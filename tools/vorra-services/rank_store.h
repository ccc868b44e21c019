#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tools/vorra-services/sqlite_database.h"

struct sqlite3_stmt;

namespace vorra::services {

// A store that cannot do what it was asked (it cannot be opened, the disk is full, another
// process holds it locked past the busy timeout). The message names the store's own reason.
class RankStoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The table behind the world rank: one row per client id with the games won it reported last.
// A client's latest report replaces its earlier one, higher or lower, so a reinstalled or reset
// game is ranked by what it reports now. The rank of a score is 1 + CountAbove(score): clients
// with equal scores share a rank. Implementations are safe to call from several threads.
class RankStore {
  public:
    virtual ~RankStore() = default;
    virtual void Upsert(std::string_view clientId, std::int32_t score) = 0;
    // The number of clients whose score is strictly greater.
    virtual std::int64_t CountAbove(std::int32_t score) = 0;
    virtual std::int64_t CountClients() = 0;
};

// RankStore in an SQLite file. The statements are plain standard SQL with bound parameters, so
// the same schema and queries run on a server database as well. The file is opened in WAL mode
// with a busy timeout, so readers never block the writer and a second process on the same file
// waits its turn instead of failing at once. One connection, guarded by a lock, serves every
// thread: each statement is short, and a single writer is what SQLite allows anyway.
class SqliteRankStore final : public RankStore {
  public:
    // Opens or creates the file and its table; throws RankStoreError when it cannot.
    explicit SqliteRankStore(const std::filesystem::path& file);
    ~SqliteRankStore() override = default;
    SqliteRankStore(const SqliteRankStore&) = delete;
    SqliteRankStore& operator=(const SqliteRankStore&) = delete;

    void Upsert(std::string_view clientId, std::int32_t score) override;
    std::int64_t CountAbove(std::int32_t score) override;
    std::int64_t CountClients() override;

  private:
    std::int64_t StepForCount(sqlite3_stmt* statement);

    std::mutex mutex_;
    SqliteDatabase db_;
    sqlite3_stmt* upsert_;
    sqlite3_stmt* countAbove_;
    sqlite3_stmt* countClients_;
};

}  // namespace vorra::services
