// The joker store end to end: the built game, headless, buys the pack of 30 jokers from the built
// reference services on a free loopback port through the joker button, the pack panel and the
// store's sheet; started again, it shows the 30 jokers, and the services owe it nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "tests/app/run_vorra.h"
#include "tests/prefs/temp_folder.h"
#include "tests/support/missing_prerequisite.h"
#include "tests/support/services_process.h"

namespace {

namespace fs = std::filesystem;
using vorra::testing::Outcome;
using vorra::testing::RunVorra;

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(StoreEndToEnd, APackBoughtInTheSandboxStoreIsThereAfterARestart) {
#ifndef VORRA_SERVICES_EXECUTABLE
    VORRA_MISSING_PREREQUISITE("vorra-services is not built");
#else
    vorra::test::TempFolder folder;
    vorra::test::ServicesProcess services(
        VORRA_SERVICES_EXECUTABLE,
        {"--listen", "127.0.0.1:0", "--db", (folder.Path() / "services.db").string()},
        (folder.Path() / "services.log").string());
    const std::optional<std::string> address = services.WaitUntilListening();
    ASSERT_TRUE(address) << ReadAll(folder.Path() / "services.log");

    const fs::path data = folder.Path() / "data";
    fs::create_directories(data);
    // The notice answered, no hints, two players.
    std::ofstream(data / "preferences.json")
        << R"({"float": {"speed": 1}, "int": {"kiv.user_consent": 1, "tutorial_enabled": 0,)"
        << R"( "players": 2}, "text": {}})";

    // The virtual clock runs far ahead of the network: long waits in game time give the
    // services' answers real time to arrive.
    const Outcome bought = RunVorra({"--headless", "--data-dir", data.string(), "--services",
                                     *address, "--scene", "game-config", "--script", "-"},
                                    "expect-scene game-config\n"
                                    "wait 1\n"
                                    "tap Play\n"
                                    "expect-scene game-scene-v2\n"
                                    "wait 600\n"
                                    "expect-text JokerButton Joker (0)\n"
                                    "tap JokerButton\n"
                                    "wait 1\n"
                                    "expect-visible JokerCanvas/JokerDialog\n"
                                    "tap JokerCanvas/JokerDialog/Column/Packs/Pack2/Buy/jokers_30\n"
                                    "wait 1\n"
                                    "expect-visible StoreSheet\n"
                                    "tap StoreSheet/Buy\n"
                                    "wait 600\n"
                                    "expect-text JokerButton Joker (30)\n"
                                    "quit\n");
    ASSERT_EQ(bought.exitCode, 0) << bought.err << ReadAll(data / "vorra.log");

    const Outcome again = RunVorra(
        {"--headless", "--data-dir", data.string(), "--services", *address, "--script", "-"},
        "expect-scene main-menu\n"
        "wait 1\n"
        "tap ResumeGame\n"
        "expect-scene game-scene-v2\n"
        "wait 600\n"
        "expect-text JokerButton Joker (30)\n"
        "quit\n");
    ASSERT_EQ(again.exitCode, 0) << again.err << ReadAll(data / "vorra.log");
    const std::string log = ReadAll(data / "vorra.log");
    EXPECT_NE(log.find("Purchase successful: jokers_30"), std::string::npos);
    // Confirmed in the first run: the second one was owed nothing.
    EXPECT_EQ(log.find("delivering an earlier purchase"), std::string::npos);
#endif
}

}  // namespace
