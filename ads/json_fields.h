#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace kiv::AdMediator {

// Reading the remote documents into their records: a key the record does not know is ignored,
// a missing key leaves the field as it is, and a value of the wrong JSON type throws
// nlohmann::json::type_error naming the key (as a text that is not JSON throws
// nlohmann::json::parse_error).
namespace json_fields {

// The document as a JSON object; anything else throws.
nlohmann::json ParseObject(std::string_view text, std::string_view what);
void RequireObject(const nlohmann::json& value, std::string_view what);

void ReadText(const nlohmann::json& object, const char* key, std::string& field);
void ReadNumber(const nlohmann::json& object, const char* key, float& field);
// The array under `key`, or null when the key is missing.
const nlohmann::json* FindArray(const nlohmann::json& object, const char* key);

}  // namespace json_fields
}  // namespace kiv::AdMediator
