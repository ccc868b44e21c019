#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/services/remote_config/remote_config_document.h"

namespace vorra::services {

// The last fetched remote configuration, kept on disk so that its values outlast the process
// and a fresh enough one spares the next fetch: {"fetchedAt": <seconds since 1970>,
// "values": {...}}.
struct RemoteConfigCache {
    RemoteConfigValues values;
    std::chrono::system_clock::time_point fetchedAt;
};

// The cache in `file`. Nothing and an empty `error` when there is no file; nothing and the
// reason when it cannot be read or is not one (larger than twice MAX_REMOTE_CONFIG_BYTES, not
// of the form above, a value that is not a text).
std::optional<RemoteConfigCache> ReadRemoteConfigCache(const std::filesystem::path& file,
                                                       std::string& error);

// Replaces the file atomically (see WriteFileAtomically). Throws std::runtime_error with the
// reason; the old file is untouched then.
void WriteRemoteConfigCache(const std::filesystem::path& file, const RemoteConfigCache& cache);

}  // namespace vorra::services
