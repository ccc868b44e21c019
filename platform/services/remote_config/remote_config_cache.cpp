#include "platform/services/remote_config/remote_config_cache.h"

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/engine/prefs/atomic_file.h"
#include "platform/services/web/json_record.h"

namespace vorra::services {

namespace {

constexpr const char* FETCHED_AT = "fetchedAt";
constexpr const char* VALUES = "values";
// The values written again take no more room than the document they came from (no blanks, no
// longer escapes); the rest is the fetch time. Twice the document's limit leaves room to spare.
constexpr std::size_t MAX_CACHE_BYTES = 2 * MAX_REMOTE_CONFIG_BYTES;
// A fetch time past this (the year 2223) is damage; it also keeps the clock's nanoseconds from
// overflowing.
constexpr std::int64_t MAX_FETCH_SECONDS = 8'000'000'000;

}  // namespace

std::optional<RemoteConfigCache> ReadRemoteConfigCache(const std::filesystem::path& file,
                                                       std::string& error) {
    error.clear();
    std::error_code failure;
    if (!std::filesystem::exists(file, failure)) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "it cannot be opened";
        return std::nullopt;
    }
    // One byte past the limit tells a file that is too large.
    std::string text(MAX_CACHE_BYTES + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) {
        error = "it cannot be read";
        return std::nullopt;
    }
    text.resize(static_cast<std::size_t>(in.gcount()));
    const std::optional<nlohmann::json> record = JsonRecord::Parse(text, error, MAX_CACHE_BYTES);
    if (!record) {
        return std::nullopt;
    }
    const auto fetchedAt = record->find(FETCHED_AT);
    const auto values = record->find(VALUES);
    if (fetchedAt == record->end() || !fetchedAt->is_number_unsigned() ||
        fetchedAt->get<std::uint64_t>() > static_cast<std::uint64_t>(MAX_FETCH_SECONDS) ||
        values == record->end() || !values->is_object()) {
        error = "it has no fetch time and values";
        return std::nullopt;
    }
    RemoteConfigCache cache;
    cache.fetchedAt = std::chrono::system_clock::time_point(
        std::chrono::seconds(static_cast<std::int64_t>(fetchedAt->get<std::uint64_t>())));
    for (const auto& [key, value] : values->items()) {
        if (!value.is_string()) {
            error = "a value is not a text";
            return std::nullopt;
        }
        cache.values.emplace(key, value.get<std::string>());
    }
    return cache;
}

void WriteRemoteConfigCache(const std::filesystem::path& file, const RemoteConfigCache& cache) {
    const nlohmann::json record = {{FETCHED_AT, std::chrono::duration_cast<std::chrono::seconds>(
                                                    cache.fetchedAt.time_since_epoch())
                                                    .count()},
                                   {VALUES, cache.values}};
    std::string text;
    try {
        text = record.dump();
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("cannot write the values: ") + e.what());
    }
    if (text.size() > MAX_CACHE_BYTES) {
        // Never write what the next start would refuse to read.
        throw std::runtime_error("the values would take " + std::to_string(text.size()) +
                                 " bytes, more than the cache holds");
    }
    WriteFileAtomically(file, text + "\n");
}

}  // namespace vorra::services
