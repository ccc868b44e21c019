#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tools/vorra-services/sql_database.h"

namespace vorra::services {

// A PostgreSQL database through libpq: a pool of up to `maxConnections` connections, opened
// as the threads need them, each lent to one thread at a time with its own prepared
// statements. A connection the server dropped is closed and a new one opened for the next
// call. Every message names the database by its connection string with the password hidden,
// and no message of the server's or libpq's that repeats the password is passed on as it came.
class PostgresDatabase final : public SqlDatabase {
  public:
    // Connects once at once, so a database that cannot be reached is known at start; throws
    // SqlError "cannot connect to NAME: ...".
    PostgresDatabase(std::string connection, std::size_t maxConnections);
    ~PostgresDatabase() override;
    PostgresDatabase(const PostgresDatabase&) = delete;
    PostgresDatabase& operator=(const PostgresDatabase&) = delete;

    void Use(const std::function<void(SqlConnection&)>& work) override;
    const std::string& Name() const override { return name_; }

  private:
    class Connection;

    std::unique_ptr<Connection> Take();
    void Give(std::unique_ptr<Connection> connection);

    std::string connection_;
    std::vector<std::string> passwords_;
    std::string name_;
    std::size_t maxConnections_;
    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<Connection>> idle_;
    std::size_t open_ = 0;
};

}  // namespace vorra::services
