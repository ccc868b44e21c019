#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vorra::services {

// Text values under keys, as a remote configuration document holds them.
using RemoteConfigValues = std::map<std::string, std::string>;

// The largest document taken: the web layer's reply limit. The values the game reads are a few
// short JSON texts.
inline constexpr std::size_t MAX_REMOTE_CONFIG_BYTES = 256 * 1024;

// The values of a remote configuration document: a JSON object of at most
// MAX_REMOTE_CONFIG_BYTES whose values are all texts ({"key": "text", ...}). Anything else (not
// JSON, an array, a value that is a number, an object or null, a larger text) gives nothing and
// the reason in `error`.
std::optional<RemoteConfigValues> ParseRemoteConfig(std::string_view document, std::string& error);

}  // namespace vorra::services
