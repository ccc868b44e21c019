#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace vorra::test {

// Path of a file below tests/fixtures.
std::string FixturePath(const std::string& relative);
std::string ReadFixtureText(const std::string& relative);
nlohmann::json ReadFixtureJson(const std::string& relative);

}  // namespace vorra::test
