#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <string>

#include "tests/prefs/temp_folder.h"
#include "tests/services/each_database.h"
#include "tools/vorra-services/rank_store.h"
#include "tools/vorra-services/sql_database.h"

namespace {

using vorra::services::RankStore;
using vorra::services::RankStoreError;
using vorra::services::SqliteRankStore;
using vorra::services::SqlRankStore;

std::int64_t RankOf(RankStore& store, std::int32_t score) {
    return 1 + store.CountAbove(score);
}

class RankStoreTest : public vorra::test::EachDatabase {};
VORRA_ON_EACH_DATABASE(RankStoreTest);

TEST_P(RankStoreTest, TiesShareARankAndTheLatestReportWins) {
    SqlRankStore store(Open());
    store.Report("a", 5);
    store.Report("b", 7);
    store.Report("c", 5);
    store.Report("d", 0);
    EXPECT_EQ(store.CountClients(), 4);
    EXPECT_EQ(RankOf(store, 7), 1);
    EXPECT_EQ(RankOf(store, 5), 2);  // a and c, both behind b only
    EXPECT_EQ(RankOf(store, 6), 2);
    EXPECT_EQ(RankOf(store, 0), 4);
    EXPECT_EQ(RankOf(store, 8), 1);

    // b reports fewer games now (a reset game): its row is replaced, not added.
    store.Report("b", 1);
    EXPECT_EQ(store.CountClients(), 4);
    EXPECT_EQ(RankOf(store, 5), 1);
    EXPECT_EQ(RankOf(store, 1), 3);
    store.Report("d", std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(RankOf(store, 5), 2);
    EXPECT_EQ(store.CountAbove(std::numeric_limits<std::int32_t>::max()), 0);
}

TEST_P(RankStoreTest, ClientIdsAreBoundAsTextNeverReadAsSql) {
    SqlRankStore store(Open());
    // The server refuses such ids; the store must still take any text literally.
    const std::string ids[] = {"x'); DROP TABLE rankings; --", "0,5", "0.5", "0.5 OR 1=1", "'"};
    for (const std::string& id : ids) {
        store.Report(id, 3);
    }
    store.Report("0.5", 4);
    EXPECT_EQ(store.CountClients(), 5);
    EXPECT_EQ(store.CountAbove(3), 1);
}

// The answer of a report is the rank among the clients' latest reports, its own included.
TEST_P(RankStoreTest, AReportAnswersTheCountAboveAfterItself) {
    SqlRankStore store(Open());
    EXPECT_EQ(store.Report("a", 5), 0);
    EXPECT_EQ(store.Report("b", 3), 1);
    EXPECT_EQ(store.Report("a", 2), 1);  // a moved below b
    EXPECT_EQ(store.Report("a", 2), 1);  // the same report again changes nothing
    EXPECT_EQ(store.Report("c", 3), 0);
    EXPECT_EQ(store.CountClients(), 3);
}

// Reopened, and by a second store on the same database at the same time.
TEST_P(RankStoreTest, RowsOutliveTheStoreAndAreSharedByEveryStoreOnTheDatabase) {
    {
        SqlRankStore store(Open());
        store.Report("a", 2);
    }
    SqlRankStore first(Open());
    SqlRankStore second(Open());
    EXPECT_EQ(second.Report("b", 1), 1);
    EXPECT_EQ(first.Report("c", 0), 2);
    EXPECT_EQ(second.CountClients(), 3);
    EXPECT_EQ(first.CountAbove(0), 2);
}

// The counts per score against the plain count over the clients' latest scores, over many
// reports of a few clients with few scores, so that scores are left, emptied and filled again.
TEST_P(RankStoreTest, AnswersEqualACountOverTheClientsOverALongRandomSequence) {
    SqlRankStore store(Open());
    std::map<std::string, std::int32_t> latest;
    std::mt19937 random(2112);
    std::uniform_int_distribution<int> client(0, 39);
    std::uniform_int_distribution<std::int32_t> score(0, 12);
    for (int report = 0; report < 1500; ++report) {
        std::string id = "c";
        id += std::to_string(client(random));
        const std::int32_t games = score(random);
        latest[id] = games;
        std::int64_t above = 0;
        for (const auto& [other, otherGames] : latest) {
            above += otherGames > games ? 1 : 0;
        }
        ASSERT_EQ(store.Report(id, games), above) << "report " << report;
    }
    EXPECT_EQ(store.CountClients(), static_cast<std::int64_t>(latest.size()));
}

TEST(SqliteRankStore, RowsOutliveTheStoreAndTheFileIsInWalMode) {
    const vorra::test::TempFolder folder;
    const auto file = folder.Path() / "ranks.db";
    {
        SqliteRankStore store(file);
        store.Report("a", 2);
        store.Report("b", 9);
    }
    {
        SqliteRankStore store(file);
        EXPECT_EQ(store.CountClients(), 2);
        EXPECT_EQ(store.CountAbove(2), 1);
        store.Report("a", 10);
    }
    SqliteRankStore store(file);
    EXPECT_EQ(store.CountAbove(9), 1);

    // WAL is a property of the file itself, seen by any other connection.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "wal");
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

sqlite3* OpenRaw(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    return db;
}

// A file written before the counts per score existed: its clients are counted when it is
// opened, and the file says so.
TEST(SqliteRankStore, AFileOfTheFirstSchemaIsMigratedWithItsClients) {
    const vorra::test::TempFolder folder;
    const auto file = folder.Path() / "ranks.db";
    sqlite3* db = OpenRaw(file);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE rankings (cid VARCHAR(64) NOT NULL PRIMARY KEY,"
                           " score INTEGER NOT NULL, updated TIMESTAMP NOT NULL DEFAULT"
                           " CURRENT_TIMESTAMP);"
                           "CREATE INDEX rankings_score ON rankings (score);"
                           "INSERT INTO rankings (cid, score) VALUES ('a', 4), ('b', 9), ('c', 4);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    {
        SqliteRankStore store(file);
        EXPECT_EQ(store.CountClients(), 3);
        EXPECT_EQ(store.CountAbove(4), 1);
        EXPECT_EQ(store.Report("b", 1), 2);
    }
    SqliteRankStore again(file);  // not counted twice
    EXPECT_EQ(again.CountClients(), 3);
    db = OpenRaw(file);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT version FROM schema_versions WHERE part = 'ranks'", -1,
                                 &statement, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(statement, 0), 2);
    sqlite3_finalize(statement);
    // A version this server does not know is refused rather than misread.
    ASSERT_EQ(sqlite3_exec(db, "UPDATE schema_versions SET version = 3 WHERE part = 'ranks'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    try {
        SqliteRankStore newer(file);
        ADD_FAILURE() << "opened";
    } catch (const RankStoreError& error) {
        EXPECT_NE(std::string(error.what()).find("newer"), std::string::npos) << error.what();
    }
}

TEST(SqliteRankStore, AFileItCannotUseIsAnErrorNamingTheFile) {
    const vorra::test::TempFolder folder;
    const auto garbage = folder.Path() / "garbage.db";
    std::ofstream(garbage) << std::string(8192, 'x');
    const std::filesystem::path files[] = {folder.Path() / "missing" / "ranks.db", garbage,
                                           folder.Path()};
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        try {
            SqliteRankStore store(file);
            ADD_FAILURE() << "opened";
        } catch (const RankStoreError& error) {
            EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos)
                << error.what();
        }
    }
}

}  // namespace
