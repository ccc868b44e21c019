#pragma once

#include <exception>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vorra::services {

// One connection to an SQLite file as the services' stores use it: opened or created in WAL
// mode with a busy timeout (readers never block the writer, a second process waits its turn),
// its schema statements run, and its prepared statements finalised with it. Errors are thrown
// as the owning store's own kind, made by `makeError` from the message. Not locked: the store
// that owns it guards it.
class SqliteDatabase {
  public:
    using MakeError = std::exception_ptr (*)(const std::string& message);

    // Throws "cannot open FILE: ..." or "cannot use FILE: ..." (the schema failed).
    SqliteDatabase(const std::filesystem::path& file, std::initializer_list<const char*> schema,
                   MakeError makeError);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // A statement that lives as long as the connection; "cannot use FILE: ..." when it fails.
    sqlite3_stmt* Prepare(const char* sql);
    // The text must outlive the statement's step: SQLite copies nothing.
    void BindText(sqlite3_stmt* statement, int index, std::string_view text);
    // Throws `what` with SQLite's last error message.
    [[noreturn]] void Fail(const std::string& what) const;
    sqlite3* handle() const { return db_; }

  private:
    // The error's text, or nothing when the statement ran.
    std::optional<std::string> Execute(const char* sql);
    [[noreturn]] void Throw(const std::string& message) const;
    void Close();

    std::string file_;
    MakeError makeError_;
    sqlite3* db_ = nullptr;
    std::vector<sqlite3_stmt*> statements_;
};

// Leaves a prepared statement ready for its next use whatever happened in this one.
class StatementUse {
  public:
    explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementUse();
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

  private:
    sqlite3_stmt* statement_;
};

}  // namespace vorra::services
