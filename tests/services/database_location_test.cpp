#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tools/vorra-services/command_line.h"
#include "tools/vorra-services/database_location.h"

namespace {

using vorra::services::IsPostgresLocation;
using vorra::services::PasswordsIn;
using vorra::services::PostgresConnectionString;
using vorra::services::WithoutPasswords;

TEST(DatabaseLocation, ServerDatabasesAreToldFromFiles) {
    struct Case {
        const char* location;
        bool postgres;
        const char* connection;
    };
    const Case cases[] = {
        {"postgresql://vorra@db.example/ranks", true, "postgresql://vorra@db.example/ranks"},
        {"postgres://db/ranks", true, "postgres://db/ranks"},
        {"postgres:host=/run/pg dbname=ranks", true, "host=/run/pg dbname=ranks"},
        {"vorra-services.db", false, ""},
        {"/var/lib/vorra/postgres.db", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        EXPECT_EQ(IsPostgresLocation(c.location), c.postgres);
        if (c.postgres) {
            EXPECT_EQ(PostgresConnectionString(c.location), c.connection);
        }
    }
}

TEST(DatabaseLocation, PasswordsAreHiddenInEveryFormOfConnectionString) {
    struct Case {
        const char* connection;
        const char* hidden;
    };
    const Case cases[] = {
        {"postgresql://vorra:s3cr%40t@db:5432/ranks", "postgresql://vorra:***@db:5432/ranks"},
        {"postgresql://vorra:p@ss@db/ranks", "postgresql://vorra:***@db/ranks"},
        {"postgresql://vorra@db/ranks?sslmode=require&password=s3cret",
         "postgresql://vorra@db/ranks?sslmode=require&password=***"},
        {"postgresql://db/ranks", "postgresql://db/ranks"},
        {"host=db password=s3cret dbname=ranks", "host=db password=*** dbname=ranks"},
        {"host=db PASSWORD = 's3 cr\\'et' dbname=ranks", "host=db PASSWORD = *** dbname=ranks"},
        {"host=db user=vorra", "host=db user=vorra"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.connection);
        const std::vector<std::string> passwords = PasswordsIn(c.connection);
        EXPECT_EQ(WithoutPasswords(c.connection, passwords), c.hidden);
    }
    // Whatever repeats a password (a message of the database's) loses it too, as written and
    // as meant.
    const std::vector<std::string> quoted = PasswordsIn("password='s3 cr\\'et'");
    EXPECT_EQ(WithoutPasswords("bad token \"s3 cr'et\"", quoted), "bad token \"***\"");
}

// A server that cannot be reached is a start-up failure whose line names the database without
// its password.
TEST(DatabaseLocation, AServerThatCannotBeReachedFailsTheStartWithoutShowingThePassword) {
    const std::string location = "postgresql://vorra:s3cret@127.0.0.1:1/ranks?connect_timeout=5";
    const char* argv[] = {"vorra-services", "--listen", "127.0.0.1:0", "--db", location.c_str()};
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(vorra::services::RunServicesTool(5, argv, out, err),
              vorra::services::EXIT_CANNOT_START);
    EXPECT_EQ(err.str().find("s3cret"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("cannot connect to postgresql://vorra:***@127.0.0.1:1/ranks"),
              std::string::npos)
        << err.str();
}

}  // namespace
