/*
 * Turns one location string into an open database and masks the passwords of such a string in
 * other text. Prefix tests choose between PostgreSQL and an SQLite file, and a PostgreSQL location
 * is reduced to the form libpq takes. A connection string is scanned for passwords by one routine
 * for URIs and another for KEY=VALUE pairs. The list they fill goes to WithoutPasswords, which
 * relies on its order and on its having no empty entry.
 */
#include "tools/vorra-services/database_location.h"

#include <algorithm>
#include <cctype>

#include "tools/vorra-services/postgres_database.h"
#include "tools/vorra-services/sqlite_database.h"

namespace vorra::services {

namespace {

constexpr std::string_view kPairsPrefix = "postgres:";
constexpr std::string_view kPasswordKey = "password";
constexpr std::string_view kMask = "***";

// The sizes are compared first because std::equal is given no end for b and would read past a
// shorter one.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool IsUri(std::string_view location) {
    return location.starts_with("postgresql://") || location.starts_with("postgres://");
}

void AddPassword(std::vector<std::string>& passwords, std::string_view password) {
    // An empty entry would match at every position in WithoutPasswords, and its replacing loop
    // would never end.
    if (!password.empty()) {
        passwords.emplace_back(password);
    }
}

// The URI's %XX escapes as the characters they stand for; a bad escape stays as written.
std::string PercentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must be there: in "a%4" the test fails at the '%', and the text stays as it
        // is.
        if (text[i] == '%' && i + 2 < text.size() &&
            std::isxdigit(static_cast<unsigned char>(text[i + 1])) != 0 &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2])) != 0) {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Text to be masked may hold either form: "p%40ss" also adds "p@ss". Without escapes the two are
// equal, and the list simply holds the password twice.
void AddUriPassword(std::vector<std::string>& passwords, std::string_view password) {
    AddPassword(passwords, password);
    AddPassword(passwords, PercentDecoded(password));
}

// "user:password@" of the authority, and "password=..." among the query's parameters.
void UriPasswords(std::string_view uri, std::vector<std::string>& passwords) {
    // Needs a location that passed IsUri: then "://" is certain to be found.
    const std::size_t start = uri.find("://") + 3;
    const std::size_t queryAt = uri.find('?', start);
    // Without a query queryAt is npos, and the huge length makes substr stop at the end of the
    // text.
    const std::string_view beforeQuery = uri.substr(start, queryAt - start);
    // The last '@' ends the user information even when a password holds one unencoded.
    const std::size_t at = beforeQuery.rfind('@');
    if (at != std::string_view::npos) {
        const std::string_view user = beforeQuery.substr(0, at);
        // The first colon ends the user name, so "u:a:b" gives the password "a:b".
        const std::size_t colon = user.find(':');
        if (colon != std::string_view::npos) {
            AddUriPassword(passwords, user.substr(colon + 1));
        }
    }
    if (queryAt == std::string_view::npos) {
        return;
    }
    std::string_view query = uri.substr(queryAt + 1);
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view parameter = query.substr(0, amp);
        const std::size_t equals = parameter.find('=');
        if (equals != std::string_view::npos &&
            EqualsIgnoringCase(parameter.substr(0, equals), kPasswordKey)) {
            AddUriPassword(passwords, parameter.substr(equals + 1));
        }
        // The last parameter needs its own case: npos + 1 wraps to 0, so substr would return the
        // same query again and the loop would not end.
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    }
}

// KEY = VALUE pairs, a value bare up to white space or in single quotes with backslash
// escapes. Both the value as written and as meant are passwords to hide.
void PairPasswords(std::string_view pairs, std::vector<std::string>& passwords) {
    std::size_t i = 0;
    const auto skipSpace = [&] {
        while (i < pairs.size() && std::isspace(static_cast<unsigned char>(pairs[i])) != 0) {
            ++i;
        }
    };
    // Each round moves i forward, by a key of at least one character or by the '=' itself, so
    // malformed text still comes to an end.
    while (true) {
        skipSpace();
        if (i >= pairs.size()) {
            return;
        }
        const std::size_t keyStart = i;
        while (i < pairs.size() && pairs[i] != '=' &&
               std::isspace(static_cast<unsigned char>(pairs[i])) == 0) {
            ++i;
        }
        const std::string_view key = pairs.substr(keyStart, i - keyStart);
        skipSpace();
        if (i >= pairs.size() || pairs[i] != '=') {
            continue;  // not a pair: libpq refuses it; nothing here to hide
        }
        ++i;
        skipSpace();
        const std::size_t valueStart = i;
        // The value without its quotes and escapes: for 'a\'b' as written, this becomes a'b.
        std::string meant;
        if (i < pairs.size() && pairs[i] == '\'') {
            ++i;
            while (i < pairs.size() && pairs[i] != '\'') {
                if (pairs[i] == '\\' && i + 1 < pairs.size()) {
                    ++i;
                }
                meant += pairs[i++];
            }
            // Steps over the closing quote; when the quote is never closed, i stays at the end and
            // the rest of the text is the value.
            i = std::min(i + 1, pairs.size());
        } else {
            while (i < pairs.size() && std::isspace(static_cast<unsigned char>(pairs[i])) == 0) {
                meant += pairs[i++];
            }
        }
        if (EqualsIgnoringCase(key, kPasswordKey)) {
            AddPassword(passwords, pairs.substr(valueStart, i - valueStart));
            AddPassword(passwords, meant);
        }
    }
}

}  // namespace

bool IsPostgresLocation(std::string_view location) {
    return IsUri(location) || location.starts_with(kPairsPrefix);
}

std::string PostgresConnectionString(std::string_view location) {
    if (IsUri(location)) {
        return std::string(location);
    }
    return std::string(location.substr(kPairsPrefix.size()));
}

// Takes the result of PostgresConnectionString, not the raw location: with "postgres:" still in
// front, the first key would read "postgres:password" and not match.
std::vector<std::string> PasswordsIn(std::string_view connection) {
    std::vector<std::string> passwords;
    if (IsUri(connection)) {
        UriPasswords(connection, passwords);
    } else {
        PairPasswords(connection, passwords);
    }
    // Longest first, so a password that holds a shorter one is hidden whole.
    std::sort(passwords.begin(), passwords.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    return passwords;
}

// Expects the order PasswordsIn gives: with "ab" ahead of "abcd", the text "abcd" would become
// "***cd" and show the end of the longer one.
std::string WithoutPasswords(std::string_view text, const std::vector<std::string>& passwords) {
    std::string out(text);
    for (const std::string& password : passwords) {
        // The search goes on behind the mask just written, so a password such as "*" does not
        // match inside it forever.
        for (std::size_t at = out.find(password); at != std::string::npos;
             at = out.find(password, at + kMask.size())) {
            out.replace(at, password.size(), kMask);
        }
    }
    return out;
}

// Whatever the case-sensitive prefix tests do not recognise is taken as an SQLite location, for
// which `connections` is not used.
std::shared_ptr<SqlDatabase> OpenDatabase(const std::string& location, std::size_t connections) {
    if (IsPostgresLocation(location)) {
        return std::make_shared<PostgresDatabase>(PostgresConnectionString(location), connections);
    }
    return std::make_shared<SqliteDatabase>(location);
}

}  // namespace vorra::services
