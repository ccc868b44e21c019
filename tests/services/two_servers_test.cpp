#include <gtest/gtest.h>
#include <httplib.h>
#include <libpq-fe.h>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/services/each_database.h"
#include "tests/support/services_process.h"
#include "tools/vorra-services/database_location.h"
#include "tools/vorra-services/rank_store.h"
#include "tools/vorra-services/services_server.h"

namespace {

using vorra::services::OpenDatabase;
using vorra::services::ServicesServer;
using vorra::services::SqlRankStore;

// The rank a server answers, or -1 when it refused or did not answer.
long Rank(httplib::Client& client, const std::string& clientId, int score) {
    const httplib::Result result =
        client.Post("/rank", httplib::Params{{"cid", clientId}, {"score", std::to_string(score)}});
    return result && result->status == 200 ? std::stol(result->body) : -1;
}

// A server in this process with a rank store and a pool of connections of its own.
class ServerOnDatabase {
  public:
    explicit ServerOnDatabase(const std::string& location)
        : store_(OpenDatabase(location, 4)), server_(store_, {}) {
        port_ = server_.Bind("127.0.0.1", 0).value_or(-1);
        thread_ = std::thread([this] { server_.Serve(); });
    }
    ~ServerOnDatabase() {
        server_.Stop();
        thread_.join();
    }
    ServerOnDatabase(const ServerOnDatabase&) = delete;
    ServerOnDatabase& operator=(const ServerOnDatabase&) = delete;

    int port() const { return port_; }

  private:
    SqlRankStore store_;
    ServicesServer server_;
    int port_ = -1;
    std::thread thread_;
};

class TwoServersTest : public testing::Test {
  protected:
    void SetUp() override {
        vorra::test::ThrowawayPostgres& server = vorra::test::SharedPostgres();
        if (!server.Running()) {
            VORRA_MISSING_PREREQUISITE(server.Problem());
        }
        const std::optional<std::string> database = server.NewDatabase();
        ASSERT_TRUE(database) << server.Problem();
        location_ = "postgres:" + *database;
    }

    std::string location_;
};

// The clients' latest scores as the database's rows hold them.
std::map<std::string, int> ScoresInTheDatabase(const std::string& location) {
    std::map<std::string, int> scores;
    PGconn* pg = PQconnectdb(vorra::services::PostgresConnectionString(location).c_str());
    PGresult* result = PQexec(pg, "SELECT cid, score FROM rankings");
    EXPECT_EQ(PQresultStatus(result), PGRES_TUPLES_OK) << PQerrorMessage(pg);
    for (int row = 0; row < PQntuples(result); ++row) {
        scores[PQgetvalue(result, row, 0)] = std::stoi(PQgetvalue(result, row, 1));
    }
    PQclear(result);
    PQfinish(pg);
    return scores;
}

// A few clients report to either server at random from several threads at once, the same
// client often from two at the same time: every answer is a rank among the clients there
// are, and at the end the counts both servers rank by agree with the clients' rows.
TEST_F(TwoServersTest, ConcurrentReportsThroughBothServersKeepTheRanksWhole) {
    constexpr int kThreads = 8;
    constexpr int kClients = 12;
    constexpr int kReportsPerThread = 100;
    constexpr int kScores = 8;
    std::array<std::unique_ptr<ServerOnDatabase>, 2> servers = {
        std::make_unique<ServerOnDatabase>(location_),
        std::make_unique<ServerOnDatabase>(location_)};
    std::vector<std::vector<long>> answers(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::array<httplib::Client, 2> clients = {
                httplib::Client("127.0.0.1", servers[0]->port()),
                httplib::Client("127.0.0.1", servers[1]->port())};
            std::mt19937 random(static_cast<unsigned>(t) + 1);
            for (int report = 0; report < kReportsPerThread; ++report) {
                std::string id = "c";
                id += std::to_string(random() % kClients);
                const int score = static_cast<int>(random() % kScores);
                answers[t].push_back(Rank(clients[random() % 2], id, score));
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const std::vector<long>& thread : answers) {
        for (const long rank : thread) {
            ASSERT_GE(rank, 1);
            ASSERT_LE(rank, kClients);
        }
    }
    const std::map<std::string, int> latest = ScoresInTheDatabase(location_);
    ASSERT_EQ(latest.size(), static_cast<std::size_t>(kClients));
    const auto above = [&latest](int score) {
        std::int64_t count = 0;
        for (const auto& [id, latestScore] : latest) {
            count += latestScore > score ? 1 : 0;
        }
        return count;
    };
    SqlRankStore reader(OpenDatabase(location_, 1));
    EXPECT_EQ(reader.CountClients(), kClients);
    for (int score = 0; score <= kScores; ++score) {
        SCOPED_TRACE(score);
        EXPECT_EQ(reader.CountAbove(score), above(score));
    }
    // A new client is ranked alike by both servers.
    httplib::Client first("127.0.0.1", servers[0]->port());
    httplib::Client second("127.0.0.1", servers[1]->port());
    EXPECT_EQ(Rank(first, "newcomer", 3), above(3) + 1);
    EXPECT_EQ(Rank(second, "newcomer", 3), above(3) + 1);
}

// The database server drops every connection of the store (a restart, an administrator): the
// report that finds its connection gone may fail as the store's own error, and the next one
// is answered on a new connection.
TEST_F(TwoServersTest, AStoreWhoseConnectionsWereDroppedConnectsAgain) {
    SqlRankStore store(OpenDatabase(location_, 2));
    ASSERT_EQ(store.Report("a", 4), 0);
    PGconn* admin = PQconnectdb(vorra::services::PostgresConnectionString(location_).c_str());
    PGresult* dropped = PQexec(admin,
                               "SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                               " WHERE datname = current_database() AND pid <> pg_backend_pid()");
    EXPECT_EQ(PQresultStatus(dropped), PGRES_TUPLES_OK) << PQerrorMessage(admin);
    PQclear(dropped);
    PQfinish(admin);
    try {
        store.Report("b", 9);
    } catch (const vorra::services::RankStoreError&) {
        // the connection it found was gone
    }
    EXPECT_EQ(store.Report("b", 9), 0);
    EXPECT_EQ(store.Report("c", 1), 2);
    EXPECT_EQ(store.CountClients(), 3);
}

// The binary as a host runs it, twice on one database: what one server stored, the other
// ranks by.
TEST_F(TwoServersTest, TwoServiceProcessesOnOneDatabaseShareTheRanks) {
    const vorra::test::TempFolder folder;
    std::vector<std::unique_ptr<vorra::test::ServicesProcess>> processes;
    std::vector<std::unique_ptr<httplib::Client>> clients;
    for (const char* name : {"first", "second"}) {
        processes.push_back(std::make_unique<vorra::test::ServicesProcess>(
            VORRA_SERVICES_EXECUTABLE,
            std::vector<std::string>{"--listen", "127.0.0.1:0", "--db", location_, "--notices",
                                     folder.Path().string(), "--quiet"},
            (folder.Path() / (std::string(name) + ".err")).string()));
        const std::optional<std::string> address = processes.back()->WaitUntilListening();
        ASSERT_TRUE(address) << name;
        clients.push_back(std::make_unique<httplib::Client>(*address));
    }
    EXPECT_EQ(Rank(*clients[0], "a", 5), 1);
    EXPECT_EQ(Rank(*clients[1], "b", 3), 2);
    EXPECT_EQ(Rank(*clients[1], "a", 1), 2);
    EXPECT_EQ(Rank(*clients[0], "c", 3), 1);
    for (const auto& process : processes) {
        process->Signal(SIGTERM);
        EXPECT_EQ(process->Wait(), 0);
    }
}

}  // namespace
