#include <iostream>

#include "platform/core/log.h"
#include "tools/vorra-state/state_tool.h"

int main(int argc, char** argv) {
    // The tool answers on its own output; log lines of the libraries would only interleave.
    vorra::Log::SetConsoleEnabled(false);
    return vorra::state::RunStateTool(argc, argv, std::cin, std::cout, std::cerr);
}
