#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vorra::services {

// What a database could not do. `retry` is set when the engine gave the transaction up to let
// a concurrent one through (a serialization failure or a deadlock), so running it again is
// the answer; every other failure is final for this request.
class SqlError : public std::runtime_error {
  public:
    explicit SqlError(const std::string& message, bool retry = false)
        : std::runtime_error(message), retry_(retry) {}
    bool retry() const { return retry_; }

  private:
    bool retry_;
};

// One statement of a store, with the text for each engine: `postgres` only where the dialects
// differ, else the SQLite text with its "?" placeholders numbered. Connections prepare each
// statement once and keep it by its address, so statements are objects of static storage.
struct SqlStatement {
    const char* sqlite;
    const char* postgres = nullptr;
};

enum class Durability { Flushed, Relaxed };

using SqlValue = std::variant<std::int64_t, std::string_view>;
// Every column as text, NULL as "".
using SqlRows = std::vector<std::vector<std::string>>;

// A session with the database, used by one thread at a time.
class SqlConnection {
  public:
    virtual ~SqlConnection() = default;
    // A transaction that will write: SQLite takes the file's write lock at once, so a
    // transaction never fails half-way for want of it. A transaction of `Durability::Relaxed`
    // does not wait for its commit to reach the disk: a crash may lose the last ones, never
    // the database (SQLite's WAL at its NORMAL synchronous level does that for every one).
    virtual void Begin(Durability durability) = 0;
    virtual void Commit() = 0;
    virtual void Rollback() noexcept = 0;
    // A prepared statement with bound parameters; its rows.
    virtual SqlRows Query(const SqlStatement& statement,
                          std::initializer_list<SqlValue> values) = 0;
    // A prepared statement with bound parameters; the number of rows it changed.
    virtual std::int64_t Execute(const SqlStatement& statement,
                                 std::initializer_list<SqlValue> values) = 0;
    // A statement without parameters, run once (schema changes).
    virtual void Run(const SqlStatement& statement) = 0;
};

// A database as the stores share it: each call of Use lends a connection for its duration.
// Safe to call from several threads.
class SqlDatabase {
  public:
    virtual ~SqlDatabase() = default;
    virtual void Use(const std::function<void(SqlConnection&)>& work) = 0;
    // Names the database in messages: the file, or the connection string without its password.
    virtual const std::string& Name() const = 0;
};

// The integer of a column's text; SqlError when it is none.
std::int64_t SqlInteger(const std::string& text);

// Runs `work(connection)` in one transaction and answers what it answers; again, up to a few
// times, when the engine gave the transaction up for a concurrent one.
template <typename Work>
auto InTransaction(SqlDatabase& database, Work&& work,
                   Durability durability = Durability::Flushed) {
    using Result = decltype(work(std::declval<SqlConnection&>()));
    constexpr int kAttempts = 5;
    Result result{};
    database.Use([&](SqlConnection& connection) {
        for (int attempt = 1;; ++attempt) {
            try {
                connection.Begin(durability);
                result = work(connection);
                connection.Commit();
                return;
            } catch (const SqlError& error) {
                connection.Rollback();
                if (!error.retry() || attempt == kAttempts) {
                    throw;
                }
            } catch (...) {
                connection.Rollback();
                throw;
            }
        }
    });
    return result;
}

// Runs `work()`, answering a database failure as the store's own kind of error.
template <typename StoreError, typename Work>
auto AsStoreError(Work&& work) {
    try {
        return work();
    } catch (const SqlError& error) {
        throw StoreError(error.what());
    }
}

}  // namespace vorra::services
