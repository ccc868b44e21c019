#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "tools/vorra-services/sql_database.h"

namespace vorra::services {

// The statements that take one part of the schema from one version to the next.
using SchemaStep = std::vector<SqlStatement>;

// Brings the tables of `part` ("ranks", "purchases") to the last of `steps`: the table
// "schema_versions" keeps each part's version, and the steps past it run in one transaction
// with the version's update. Servers that start together on one database take turns. A
// version newer than this server knows is refused. Throws SqlError.
void MigrateSchema(SqlDatabase& database, std::string_view part, std::span<const SchemaStep> steps);

}  // namespace vorra::services
