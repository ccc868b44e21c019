// Entry point of the game. Until the window exists it only reports its version.
#include <CLI/CLI.hpp>

#include <iostream>

#include "platform/core/device.h"

int main(int argc, char** argv) {
    CLI::App app{"Vorra: a card game of sets and runs played in ten phases"};
    bool version = false;
    app.add_flag("--version", version, "Print the version and exit");
    CLI11_PARSE(app, argc, argv);
    std::cout << "Vorra " << vorra::Device::AppVersion() << "\n";
    return 0;
}
