#pragma once

#include <iosfwd>

namespace vorra::state {

// The vorra-state command line: show, check and rewrite a saved game given as Base64 text in a
// file, on standard input, or under the "state" key of the preferences store. Input larger than
// a preferences file may be (PreferencesStore::kMaxFileSize) is refused after reading one byte
// past that bound. Answers the exit status: 0 done, 1 the input is not a readable game state
// (one line on err), 2 a usage error (the reason and the help on err).
int RunStateTool(int argc, const char* const argv[], std::istream& in, std::ostream& out,
                 std::ostream& err);

}  // namespace vorra::state
