#include "tools/vorra-services/rank_store.h"

#include <utility>

#include "tools/vorra-services/schema_migration.h"
#include "tools/vorra-services/sql_database.h"
#include "tools/vorra-services/sqlite_database.h"

namespace vorra::services {

namespace {

// Version 1: the clients' rows. VARCHAR(64) matches the longest client id the server accepts;
// SQLite does not enforce it, a server database does.
const SchemaStep kClients = {
    {"CREATE TABLE IF NOT EXISTS rankings ("
     " cid VARCHAR(64) NOT NULL PRIMARY KEY,"
     " score INTEGER NOT NULL,"
     " updated TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP)"},
    {"CREATE INDEX IF NOT EXISTS rankings_score ON rankings (score)"},
};
// Version 2: the clients per score, counted from the rows there are; the score index served
// only the count over the clients.
const SchemaStep kClientsPerScore = {
    {"CREATE TABLE rank_counts ("
     " score INTEGER NOT NULL PRIMARY KEY,"
     " clients BIGINT NOT NULL)"},
    {"INSERT INTO rank_counts (score, clients) SELECT score, COUNT(*) FROM rankings GROUP BY "
     "score"},
    {"DROP INDEX IF EXISTS rankings_score"},
};
const SchemaStep kSchema[] = {kClients, kClientsPerScore};

// A server database locks the client's row until the transaction ends, so two reports of one
// client, on any servers, take turns; SQLite's transaction holds the whole file.
constexpr SqlStatement kFindClient{"SELECT score FROM rankings WHERE cid = ?",
                                   "SELECT score FROM rankings WHERE cid = $1 FOR UPDATE"};
constexpr SqlStatement kAddClient{
    "INSERT INTO rankings (cid, score) VALUES (?, ?) ON CONFLICT (cid) DO NOTHING"};
constexpr SqlStatement kMoveClient{
    "UPDATE rankings SET score = ?, updated = CURRENT_TIMESTAMP WHERE cid = ?"};
// A score's row stays when its count falls to 0: it adds nothing to a sum, and the scores
// stay few.
constexpr SqlStatement kAddToScore{
    "INSERT INTO rank_counts (score, clients) VALUES (?, ?)"
    " ON CONFLICT (score) DO UPDATE SET clients = rank_counts.clients + excluded.clients"};
// The rows in the order given, so a caller that gives them in ascending order of score locks
// them so.
constexpr SqlStatement kAddToScores{
    "INSERT INTO rank_counts (score, clients) VALUES (?, ?), (?, ?)"
    " ON CONFLICT (score) DO UPDATE SET clients = rank_counts.clients + excluded.clients"};
constexpr SqlStatement kCountAbove{
    "SELECT COALESCE(SUM(clients), 0) FROM rank_counts WHERE score > ?"};
constexpr SqlStatement kCountClients{"SELECT COALESCE(SUM(clients), 0) FROM rank_counts"};

std::int64_t Count(SqlConnection& connection, const SqlStatement& statement,
                   std::initializer_list<SqlValue> values) {
    return SqlInteger(connection.Query(statement, values).at(0).at(0));
}

// Stores the report; the client's earlier score, if it had one, is left by one client and the
// new one gained, in one statement. The two counts change in ascending order of score, so two
// reports never wait for each other's rows in a cycle.
void Store(SqlConnection& connection, std::string_view clientId, std::int32_t score) {
    while (true) {
        const SqlRows found = connection.Query(kFindClient, {clientId});
        if (found.empty()) {
            if (connection.Execute(kAddClient, {clientId, score}) == 1) {
                connection.Execute(kAddToScore, {score, 1});
                return;
            }
            continue;  // another server added the client since: its row is there now
        }
        const std::int64_t earlier = SqlInteger(found.at(0).at(0));
        if (earlier == score) {
            return;
        }
        connection.Execute(kMoveClient, {score, clientId});
        if (earlier < score) {
            connection.Execute(kAddToScores, {earlier, -1, score, 1});
        } else {
            connection.Execute(kAddToScores, {score, 1, earlier, -1});
        }
        return;
    }
}

std::shared_ptr<SqlDatabase> OpenSqlite(const std::filesystem::path& file) {
    return AsStoreError<RankStoreError>(
        [&] { return std::shared_ptr<SqlDatabase>(std::make_shared<SqliteDatabase>(file)); });
}

}  // namespace

SqlRankStore::SqlRankStore(std::shared_ptr<SqlDatabase> database) : database_(std::move(database)) {
    AsStoreError<RankStoreError>([this] {
        MigrateSchema(*database_, "ranks", kSchema);
        return 0;
    });
}

SqlRankStore::~SqlRankStore() = default;

// A report that a crash loses costs nothing lasting: the game reports its count again each
// time it shows the rank. Not waiting for the disk keeps the rows of the scores a report
// touches locked for microseconds rather than a flush.
std::int64_t SqlRankStore::Report(std::string_view clientId, std::int32_t score) {
    return AsStoreError<RankStoreError>([&] {
        return InTransaction(
            *database_,
            [&](SqlConnection& connection) {
                Store(connection, clientId, score);
                return Count(connection, kCountAbove, {score});
            },
            Durability::Relaxed);
    });
}

std::int64_t SqlRankStore::CountAbove(std::int32_t score) {
    return AsStoreError<RankStoreError>([&] {
        std::int64_t above = 0;
        database_->Use(
            [&](SqlConnection& connection) { above = Count(connection, kCountAbove, {score}); });
        return above;
    });
}

std::int64_t SqlRankStore::CountClients() {
    return AsStoreError<RankStoreError>([&] {
        std::int64_t clients = 0;
        database_->Use(
            [&](SqlConnection& connection) { clients = Count(connection, kCountClients, {}); });
        return clients;
    });
}

SqliteRankStore::SqliteRankStore(const std::filesystem::path& file)
    : SqlRankStore(OpenSqlite(file)) {}

}  // namespace vorra::services
