#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/prefs/temp_folder.h"
#include "tests/support/missing_prerequisite.h"
#include "tests/support/throwaway_postgres.h"
#include "tools/vorra-services/database_location.h"

namespace vorra::test {

enum class Engine { Sqlite, Postgres };

inline std::string EngineName(const testing::TestParamInfo<Engine>& info) {
    return info.param == Engine::Sqlite ? "SQLite" : "PostgreSQL";
}

// One PostgreSQL server for the whole test program, started when a test first needs it.
inline ThrowawayPostgres& SharedPostgres() {
    static ThrowawayPostgres server;
    return server;
}

// A test that runs once on an SQLite file and once on a database of its own on a PostgreSQL
// server: `location_` is what --db would be given.
class EachDatabase : public testing::TestWithParam<Engine> {
  protected:
    void SetUp() override {
        if (GetParam() == Engine::Sqlite) {
            location_ = (folder_.Path() / "stores.db").string();
            return;
        }
        ThrowawayPostgres& server = SharedPostgres();
        if (!server.Running()) {
            VORRA_MISSING_PREREQUISITE(server.Problem());
        }
        const std::optional<std::string> database = server.NewDatabase();
        ASSERT_TRUE(database) << server.Problem();
        location_ = "postgres:" + *database;
    }

    std::shared_ptr<services::SqlDatabase> Open() const {
        return services::OpenDatabase(location_, 4);
    }

    TempFolder folder_;
    std::string location_;
};

#define VORRA_ON_EACH_DATABASE(suite)                                                         \
    INSTANTIATE_TEST_SUITE_P(                                                                 \
        , suite, testing::Values(vorra::test::Engine::Sqlite, vorra::test::Engine::Postgres), \
        vorra::test::EngineName)

}  // namespace vorra::test
