#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vorra::services {

inline constexpr size_t MAX_SERVICE_ADDRESS_LENGTH = 2048;

// The address as the base of a service, or nothing when it is not one: an absolute http or
// https address with a host and without credentials, a query or a fragment, at most
// MAX_SERVICE_ADDRESS_LENGTH bytes. Scheme and host come back in lower case; a trailing "/" is
// dropped, so that service paths join it with one.
std::optional<std::string> NormalizeServiceAddress(std::string_view url);

}  // namespace vorra::services
