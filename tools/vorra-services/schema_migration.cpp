/*
 * Brings one part's tables up to date inside a single transaction: take the turn, make sure the
 * version table exists, read the part's version, run the steps past it, then record the new
 * version. If a statement fails, InTransaction rolls back and rethrows, or reruns the whole
 * sequence when the error allows a retry.
 */
#include "tools/vorra-services/schema_migration.h"

#include <string>

namespace vorra::services {

namespace {

// SQLite's BEGIN IMMEDIATE already holds the file; a server database takes a lock of its own
// for the transaction, so two servers never create or migrate the same tables at once.
constexpr SqlStatement kTakeTurns{"SELECT 1", "SELECT pg_advisory_xact_lock(7726131)"};
constexpr SqlStatement kCreateVersions{
    "CREATE TABLE IF NOT EXISTS schema_versions ("
    " part VARCHAR(32) NOT NULL PRIMARY KEY,"
    " version INTEGER NOT NULL)"};
constexpr SqlStatement kReadVersion{"SELECT version FROM schema_versions WHERE part = ?"};
constexpr SqlStatement kWriteVersion{
    "INSERT INTO schema_versions (part, version) VALUES (?, ?)"
    " ON CONFLICT (part) DO UPDATE SET version = excluded.version"};

}  // namespace

void MigrateSchema(SqlDatabase& database, std::string_view part,
                   std::span<const SchemaStep> steps) {
    const auto known = static_cast<std::int64_t>(steps.size());
    InTransaction(database, [&](SqlConnection& connection) {
        // The turn is taken before the version is read, so a server that waited sees the version
        // the other one wrote and skips its steps.
        connection.Run(kTakeTurns);
        connection.Run(kCreateVersions);
        const SqlRows rows = connection.Query(kReadVersion, {part});
        // A part without a row is at version 0, so every step runs.
        const std::int64_t version = rows.empty() ? 0 : SqlInteger(rows.at(0).at(0));
        if (version > known) {
            std::string message = "cannot use " + database.Name() + ": its ";
            message += part;
            message += " tables are of version " + std::to_string(version) +
                       ", newer than this server's " + std::to_string(known);
            throw SqlError(message);
        }
        // steps[i] leads from version i to i + 1: at version 1 with 2 known, only steps[1] runs.
        for (std::int64_t step = version; step < known; ++step) {
            for (const SqlStatement& statement : steps[static_cast<std::size_t>(step)]) {
                connection.Run(statement);
            }
        }
        if (version < known) {
            connection.Execute(kWriteVersion, {part, known});
        }
        // InTransaction stores the work's result, so the lambda must return a value.
        return version;
    });
}

}  // namespace vorra::services
