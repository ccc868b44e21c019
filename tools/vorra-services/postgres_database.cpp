/*
 * Lends libpq connections to callers and runs their SQL on them. Use takes a connection from the
 * idle list, or opens one while the count allows, hands it to the callback and gives it back
 * whether the callback returns or throws. The mutex guards the idle list and the count of open
 * connections, while a lent connection is used without it. Failed commands and prepared statements
 * alike end in Check, which turns them into SqlError.
 */
#include "tools/vorra-services/postgres_database.h"

#include <libpq-fe.h>

#include <algorithm>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "tools/vorra-services/database_location.h"

namespace vorra::services {

namespace {

// The transaction lost to a concurrent one and may simply run again.
constexpr std::string_view kSerializationFailure = "40001";
constexpr std::string_view kDeadlockDetected = "40P01";

// libpq ends its messages with a newline, which would break up the longer text built around them;
// a null message becomes an empty string.
std::string Trimmed(const char* message) {
    std::string text = message != nullptr ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

// The SQLite text with its "?" numbered as PostgreSQL writes parameters.
std::string NumberedParameters(const char* sql) {
    // Numbers run from 1 in order of appearance: "a = ? AND b = ?" becomes "a = $1 AND b = $2".
    // Quotes are not looked at, so a "?" inside a literal would be numbered too.
    std::string text;
    int next = 1;
    for (const char* c = sql; *c != '\0'; ++c) {
        if (*c == '?') {
            text += '$';
            text += std::to_string(next++);
        } else {
            text += *c;
        }
    }
    return text;
}

// Frees the result on every way out, also when Check throws.
struct ResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

}  // namespace

class PostgresDatabase::Connection final : public SqlConnection {
  public:
    Connection(const std::string& connection, const PostgresDatabase& database)
        : database_(database), pg_(PQconnectdb(connection.c_str())) {
        if (pg_ == nullptr || PQstatus(pg_) != CONNECTION_OK) {
            const std::string reason =
                pg_ != nullptr ? Trimmed(PQerrorMessage(pg_)) : "out of memory";
            // The destructor does not run for a constructor that throws, so the handle is released
            // here, after the reason has been copied out of it. PQfinish accepts null.
            PQfinish(pg_);
            pg_ = nullptr;
            throw SqlError(Hidden("cannot connect to " + database.Name() + ": " + reason));
        }
        // The server's notices ("relation already exists, skipping") are not problems.
        PQsetNoticeProcessor(
            pg_, [](void*, const char*) {}, nullptr);
    }
    ~Connection() override { PQfinish(pg_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Reads the state libpq last noted and sends nothing, so a dropped connection shows only after
    // a command on it has failed.
    bool Broken() const { return PQstatus(pg_) != CONNECTION_OK; }

    // One round trip either way.
    void Begin(Durability durability) override {
        // PQexec takes several commands in one string. SET LOCAL ends with the transaction, so the
        // relaxed setting does not stay on the connection for its next borrower.
        Command(durability == Durability::Relaxed ? "BEGIN; SET LOCAL synchronous_commit = off"
                                                  : "BEGIN");
    }
    void Commit() override { Command("COMMIT"); }
    void Rollback() noexcept override {
        // Nothing is sent when no transaction is open. An error here is dropped, since the method
        // must not throw; PQclear also accepts the null result PQexec can return.
        if (PQtransactionStatus(pg_) != PQTRANS_IDLE) {
            PQclear(PQexec(pg_, "ROLLBACK"));
        }
    }

    SqlRows Query(const SqlStatement& statement, std::initializer_list<SqlValue> values) override {
        const Result result = Prepared(statement, values);
        SqlRows rows(static_cast<std::size_t>(PQntuples(result.get())));
        const int columns = PQnfields(result.get());
        for (std::size_t row = 0; row < rows.size(); ++row) {
            for (int column = 0; column < columns; ++column) {
                // Values arrive as text, and an SQL NULL reads as an empty string, so callers
                // cannot tell the two apart.
                rows[row].emplace_back(PQgetvalue(result.get(), static_cast<int>(row), column));
            }
        }
        return rows;
    }
    std::int64_t Execute(const SqlStatement& statement,
                         std::initializer_list<SqlValue> values) override {
        const Result result = Prepared(statement, values);
        const std::string changed = PQcmdTuples(result.get());
        // PQcmdTuples gives an empty string for a command that counts no rows, such as CREATE
        // TABLE; that becomes 0.
        return changed.empty() ? 0 : SqlInteger(changed);
    }
    void Run(const SqlStatement& statement) override {
        Command(statement.postgres != nullptr ? statement.postgres : statement.sqlite);
    }

  private:
    void Command(const char* sql) {
        const Result result(PQexec(pg_, sql));
        Check(result.get(), sql);
    }

    Result Prepared(const SqlStatement& statement, std::initializer_list<SqlValue> values) {
        const std::string& name = NameOf(statement);
        std::vector<std::string> texts;
        texts.reserve(values.size());
        for (const SqlValue& value : values) {
            std::visit(
                [&](const auto& v) {
                    if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::int64_t>) {
                        texts.push_back(std::to_string(v));
                    } else {
                        texts.emplace_back(v);
                    }
                },
                value);
        }
        std::vector<const char*> pointers;
        // The pointers are gathered only once all the texts are in place, because a growing vector
        // could move them, and `texts` must live until the call below returns.
        for (const std::string& text : texts) {
            pointers.push_back(text.c_str());
        }
        // Null lengths and formats mean that every parameter is zero-terminated text; the last 0
        // asks for text results as well.
        Result result(PQexecPrepared(pg_, name.c_str(), static_cast<int>(pointers.size()),
                                     pointers.data(), nullptr, nullptr, 0));
        Check(result.get(), name.c_str());
        return result;
    }

    const std::string& NameOf(const SqlStatement& statement) {
        // Statements are known by address, not by their text, so a SqlStatement must stay in place
        // and unchanged for as long as the connection lives.
        const auto known = names_.find(&statement);
        if (known != names_.end()) {
            return known->second;
        }
        std::string name = "vorra_";
        // The count of names so far makes the next one: "vorra_0", then "vorra_1". A failed
        // prepare adds no entry, so its name is used again. Prepared statements belong to one
        // server session, hence a map for each connection.
        name += std::to_string(names_.size());
        const std::string text = statement.postgres != nullptr
                                     ? std::string(statement.postgres)
                                     : NumberedParameters(statement.sqlite);
        const Result prepared(PQprepare(pg_, name.c_str(), text.c_str(), 0, nullptr));
        Check(prepared.get(), text.c_str());
        return names_.emplace(&statement, std::move(name)).first->second;
    }

    // Throws unless the result is a success.
    void Check(const PGresult* result, const char* what) const {
        const ExecStatusType status =
            result != nullptr ? PQresultStatus(result) : PGRES_FATAL_ERROR;
        // Any other status counts as a failure, including that of an empty command.
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
            return;
        }
        const char* state =
            result != nullptr ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
        // Tells the caller through SqlError that the transaction may be run again; nothing is
        // repeated here.
        const bool retry =
            state != nullptr && (state == kSerializationFailure || state == kDeadlockDetected);
        // Without a result, as when memory runs out or the command cannot be sent, the reason is
        // found on the connection instead.
        const std::string message =
            Trimmed(result != nullptr ? PQresultErrorMessage(result) : PQerrorMessage(pg_));
        throw SqlError(Hidden(database_.Name() + ": " + message + " (" + what + ")"), retry);
    }

    std::string Hidden(const std::string& text) const {
        return WithoutPasswords(text, database_.passwords_);
    }

    const PostgresDatabase& database_;
    PGconn* pg_;
    std::unordered_map<const SqlStatement*, std::string> names_;
};

// The first connection reads the name and the passwords for its error messages, so both must be
// set before the body opens it. A limit of 0 is raised to 1: otherwise, once that connection
// broke, Take would wait forever.
PostgresDatabase::PostgresDatabase(std::string connection, std::size_t maxConnections)
    : connection_(std::move(connection)),
      passwords_(PasswordsIn(connection_)),
      name_(WithoutPasswords(connection_, passwords_)),
      maxConnections_(std::max<std::size_t>(maxConnections, 1)) {
    idle_.push_back(std::make_unique<Connection>(connection_, *this));
    open_ = 1;
}

// Defined here because the idle list can only be destroyed where Connection is a complete type.
PostgresDatabase::~PostgresDatabase() = default;

std::unique_ptr<PostgresDatabase::Connection> PostgresDatabase::Take() {
    std::unique_lock<std::mutex> lock(mutex_);
    returned_.wait(lock, [this] { return !idle_.empty() || open_ < maxConnections_; });
    if (!idle_.empty()) {
        std::unique_ptr<Connection> connection = std::move(idle_.back());
        idle_.pop_back();
        return connection;
    }
    // Claims the place before unlocking, so that other threads cannot exceed the limit while this
    // one connects without holding the lock. A failed attempt gives the place back and wakes a
    // waiting thread.
    ++open_;
    lock.unlock();
    try {
        return std::make_unique<Connection>(connection_, *this);
    } catch (...) {
        lock.lock();
        --open_;
        returned_.notify_one();
        throw;
    }
}

void PostgresDatabase::Give(std::unique_ptr<Connection> connection) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (connection->Broken()) {
        // A broken connection is not kept; lowering the count lets a later Take open another.
        // Either branch makes room for one caller, so one waiting thread is woken.
        --open_;
    } else {
        idle_.push_back(std::move(connection));
    }
    returned_.notify_one();
}

// Begins and ends no transaction itself, so `work` must finish any it starts. Calling Use again
// inside `work` needs a second connection and, with a limit of 1, would wait forever.
void PostgresDatabase::Use(const std::function<void(SqlConnection&)>& work) {
    std::unique_ptr<Connection> connection = Take();
    try {
        work(*connection);
    } catch (...) {
        Give(std::move(connection));
        throw;
    }
    Give(std::move(connection));
}

}  // namespace vorra::services
