#include "platform/engine/prefs/preferences_store.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <ctime>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/core/log.h"
#include "platform/engine/prefs/atomic_file.h"
#include "platform/engine/prefs/data_folder.h"

namespace vorra {
namespace {

using nlohmann::json;

// The file keeps one section per value type, so that one key can hold several types.
constexpr const char* kIntSection = "int";
constexpr const char* kFloatSection = "float";
constexpr const char* kTextSection = "text";

[[noreturn]] void Damaged(const std::string& reason) {
    throw PreferencesError(reason);
}

const json* Section(const json& document, const char* name) {
    const auto found = document.find(name);
    if (found == document.end()) {
        return nullptr;
    }
    if (!found->is_object()) {
        Damaged(std::string("the section \"") + name + "\" is not an object");
    }
    return &*found;
}

PreferencesStore::Entries ParseDocument(const std::string& text) {
    json document;
    try {
        document = json::parse(text);
    } catch (const json::exception& error) {
        Damaged(std::string("not JSON: ") + error.what());
    }
    if (!document.is_object()) {
        Damaged("the top level is not an object");
    }
    PreferencesStore::Entries entries;
    if (const json* ints = Section(document, kIntSection)) {
        for (const auto& [key, value] : ints->items()) {
            if (!value.is_number_integer() || value.get<int64_t>() < INT32_MIN ||
                value.get<int64_t>() > INT32_MAX) {
                Damaged("the integer \"" + key + "\" is not a 32-bit integer");
            }
            entries[key].intValue = static_cast<int32_t>(value.get<int64_t>());
        }
    }
    if (const json* floats = Section(document, kFloatSection)) {
        for (const auto& [key, value] : floats->items()) {
            if (!value.is_number()) {
                Damaged("the float \"" + key + "\" is not a number");
            }
            entries[key].floatValue = static_cast<float>(value.get<double>());
        }
    }
    if (const json* texts = Section(document, kTextSection)) {
        for (const auto& [key, value] : texts->items()) {
            if (!value.is_string()) {
                Damaged("the text \"" + key + "\" is not a string");
            }
            entries[key].textValue = value.get<std::string>();
        }
    }
    return entries;
}

std::string Timestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Moves a damaged file out of the way under a name that does not exist yet.
std::filesystem::path MoveAside(const std::filesystem::path& file) {
    const std::string base = file.string() + ".damaged-" + Timestamp();
    std::filesystem::path aside = base;
    for (int n = 1; std::filesystem::exists(aside); n++) {
        aside = base + "-" + std::to_string(n);
    }
    std::filesystem::rename(file, aside);
    return aside;
}

}  // namespace

PreferencesStore::PreferencesStore(std::filesystem::path file) : file_(std::move(file)) {
    // A save killed before its rename leaves its temporary file behind; after an hour it can
    // belong to no running save.
    const int removed = RemoveStaleTemporaryFiles(file_, std::chrono::hours(1));
    if (removed > 0) {
        Log::Info("Removed " + std::to_string(removed) + " leftover temporary file(s) beside " +
                  file_.string());
    }
    Load();
}

PreferencesStore& PreferencesStore::Shared() {
    static PreferencesStore store(DefaultFile());
    return store;
}

std::filesystem::path PreferencesStore::DefaultFile() {
    return DataFolder() / kFileName;
}

PreferencesStore::Entries PreferencesStore::ReadFile(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        return {};
    }
    if (!std::filesystem::is_regular_file(file, error)) {
        Damaged("it is not a regular file");
    }
    const uintmax_t size = std::filesystem::file_size(file, error);
    if (error) {
        Damaged("cannot read its size: " + error.message());
    }
    if (size > kMaxFileSize) {
        Damaged("it has " + std::to_string(size) + " bytes, more than a preferences file holds");
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) {
        Damaged("cannot read it");
    }
    return ParseDocument(text.str());
}

void PreferencesStore::Load() {
    try {
        entries_ = ReadFile(file_);
    } catch (const PreferencesError& damage) {
        entries_.clear();
        std::error_code ignored;
        if (!std::filesystem::is_regular_file(file_, ignored)) {
            Log::Error("Preferences file " + file_.string() + " cannot be read (" + damage.what() +
                       "); starting empty");
            return;
        }
        try {
            const std::filesystem::path aside = MoveAside(file_);
            Log::Error("Preferences file " + file_.string() + " is damaged (" + damage.what() +
                       "); moved it to " + aside.string() + " and starting empty");
        } catch (const std::exception& error) {
            Log::Error("Preferences file " + file_.string() + " is damaged (" + damage.what() +
                       ") and could not be moved aside (" + error.what() + "); starting empty");
        }
    }
}

const PreferencesStore::Entry* PreferencesStore::Find(std::string_view key) const {
    const auto found = entries_.find(key);
    return found == entries_.end() ? nullptr : &found->second;
}

PreferencesStore::Entry& PreferencesStore::At(std::string_view key) {
    const auto found = entries_.find(key);
    if (found != entries_.end()) {
        return found->second;
    }
    return entries_.emplace(std::string(key), Entry{}).first->second;
}

bool PreferencesStore::HasKey(std::string_view key) const {
    return Find(key) != nullptr;
}

void PreferencesStore::DeleteKey(std::string_view key) {
    const auto found = entries_.find(key);
    if (found != entries_.end()) {
        entries_.erase(found);
    }
}

void PreferencesStore::DeleteAll() {
    entries_.clear();
}

int32_t PreferencesStore::GetInt(std::string_view key, int32_t defaultValue) const {
    const Entry* entry = Find(key);
    return entry != nullptr && entry->intValue ? *entry->intValue : defaultValue;
}

float PreferencesStore::GetFloat(std::string_view key, float defaultValue) const {
    const Entry* entry = Find(key);
    return entry != nullptr && entry->floatValue ? *entry->floatValue : defaultValue;
}

std::string PreferencesStore::GetString(std::string_view key,
                                        const std::string& defaultValue) const {
    const Entry* entry = Find(key);
    return entry != nullptr && entry->textValue ? *entry->textValue : defaultValue;
}

void PreferencesStore::SetInt(std::string_view key, int32_t value) {
    At(key).intValue = value;
}

void PreferencesStore::SetFloat(std::string_view key, float value) {
    At(key).floatValue = value;
}

void PreferencesStore::SetString(std::string_view key, std::string value) {
    At(key).textValue = std::move(value);
}

void PreferencesStore::Save() const {
    json ints = json::object();
    json floats = json::object();
    json texts = json::object();
    for (const auto& [key, entry] : entries_) {
        if (entry.intValue) {
            ints[key] = *entry.intValue;
        }
        if (entry.floatValue) {
            floats[key] = *entry.floatValue;
        }
        if (entry.textValue) {
            texts[key] = *entry.textValue;
        }
    }
    const json document = {{kIntSection, ints}, {kFloatSection, floats}, {kTextSection, texts}};
    try {
        WriteFileAtomically(file_,
                            document.dump(2, ' ', false, json::error_handler_t::replace) + "\n");
    } catch (const std::exception& error) {
        throw PreferencesError(error.what());
    }
}

}  // namespace vorra
