/*
 * Reads typed fields out of parsed JSON and throws on a mismatch. Lookups go through Find, which
 * turns a missing key into null, and mismatches through WrongType, so the messages share one form,
 * such as "intervalSeconds must be a number, not string".
 */
#include "ads/json_fields.h"

namespace kiv::AdMediator::json_fields {

namespace {

using nlohmann::json;

[[noreturn]] void WrongType(std::string_view what, std::string_view expected, const json& value) {
    throw json::type_error::create(
        302, std::string(what) + " must be " + std::string(expected) + ", not " + value.type_name(),
        &value);
}

// The value under `key`, or null when the key is missing.
const json* Find(const json& object, const char* key) {
    // A value that is not an object finds nothing here either, so it has to pass RequireObject
    // first or it would read as an object with no keys.
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

}  // namespace

json ParseObject(std::string_view text, std::string_view what) {
    json document = json::parse(text);
    RequireObject(document, what);
    return document;
}

void RequireObject(const json& value, std::string_view what) {
    if (!value.is_object()) {
        WrongType(what, "an object", value);
    }
}

void ReadText(const json& object, const char* key, std::string& field) {
    if (const json* value = Find(object, key)) {
        // An explicit JSON null counts as present, so it throws instead of leaving the field as it
        // is.
        if (!value->is_string()) {
            WrongType(key, "a string", *value);
        }
        field = value->get<std::string>();
    }
}

void ReadNumber(const json& object, const char* key, float& field) {
    if (const json* value = Find(object, key)) {
        if (!value->is_number()) {
            WrongType(key, "a number", *value);
        }
        field = value->get<float>();
    }
}

const json* FindArray(const json& object, const char* key) {
    const json* value = Find(object, key);
    if (value != nullptr && !value->is_array()) {
        WrongType(key, "an array", *value);
    }
    // The pointer leads into `object` and is usable only while that document lives unchanged.
    return value;
}

}  // namespace kiv::AdMediator::json_fields
