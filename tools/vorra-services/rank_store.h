#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vorra::services {

class SqlDatabase;

// A store that cannot do what it was asked (it cannot be opened, the disk is full, another
// process holds it locked past the busy timeout). The message names the store's own reason.
class RankStoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The table behind the world rank: one row per client id with the games won it reported last.
// A client's latest report replaces its earlier one, higher or lower, so a reinstalled or reset
// game is ranked by what it reports now. The rank of a score is 1 + the number of clients with
// a strictly greater score: clients with equal scores share a rank. Implementations are safe
// to call from several threads.
class RankStore {
  public:
    virtual ~RankStore() = default;
    // Stores the client's report and answers the number of clients whose score is strictly
    // greater, both in one transaction: no other report comes between.
    virtual std::int64_t Report(std::string_view clientId, std::int32_t score) = 0;
    // The number of clients whose score is strictly greater.
    virtual std::int64_t CountAbove(std::int32_t score) = 0;
    virtual std::int64_t CountClients() = 0;
};

// RankStore in an SQL database (SQLite or PostgreSQL), all its state there, so any number of
// servers on one database answer alike. Beside the clients' rows it keeps how many clients
// have each score, updated in the report's transaction, so a rank is a sum over the scores
// above (few: they are games won) rather than a count over the clients.
class SqlRankStore : public RankStore {
  public:
    // Creates or migrates the tables; throws RankStoreError when it cannot.
    explicit SqlRankStore(std::shared_ptr<SqlDatabase> database);
    ~SqlRankStore() override;
    SqlRankStore(const SqlRankStore&) = delete;
    SqlRankStore& operator=(const SqlRankStore&) = delete;

    std::int64_t Report(std::string_view clientId, std::int32_t score) override;
    std::int64_t CountAbove(std::int32_t score) override;
    std::int64_t CountClients() override;

  private:
    std::shared_ptr<SqlDatabase> database_;
};

// SqlRankStore in an SQLite file, opened or created in WAL mode with a busy timeout.
class SqliteRankStore final : public SqlRankStore {
  public:
    // Throws RankStoreError naming the file when it cannot be used.
    explicit SqliteRankStore(const std::filesystem::path& file);
};

}  // namespace vorra::services
