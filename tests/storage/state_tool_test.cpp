#include "tools/vorra-state/state_tool.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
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

TEST(StateTool, UsageErrorsExitWithTwoAndTheHelpWithZero) {
    using Args = std::vector<std::string>;
    for (const Args& args : {Args{}, Args{"frobnicate"}, Args{"show", "--prefs", Fixture("empty")},
                             Args{"--bogus"}, Args{"check", "--bogus"}, Args{"check", "a", "b"},
                             Args{"show", "--data-dir"}, Args{"check", "--prefs", "--data-dir"}}) {
        std::string joined;
        for (const std::string& arg : args) {
            joined += arg + " ";
        }
        SCOPED_TRACE(joined);
        const ToolRun run = Tool(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_EQ(run.err.rfind("vorra-state: ", 0), 0u) << run.err;
    }
    EXPECT_EQ(Tool({"check", "/nonexistent/save.b64"}).status, 1);
    for (const Args& args : {Args{"--help"}, Args{"show", "--help"}}) {
        const ToolRun help = Tool(args);
        EXPECT_EQ(help.status, 0);
        EXPECT_NE(help.out.find("Usage: vorra-state"), std::string::npos) << help.out;
        EXPECT_TRUE(help.err.empty()) << help.err;
    }
}

// An endless stream of Base64 letters that counts what was taken from it.
class EndlessText : public std::streambuf {
  public:
    EndlessText() { setg(chunk_.data(), chunk_.data(), chunk_.data() + chunk_.size()); }
    uintmax_t Taken() const {
        return refills_ * chunk_.size() + static_cast<uintmax_t>(gptr() - eback());
    }

  protected:
    int_type underflow() override {
        refills_++;
        setg(chunk_.data(), chunk_.data(), chunk_.data() + chunk_.size());
        return traits_type::to_int_type(chunk_[0]);
    }

  private:
    std::array<char, 4096> chunk_ = [] {
        std::array<char, 4096> chunk;
        chunk.fill('A');
        return chunk;
    }();
    uintmax_t refills_ = 0;
};

// The tool holds no more of an input than the preferences store would of its file: larger
// input is refused with one line, after reading one byte past the bound at most.
TEST(StateTool, InputBeyondThePreferencesFileLimitIsRefusedWithoutReadingItAll) {
    constexpr uintmax_t limit = vorra::PreferencesStore::kMaxFileSize;
    const auto refusedForSize = [](const ToolRun& run) {
        return run.status == 1 && std::count(run.err.begin(), run.err.end(), '\n') == 1 &&
               run.err.find("more than " + std::to_string(limit) + " bytes") != std::string::npos;
    };

    EndlessText endless;
    std::istream in(&endless);
    std::ostringstream out;
    std::ostringstream err;
    const char* const argv[] = {"vorra-state", "check", "-"};
    const int status = vorra::state::RunStateTool(3, argv, in, out, err);
    EXPECT_TRUE(refusedForSize({status, out.str(), err.str()})) << err.str();
    EXPECT_EQ(endless.Taken(), limit + 1);

    // A file is refused by its size alone (this one has no data to read), a device by what it
    // gives.
    vorra::test::TempFolder folder;
    const std::filesystem::path large = folder.Path() / "large.b64";
    std::ofstream(large).put('A');
    std::filesystem::resize_file(large, limit + 1);
    const ToolRun file = Tool({"check", large.string()});
    EXPECT_TRUE(refusedForSize(file)) << file.err;
    if (std::filesystem::exists("/dev/zero")) {
        const ToolRun device = Tool({"check", "/dev/zero"});
        EXPECT_TRUE(refusedForSize(device)) << device.err;
    }

    // At the bound itself the text is read, and refused for what it is.
    std::filesystem::resize_file(large, limit);
    const ToolRun atLimit = Tool({"check", large.string()});
    EXPECT_EQ(atLimit.status, 1);
    EXPECT_FALSE(refusedForSize(atLimit)) << atLimit.err;
}

}  // namespace
