#include "tools/vorra-services/sqlite_database.h"

#include <sqlite3.h>

#include <optional>

namespace vorra::services {

namespace {

constexpr int kBusyTimeoutMilliseconds = 5000;

}  // namespace

SqliteDatabase::SqliteDatabase(const std::filesystem::path& file,
                               std::initializer_list<const char*> schema, MakeError makeError)
    : file_(file.string()), makeError_(makeError) {
    const int opened =
        sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (opened != SQLITE_OK) {
        std::string reason = "cannot open " + file_;
        reason += ": ";
        reason += db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(opened);
        Close();
        Throw(reason);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMilliseconds);
    // A file system without shared memory keeps the rollback journal; that still works. With
    // WAL, NORMAL loses at most the last commits on a power cut, never the file.
    std::vector<const char*> statements = {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL"};
    statements.insert(statements.end(), schema.begin(), schema.end());
    for (const char* statement : statements) {
        if (const std::optional<std::string> error = Execute(statement)) {
            Close();
            Throw("cannot use " + file_ + ": " + *error);
        }
    }
}

SqliteDatabase::~SqliteDatabase() {
    Close();
}

void SqliteDatabase::Close() {
    for (sqlite3_stmt* statement : statements_) {
        sqlite3_finalize(statement);
    }
    statements_.clear();
    sqlite3_close(db_);
    db_ = nullptr;
}

std::optional<std::string> SqliteDatabase::Execute(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) {
        return std::nullopt;
    }
    std::string reason = message != nullptr ? message : sqlite3_errmsg(db_);
    sqlite3_free(message);
    return reason;
}

sqlite3_stmt* SqliteDatabase::Prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) {
        Throw("cannot use " + file_ + ": " + sqlite3_errmsg(db_));
    }
    statements_.push_back(statement);
    return statement;
}

void SqliteDatabase::BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    if (sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_STATIC) != SQLITE_OK) {
        Fail("binding a value");
    }
}

void SqliteDatabase::Fail(const std::string& what) const {
    Throw(what + ": " + sqlite3_errmsg(db_));
}

void SqliteDatabase::Throw(const std::string& message) const {
    std::rethrow_exception(makeError_(message));
}

StatementUse::~StatementUse() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

}  // namespace vorra::services
