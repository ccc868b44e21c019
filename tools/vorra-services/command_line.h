#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace vorra::services {

// Exit statuses of vorra-services.
inline constexpr int EXIT_CANNOT_START = 1;  // the store cannot be opened, the address is taken
inline constexpr int EXIT_USAGE = 2;

struct ListenAddress {
    std::string host;  // without the brackets of an IPv6 address
    int port = 0;
};

// "HOST:PORT" or "[IPV6]:PORT", PORT from 0 to 65535 (0: any free port); nullopt otherwise.
std::optional<ListenAddress> ParseListenAddress(std::string_view text);

// The vorra-services command line: opens the store, binds, writes "vorra-services listening on
// http://HOST:PORT" (the bound port) as one line on out, and serves until SIGINT or SIGTERM,
// then answers 0. Request lines and problems go to err. Answers 0 after --help,
// EXIT_CANNOT_START with one line on err when it cannot start, EXIT_USAGE with the reason and
// the help on err for a usage error.
int RunServicesTool(int argc, const char* const argv[], std::ostream& out, std::ostream& err);

}  // namespace vorra::services
