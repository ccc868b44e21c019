#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vorra::services {

inline constexpr size_t MAX_SERVICE_ADDRESS_LENGTH = 2048;

// An address checked as the base of a service: the base when it is one, else why it is not.
struct ServiceAddressCheck {
    std::optional<std::string> normal;
    std::string problem;  // a few words for a message, empty when `normal` is set
};

// Checks the address as the base of a service: an absolute http or https address written with
// "//" and a host of plain ASCII (an international name in its "xn--" form), without
// credentials, a query or a fragment, at most MAX_SERVICE_ADDRESS_LENGTH bytes. Scheme and host
// come back in lower case; a trailing "/" is dropped, so that service paths join it with one.
ServiceAddressCheck CheckServiceAddress(std::string_view url);

// The same check, always through the network library's parser. CheckServiceAddress takes an
// address that is plainly in its normal form already (http or https, a lower-case host name or
// a dotted quad, a port, nothing else, as the built-in address and every stored one are) as it
// is, without loading the library: the game checks its address before its first frame.
ServiceAddressCheck ParseServiceAddress(std::string_view url);

// The address as the base of a service, or nothing when it is not one (see CheckServiceAddress).
std::optional<std::string> NormalizeServiceAddress(std::string_view url);

}  // namespace vorra::services
