#include "tools/vorra-state/state_tool.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "model/stored_game.h"
#include "platform/dotnet/base64.h"
#include "platform/engine/prefs/preferences_store.h"
#include "tests/prefs/temp_folder.h"
#include "tests/support/fixtures.h"

namespace {

using nlohmann::json;

struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

ToolRun Tool(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), "vorra-state");
    std::vector<const char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    const int status =
        vorra::state::RunStateTool(static_cast<int>(argv.size()), argv.data(), in, out, err);
    return {status, out.str(), err.str()};
}

std::string Fixture(const std::string& name) {
    return vorra::test::FixturePath("saves/" + name + ".b64");
}

TEST(StateTool, ShowPrintsTheDumpOfEveryReadableFixture) {
    for (const char* name : {"empty", "classic-4p", "shared-card", "list-capacity"}) {
        SCOPED_TRACE(name);
        const ToolRun run = Tool({"show", Fixture(name)});
        ASSERT_EQ(run.status, 0) << run.err;
        const json expected = vorra::test::ReadFixtureJson(std::string("saves/") + name + ".json");
        EXPECT_EQ(json::parse(run.out), expected.at("GameState"));
    }
}

TEST(StateTool, CheckAnswersWithItsExitStatusAndOneLine) {
    struct Case {
        const char* fixture;
        int status;
    };
    for (const Case c : {Case{"classic-4p", 0}, Case{"random-phases-2p", 0},
                         Case{"not-a-gamestate", 1}, Case{"truncated", 1}, Case{"not-base64", 1}}) {
        SCOPED_TRACE(c.fixture);
        const ToolRun run = Tool({"check", Fixture(c.fixture)});
        EXPECT_EQ(run.status, c.status);
        const std::string& line = c.status == 0 ? run.out : run.err;
        EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
        EXPECT_EQ(line.rfind(c.status == 0 ? "OK: " : "ERROR: ", 0), 0u) << line;
    }
}

TEST(StateTool, ReadsStandardInputWithATrailingLineBreak) {
    const std::string text = vorra::test::ReadFixtureText("saves/classic-4p.b64") + "\n";
    EXPECT_EQ(Tool({"check", "-"}, text).status, 0);
    EXPECT_EQ(Tool({"check"}, text).status, 0);
}

TEST(StateTool, RewriteWritesOurStoredFormOfTheSameGame) {
    const ToolRun rewritten = Tool({"rewrite", Fixture("classic-4p-other-library")});
    ASSERT_EQ(rewritten.status, 0) << rewritten.err;
    const ToolRun shown = Tool({"show", "-"}, rewritten.out);
    ASSERT_EQ(shown.status, 0) << shown.err;
    const json expected = vorra::test::ReadFixtureJson("saves/classic-4p.json");
    EXPECT_EQ(json::parse(shown.out), expected.at("GameState"));
    const std::vector<uint8_t> bytes =
        System::Convert::FromBase64String(rewritten.out.substr(0, rewritten.out.size() - 1));
    EXPECT_EQ(Marlix::WriteStoredGame(*Marlix::ReadStoredGame(bytes)), bytes);
}

TEST(StateTool, ReadsTheStateKeyOfThePreferencesStore) {
    vorra::test::TempFolder folder;
    const std::string dataDir = folder.Path().string();
    EXPECT_EQ(Tool({"check", "--prefs", "--data-dir", dataDir}).status, 1);
    vorra::PreferencesStore store(folder.Path() / "preferences.json");
    store.SetString("state", vorra::test::ReadFixtureText("saves/shared-card.b64"));
    store.Save();
    const ToolRun run = Tool({"show", "--prefs", "--data-dir", dataDir});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(json::parse(run.out),
              vorra::test::ReadFixtureJson("saves/shared-card.json").at("GameState"));
}

TEST(StateTool, UsageErrorsExitWithTwo) {
    EXPECT_EQ(Tool({}).status, 2);
    EXPECT_EQ(Tool({"frobnicate"}).status, 2);
    EXPECT_EQ(Tool({"show", "--prefs", Fixture("empty")}).status, 2);
    EXPECT_EQ(Tool({"check", "/nonexistent/save.b64"}).status, 1);
}

}  // namespace
