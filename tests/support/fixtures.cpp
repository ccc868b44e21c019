/*
 * Finds the tests' fixture files and reads them whole, as raw text or parsed as JSON.
 */
#include "tests/support/fixtures.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vorra::test {

std::string FixturePath(const std::string& relative) {
    const char* dir = std::getenv("VORRA_FIXTURES_DIR");
    // An unset or empty environment variable falls back to the macro of the same name, fixed when
    // the program is built.
    return std::string(dir != nullptr && *dir != '\0' ? dir : VORRA_FIXTURES_DIR) + "/" + relative;
}

std::string ReadFixtureText(const std::string& relative) {
    std::ifstream in(FixturePath(relative), std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot open fixture " + FixturePath(relative));
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

nlohmann::json ReadFixtureJson(const std::string& relative) {
    return nlohmann::json::parse(ReadFixtureText(relative));
}

}  // namespace vorra::test
