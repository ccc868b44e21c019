/*
 * Runs the game as a separate process and checks its command line from outside, by exit code,
 * standard output, standard error and the log left in the data folder. Exit code 0 stands for a
 * clean end, 2 for arguments or a script refused before anything runs, and 3 for a script command
 * that fails while the game is running. The fixture gives a test its own folder, and most runs
 * pass through its helper that points the game there and fixes the language. Scripts reach the
 * game either as a file in that folder or through standard input.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/run_vorra.h"

namespace {

namespace fs = std::filesystem;
using vorra::testing::Outcome;
using vorra::testing::RunVorra;

// Matches only while the game runs in Russian, so tests that compare with it must build their
// arguments through With().
const std::string GREETING = "Десять фаз: наборы и ряды";

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A file that cannot be opened reads as an empty string, so a missing log fails the Contains()
// checks instead of throwing.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each test gets a data folder of its own, removed afterwards.
class CommandLine : public ::testing::Test {
  protected:
    // The process id keeps test programs running side by side apart, and the test name does the
    // same for tests within one process.
    CommandLine()
        : folder_(fs::temp_directory_path() /
                  ("vorra-cli-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        fs::create_directories(folder_);
    }
    ~CommandLine() override { fs::remove_all(folder_); }

    // Takes the arguments by value, so the caller's list stays as it was, and puts the shared
    // options in front of them.
    std::vector<std::string> With(std::vector<std::string> arguments) const {
        // In Russian, so that the menu's line under the title is Cyrillic.
        arguments.insert(arguments.begin(), {"--data-dir", folder_.string(), "--lang", "ru"});
        return arguments;
    }
    fs::path WriteScript(const std::string& text) const {
        const fs::path path = folder_ / "test.script";
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the game is started with the path.
        std::ofstream(path) << text;
        return path;
    }

    fs::path folder_;
};

TEST_F(CommandLine, EveryUsageErrorExitsWithTwo) {
    struct Case {
        std::vector<std::string> arguments;
        const char* says;
    };
    // Some values are well formed and still refused: 1e-40 is above zero but below the smallest
    // normal float (about 1.18e-38), 99999999999 does not fit in 32 bits, and 12x5 has the right
    // shape but gets the same message as a malformed size.
    const std::vector<Case> cases = {
        {{"--speed", "nan"}, "--speed"},
        {{"--speed", "inf"}, "--speed"},
        {{"--speed", "-0.5"}, "--speed"},
        {{"--speed", "0"}, "--speed"},
        {{"--speed", "1e-40"}, "--speed"},
        {{"--speed", "101"}, "--speed"},
        {{"--speed", "fast"}, "--speed"},
        {{"--frames", "0"}, "--frames"},
        {{"--frames", "many"}, "--frames"},
        {{"--no-such-option"}, "--no-such-option"},
        {{"stray"}, "stray"},
        {{"--lang"}, "--lang"},
        {{"--lang", "xx"}, "unknown language xx; the game's languages are: de en fr ru"},
        {{"--platform", "amiga"}, "unknown platform amiga"},
        {{"--screenshot", "shot.png"}, "--frames"},
        {{"--headless", "--screenshot", "shot.png", "--frames", "2"}, "needs the window"},
        {{"--script", "-", "--frames", "2"}, "--script"},
        {{"--seed", "seven"}, "--seed"},
        {{"--seed", "99999999999"}, "--seed"},
        {{"--scene", "no-such-screen"},
         "unknown scene no-such-screen; the scenes are: PlayerStatistics game-config "
         "game-scene-v2 game-summary main-menu"},
        {{"--script", "/no/such/script"}, "cannot read the script /no/such/script"},
        {{"--data-dir", ""}, "--data-dir needs a folder"},
        {{"--size", "1280"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "12x5"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "720x1280x3"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "9000x720"}, "--size needs WIDTHxHEIGHT"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& argument : c.arguments) {
            line += argument + " ";
        }
        SCOPED_TRACE(line);
        const Outcome outcome = RunVorra(c.arguments);
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_TRUE(Contains(outcome.err, c.says)) << outcome.err;
    }
}

TEST_F(CommandLine, TheLanguagesAnUnknownOneListsHaveTextsOfTheirOwn) {
    const std::string listed = "the game's languages are:";
    const Outcome unknown = RunVorra({"--lang", "xx"});
    const size_t at = unknown.err.find(listed);
    ASSERT_NE(at, std::string::npos) << unknown.err;
    // The codes are split at white space up to the end of the error output, so anything printed
    // after the list would be counted as a language too.
    std::istringstream codes(unknown.err.substr(at + listed.size()));
    // Passes the data folder by hand because With() would add --lang ru as well.
    const auto greeting = [this](const std::string& language) {
        const Outcome outcome = RunVorra(
            {"--data-dir", folder_.string(), "--lang", language, "--headless", "--script", "-"},
            "print Greeting\n");
        // ASSERT_EQ cannot be used here: it returns without a value, and this lambda returns a
        // string.
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
        return outcome.out;
    };
    std::set<std::string> greetings;
    int count = 0;
    for (std::string code; codes >> code; ++count) {
        SCOPED_TRACE(code);
        greetings.insert(greeting(code));
    }
    EXPECT_EQ(count, 4);
    // A listed language that fell back to another's text would add nothing to the set: four codes
    // with one fallback give a size of 3.
    EXPECT_EQ(greetings.size(), 4u);
    // A language the game knows but has no texts for reads English.
    EXPECT_EQ(greeting("it"), greeting("en"));
}

TEST_F(CommandLine, HelpAndVersionSucceed) {
    const Outcome help = RunVorra({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* option : {"--script", "--scene", "--seed", "--speed", "--headless"}) {
        EXPECT_TRUE(Contains(help.out, option)) << option;
    }
    const Outcome version = RunVorra({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.starts_with("Vorra ")) << version.out;
}

TEST_F(CommandLine, AHeadlessScriptReadsTheMainMenu) {
    const fs::path script = WriteScript(
        "# the main menu\n"
        "expect-scene main-menu\n"
        "expect-text Title Vorra\n"
        "print Title\n"
        "expect-text Greeting " +
        GREETING +
        "\n"
        "wait 0.5\n"
        "print Greeting\n");
    const Outcome outcome = RunVorra(
        With({"--headless", "--scene", "main-menu", "--seed", "42", "--script", script.string()}));
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    // The whole output is compared, which also shows that the comment line, the expectations and
    // the wait print nothing.
    EXPECT_EQ(outcome.out, "Vorra\n" + GREETING + "\n");
    // The game quit cleanly and closed its log.
    EXPECT_TRUE(Contains(ReadFile(folder_ / "vorra.log"), "Vorra stopped"));
}

TEST_F(CommandLine, AScriptFromStandardInput) {
    const Outcome outcome =
        RunVorra(With({"--headless", "--script", "-"}), "print Greeting\nframes 2\nprint Title\n");
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(outcome.out, GREETING + "\nVorra\n");
}

TEST_F(CommandLine, ScriptFailuresNameTheirLine) {
    struct Case {
        const char* script;
        int exitCode;
        const char* says;
        const char* printed;
    };
    const std::vector<Case> cases = {
        {"print Title\nexpect-text Title Vorra!\nprint Title\n", 3,
         "script line 2: Title shows \"Vorra\", expected \"Vorra!\"", "Vorra\n"},
        {"print Title\n\ntap Menu/Play\n", 3, "script line 3: no object Menu/Play", "Vorra\n"},
        {"expect-scene game-config 0.25\n", 3,
         "script line 1: expected the scene game-config within 0.25 s, the active scene is "
         "main-menu",
         ""},
        {"print Title\nwait soon\n", 2, "script line 2: 'soon' is not a number of seconds", ""},
        {"screenshot start.png\n", 3, "script line 1: screenshot needs the window", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const Outcome outcome = RunVorra(With({"--headless", "--script", "-"}), c.script);
        EXPECT_EQ(outcome.exitCode, c.exitCode);
        EXPECT_TRUE(Contains(outcome.err, c.says)) << outcome.err;
        EXPECT_EQ(outcome.out, c.printed);
    }
}

TEST_F(CommandLine, AScriptThatDoesNotParseStartsNothing) {
    const fs::path script = WriteScript("print Title\nframes 3\nprint Title now\nfly away\n");
    const Outcome outcome = RunVorra(With({"--headless", "--script", script.string()}));
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_EQ(outcome.err, "script line 4: unknown command 'fly'\n");
    EXPECT_EQ(outcome.out, "");
    EXPECT_FALSE(fs::exists(folder_ / "vorra.log"));
}

TEST_F(CommandLine, TheBackKeyEndsTheGameAndTheScriptWithSuccess) {
    // The last command would fail with exit code 3 if it were reached, so a result of 0 shows that
    // the rest of the script was dropped.
    const Outcome outcome =
        RunVorra(With({"--headless", "--script", "-"}),
                 "print Title\nkey back\nprint Greeting\nexpect-text Title x\n");
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "Vorra\n");
    EXPECT_TRUE(Contains(ReadFile(folder_ / "vorra.log"), "Vorra stopped"));
}

TEST_F(CommandLine, ATerminationSignalQuitsCleanly) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        // Both signals use the same folder; without this, the "Vorra stopped" left by the SIGTERM
        // run could satisfy the check for SIGINT.
        fs::remove(folder_ / "vorra.log");
        vorra::testing::Started game = vorra::testing::StartVorra(With({"--headless"}));
        // Has to stop the test here, since kill() with 0 or a negative pid signals whole groups of
        // processes, possibly this one too.
        ASSERT_GT(game.pid, 0);
        // Signal once the game runs: its log says so.
        ASSERT_TRUE(game.WaitForError("starting"));
        ASSERT_EQ(kill(game.pid, signal), 0);
        // Waiting first ensures that the game has ended before its log is read.
        EXPECT_EQ(vorra::testing::WaitForVorra(game), 0);
        EXPECT_TRUE(Contains(ReadFile(folder_ / "vorra.log"), "Vorra stopped"));
    }
}

}  // namespace
