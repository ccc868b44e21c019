#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "tools/vorra-services/sql_database.h"

namespace vorra::services {

// An SQLite file as the services' stores use it: opened or created in WAL mode with a busy
// timeout (readers never block the writer, a second process waits its turn), through one
// connection that a lock lends to one thread at a time: each statement is short, and a single
// writer is what SQLite allows anyway.
class SqliteDatabase final : public SqlDatabase {
  public:
    // Throws SqlError "cannot open FILE: ..." or "cannot use FILE: ...".
    explicit SqliteDatabase(const std::filesystem::path& file);
    ~SqliteDatabase() override;
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    void Use(const std::function<void(SqlConnection&)>& work) override;
    const std::string& Name() const override { return name_; }

  private:
    class Connection;

    std::string name_;
    std::mutex mutex_;
    std::unique_ptr<Connection> connection_;
};

}  // namespace vorra::services
