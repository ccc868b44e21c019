#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tools/vorra-services/sql_database.h"

namespace vorra::services {

// Whether --db names a PostgreSQL server rather than an SQLite file: a URI
// "postgresql://..." or "postgres://...", or "postgres:" before a connection string of
// KEY=VALUE pairs ("postgres:host=/run/db dbname=vorra").
bool IsPostgresLocation(std::string_view location);

// What libpq is given for such a location: the URI as it is, the pairs without the prefix.
std::string PostgresConnectionString(std::string_view location);

// The passwords a connection string holds (the URI's "user:password@", a "password"
// parameter or pair), as written.
std::vector<std::string> PasswordsIn(std::string_view connection);

// The text with every one of those passwords replaced by "***", so a line that names the
// database or repeats a message of the database's never shows one.
std::string WithoutPasswords(std::string_view text, const std::vector<std::string>& passwords);

// Opens the store's database: PostgreSQL for such a location, else the SQLite file.
// `connections` bounds a server database's connections. Throws SqlError.
std::shared_ptr<SqlDatabase> OpenDatabase(const std::string& location, std::size_t connections);

}  // namespace vorra::services
