// vorra-sim: deterministic self-play of the computer players, for checking the rules and
// measuring them. See RunSimTool() and Run() for the command line and the output.
#include <iostream>

#include "platform/core/log.h"
#include "tools/vorra-sim/command_line.h"

int main(int argc, char** argv) {
    // "Tune card" and the like would drown the output.
    vorra::Log::SetConsoleEnabled(false);
    std::ios::sync_with_stdio(false);
    return vorra::sim::RunSimTool(argc, argv, std::cout, std::cerr);
}
