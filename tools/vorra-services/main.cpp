// vorra-services: the reference server of the game's world rank and update notices, for hosts
// of the game's services and for the tests. See RunServicesTool() for the command line.
#include <iostream>

#include "tools/vorra-services/command_line.h"

int main(int argc, char** argv) {
    return vorra::services::RunServicesTool(argc, argv, std::cout, std::cerr);
}
