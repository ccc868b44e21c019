#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <string>

#include "tests/prefs/temp_folder.h"
#include "tools/vorra-services/rank_store.h"

namespace {

using vorra::services::RankStoreError;
using vorra::services::SqliteRankStore;

std::int64_t RankOf(SqliteRankStore& store, std::int32_t score) {
    return 1 + store.CountAbove(score);
}

TEST(SqliteRankStore, TiesShareARankAndTheLatestReportWins) {
    const vorra::test::TempFolder folder;
    SqliteRankStore store(folder.Path() / "ranks.db");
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

TEST(SqliteRankStore, ClientIdsAreBoundAsTextNeverReadAsSql) {
    const vorra::test::TempFolder folder;
    SqliteRankStore store(folder.Path() / "ranks.db");
    // The server refuses such ids; the store must still take any text literally.
    const std::string ids[] = {"x'); DROP TABLE rankings; --", "0,5", "0.5", "0.5 OR 1=1", "'"};
    for (const std::string& id : ids) {
        store.Report(id, 3);
    }
    store.Report("0.5", 4);
    EXPECT_EQ(store.CountClients(), 5);
    EXPECT_EQ(store.CountAbove(3), 1);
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
