#pragma once

#include <iosfwd>

namespace vorra::sim {

// Exit status of a command line that cannot be run as given.
inline constexpr int EXIT_USAGE = 2;

// The vorra-sim command line: parses the options and runs the self-play (see Run). Answers
// Run's exit status, 0 after printing the help, or EXIT_USAGE with the reason and the help on
// err for a usage error.
int RunSimTool(int argc, const char* const argv[], std::ostream& out, std::ostream& err);

}  // namespace vorra::sim
