// The rank query and a whole report on both stores, at 10^4 to 10^7 clients whose scores
// (games won) fall off as players' do: most have won little, few a lot. Beside it the count
// over the clients that the rank was before the counts per score (on an index of the scores),
// on the same rows. The 10^7 cases take a minute or two to fill and run only when a
// --benchmark_filter names them, e.g. --benchmark_filter=/10000000.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/prefs/temp_folder.h"
#include "tests/support/throwaway_postgres.h"
#include "tools/vorra-services/database_location.h"
#include "tools/vorra-services/rank_store.h"
#include "tools/vorra-services/sql_database.h"

namespace {

using vorra::services::SqlConnection;
using vorra::services::SqlDatabase;
using vorra::services::SqlRankStore;
using vorra::services::SqlStatement;

// Part of the key under which FilledDatabase keeps its databases, and the choice between the two
// ways of loading the rows.
enum class Engine { Sqlite, Postgres };

constexpr SqlStatement kAddRow{"INSERT INTO rankings (cid, score) VALUES (?, ?)"};
constexpr SqlStatement kCountRows{"SELECT COUNT(*) FROM rankings WHERE score > ?"};
// Derives the counts per score from rows already loaded: scores 0, 0 and 3 become the pairs (0, 2)
// and (3, 1). It has to run after the last row is in, since later rows added with kAddRow or COPY
// would not be in these counts.
constexpr SqlStatement kFillCounts{
    "INSERT INTO rank_counts (score, clients) SELECT score, COUNT(*) FROM rankings"
    " GROUP BY score"};
// Serves kCountRows, which looks for scores above a bound. It is created after the loading, so the
// index is built once instead of being updated row by row.
constexpr SqlStatement kIndexScores{"CREATE INDEX rankings_score ON rankings (score)"};

// Ten digits padded with zeros, so 42 gives "c0000000042". Loading and Report both form ids here,
// which is what makes a reported client match a stored row.
std::string ClientId(std::int64_t i) {
    char id[24];
    std::snprintf(id, sizeof id, "c%010lld", static_cast<long long>(i));
    return id;
}

// Games won, falling off with a mean of 40.
std::vector<std::int32_t> Scores(std::int64_t clients) {
    // The fixed seed gives the same scores for a given size on every run and for both engines, so
    // their results compare like with like.
    std::mt19937_64 random(42);
    std::exponential_distribution<double> won(1.0 / 40.0);
    std::vector<std::int32_t> scores(static_cast<std::size_t>(clients));
    for (std::int32_t& score : scores) {
        // Rounding down makes 0 the lowest score, held by about 2.5 % of the clients; RankQuery's
        // lowest case relies on that bound.
        score = static_cast<std::int32_t>(std::floor(won(random)));
    }
    return scores;
}

// The server starts on first use, so a run filtered to SQLite never starts one. All PostgreSQL
// sizes share it, each in a database of its own.
vorra::test::ThrowawayPostgres& Postgres() {
    static vorra::test::ThrowawayPostgres server;
    if (!server.Running()) {
        throw std::runtime_error(server.Problem());
    }
    return server;
}

void CopyIntoPostgres(const std::string& connection, const std::vector<std::int32_t>& scores) {
    PGconn* pg = PQconnectdb(connection.c_str());
    // The result is not looked at here: if COPY could not begin, the final status read below is
    // not PGRES_COMMAND_OK and the function still throws.
    PQclear(PQexec(pg, "COPY rankings (cid, score) FROM STDIN"));
    std::string chunk;
    for (std::size_t i = 0; i < scores.size(); ++i) {
        chunk += ClientId(static_cast<std::int64_t>(i)) + "\t" + std::to_string(scores[i]) + "\n";
        // Rows are sent in pieces of a little over 1 MiB, so the text of ten million rows is never
        // held at once. The second condition sends the last, shorter piece.
        if (chunk.size() > (1 << 20) || i + 1 == scores.size()) {
            PQputCopyData(pg, chunk.data(), static_cast<int>(chunk.size()));
            chunk.clear();
        }
    }
    // A null message ends the COPY normally. Whether the server accepted the rows is known only
    // from the result fetched after it.
    PQputCopyEnd(pg, nullptr);
    PGresult* result = PQgetResult(pg);
    const bool copied = PQresultStatus(result) == PGRES_COMMAND_OK;
    PQclear(result);
    PQfinish(pg);
    if (!copied) {
        throw std::runtime_error("COPY failed");
    }
}

// A filled database, made once per engine and size.
struct Filled {
    // Members are destroyed in reverse order, so the folder, declared first, is removed only after
    // the store and the database using its file are gone.
    vorra::test::TempFolder folder;
    std::shared_ptr<SqlDatabase> database;
    std::unique_ptr<SqlRankStore> store;
    std::int32_t median = 0;
};

Filled& FilledDatabase(Engine engine, std::int64_t clients) {
    // The library may call a benchmark function several times while it settles on an iteration
    // count, and several benchmarks use the same size. Keeping the databases for the life of the
    // process means each is filled once.
    static std::map<std::pair<Engine, std::int64_t>, std::unique_ptr<Filled>> made;
    std::unique_ptr<Filled>& filled = made[{engine, clients}];
    if (filled) {
        return *filled;
    }
    filled = std::make_unique<Filled>();
    const std::vector<std::int32_t> scores = Scores(clients);
    std::vector<std::int32_t> sorted = scores;
    // Works on a copy, because it reorders its input and the scores must keep their random order
    // over the client ids. Only the middle element needs its sorted place: for 10,000 clients that
    // is index 5000, a score near 27.
    std::nth_element(sorted.begin(), sorted.begin() + clients / 2, sorted.end());
    filled->median = sorted[static_cast<std::size_t>(clients / 2)];
    std::string location;
    if (engine == Engine::Sqlite) {
        location = (filled->folder.Path() / "ranks.db").string();
    } else {
        location = "postgres:" + Postgres().NewDatabase().value();
    }
    // Nothing here creates the tables, so the database has to be opened and the store constructed
    // before any row is loaded.
    filled->database = vorra::services::OpenDatabase(location, 2);
    filled->store = std::make_unique<SqlRankStore>(filled->database);
    if (engine == Engine::Postgres) {
        CopyIntoPostgres(vorra::services::PostgresConnectionString(location), scores);
    }
    filled->database->Use([&](SqlConnection& connection) {
        // One transaction holds all the SQLite inserts; otherwise every row would be a commit of
        // its own. For PostgreSQL the rows were already committed over the separate COPY
        // connection, so they are visible here.
        connection.Begin(vorra::services::Durability::Flushed);
        if (engine == Engine::Sqlite) {
            for (std::size_t i = 0; i < scores.size(); ++i) {
                connection.Execute(kAddRow, {ClientId(static_cast<std::int64_t>(i)), scores[i]});
            }
        }
        connection.Run(kFillCounts);
        connection.Run(kIndexScores);
        connection.Commit();
        // VACUUM is refused inside a transaction, hence its place after Commit. It gives the
        // planner current statistics, so the queries are not timed on guesses about a newly filled
        // table.
        if (engine == Engine::Postgres) {
            connection.Run({"VACUUM ANALYZE"});
        }
    });
    return *filled;
}

// The rank of a typical player (the median score) and of the lowest score, which sums over
// every score there is.
void RankQuery(benchmark::State& state, Engine engine, bool lowest) {
    // The filling happens before the loop and so stays out of the measured time, however long it
    // takes.
    Filled& filled = FilledDatabase(engine, state.range(0));
    const std::int32_t score = lowest ? 0 : filled.median;
    for (auto _ : state) {
        benchmark::DoNotOptimize(filled.store->CountAbove(score));
    }
}

// Uses the same rows and the same score as RankQuery, so the two can be set side by side. Each
// iteration also includes obtaining the connection through Use.
void CountOverClients(benchmark::State& state, Engine engine, bool lowest) {
    Filled& filled = FilledDatabase(engine, state.range(0));
    const std::int32_t score = lowest ? 0 : filled.median;
    for (auto _ : state) {
        filled.database->Use([&](SqlConnection& connection) {
            benchmark::DoNotOptimize(connection.Query(kCountRows, {score}));
        });
    }
}

// A known client reports a new score and gets its rank: the report's whole transaction.
void Report(benchmark::State& state, Engine engine) {
    Filled& filled = FilledDatabase(engine, state.range(0));
    std::mt19937_64 random(7);
    // Ids run from 0 to one less than the size, exactly the range that was loaded, so each report
    // updates a client that is already there.
    std::uniform_int_distribution<std::int64_t> client(0, state.range(0) - 1);
    std::exponential_distribution<double> won(1.0 / 40.0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(filled.store->Report(
            ClientId(client(random)), static_cast<std::int32_t>(std::floor(won(random)))));
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::pair<Engine, const char*> engines[] = {{Engine::Sqlite, "SQLite"},
                                                      {Engine::Postgres, "PostgreSQL"}};
    for (const auto& [engine, name] : engines) {
        const std::string store = name;
        for (const bool lowest : {false, true}) {
            const std::string at = lowest ? "/lowest" : "/median";
            benchmark::RegisterBenchmark(("RankQuery/" + store + at).c_str(), RankQuery, engine,
                                         lowest)
                ->RangeMultiplier(10)
                ->Range(10'000, 10'000'000)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("CountOverClients/" + store + at).c_str(),
                                         CountOverClients, engine, lowest)
                ->RangeMultiplier(10)
                ->Range(10'000, 10'000'000)
                ->Unit(benchmark::kMicrosecond);
        }
        // Registered after the queries on the same engine, and benchmarks run in that order:
        // reports change the shared rows, while the stored median stays as it was when the
        // database was filled.
        benchmark::RegisterBenchmark(("Report/" + store).c_str(), Report, engine)
            ->RangeMultiplier(10)
            ->Range(10'000, 10'000'000)
            ->Unit(benchmark::kMicrosecond);
    }
    std::vector<char*> arguments(argv, argv + argc);
    bool filtered = false;
    for (char* argument : arguments) {
        filtered = filtered || std::string(argument).starts_with("--benchmark_filter");
    }
    // The leading minus turns the pattern into an exclusion. The $ ties it to the end of the name,
    // so "RankQuery/SQLite/median/10000000" is left out and ".../1000000" still runs. A filter
    // from the command line takes the place of this one.
    std::string skipLargest = "--benchmark_filter=-/10000000$";
    if (!filtered) {
        arguments.push_back(skipLargest.data());
    }
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
