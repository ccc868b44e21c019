#include <gtest/gtest.h>

#include <string>

#include "model/stored_game.h"
#include "platform/dotnet/base64.h"
#include "tests/support/fixtures.h"
#include "tools/vorra-state/game_state_dump.h"

namespace {

using nlohmann::json;

std::vector<uint8_t> FixtureBytes(const std::string& name) {
    return System::Convert::FromBase64String(
        vorra::test::ReadFixtureText("saves/" + name + ".b64"));
}

const char* const kReadableFixtures[] = {"empty",       "classic-4p",    "classic-4p-other-library",
                                         "shared-card", "list-capacity", "random-phases-2p"};

TEST(StoredGameFixtures, EveryFixtureReadsBackToItsDump) {
    for (const char* name : kReadableFixtures) {
        SCOPED_TRACE(name);
        const Marlix::GameStatePtr state = Marlix::ReadStoredGame(FixtureBytes(name));
        ASSERT_NE(state, nullptr);
        const json expected = vorra::test::ReadFixtureJson(std::string("saves/") + name + ".json");
        const json actual =
            json::parse(vorra::state::FormatDump(vorra::state::DumpGameState(*state)));
        EXPECT_EQ(actual, expected.at("GameState"));
    }
}

// A stream whose root is null (root id 0) is not an error of the stream; the caller decides.
TEST(StoredGameFixtures, ANullRootReadsAsNoState) {
    const std::vector<uint8_t> nullRoot = {0, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff,
                                           1, 0, 0, 0, 0, 0,    0,    0,    11};
    EXPECT_EQ(Marlix::ReadStoredGame(nullRoot), nullptr);
}

}  // namespace
