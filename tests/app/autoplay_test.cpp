#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/run_vorra.h"
#include "tests/support/missing_prerequisite.h"
#include "tests/support/services_process.h"

namespace {

namespace fs = std::filesystem;
using vorra::testing::Outcome;
using vorra::testing::RunVorra;

#ifdef VORRA_SANITIZED_BUILD
// The sanitizers run the same code many times slower: one game of the marked cases.
constexpr bool SANITIZED = true;
constexpr int GAMES_PER_CASE = 1;
#else
constexpr bool SANITIZED = false;
constexpr int GAMES_PER_CASE = 2;
#endif

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The lines of a run that describe its games, with the self-play tool's step counts left out
// (the table knows no steps): "state g= round= b64=", "game g= winner= rounds= points=" and
// "STALLED g= turns=".
std::vector<std::string> GameLines(const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("state ", 0) == 0) {
            lines.push_back(line);
        } else if (line.rfind("game ", 0) == 0 || line.rfind("STALLED ", 0) == 0) {
            std::string kept;
            std::istringstream fields(line);
            std::string field;
            while (fields >> field) {
                if (field.rfind("steps=", 0) != 0) {
                    kept += kept.empty() ? "" : " ";
                    kept += field;
                }
            }
            lines.push_back(kept);
        }
    }
    return lines;
}

// Runs the self-play tool with these arguments and collects its standard output.
Outcome RunSim(const std::vector<std::string>& arguments) {
    std::string command = VORRA_SIM_EXECUTABLE;
    for (const std::string& argument : arguments) {
        command += " '" + argument + "'";
    }
    Outcome outcome;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return outcome;
    }
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        outcome.out.append(buffer, n);
    }
    const int status = ::pclose(pipe);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

// The games of an autoplay run are those of the self-play tool playing seat 0 with the same
// policy and settings in the model alone, line for line.
void ExpectTheToolsGames(const std::vector<std::string>& settings, const std::string& played) {
    std::vector<std::string> sim = {"--local-seat0"};
    sim.insert(sim.end(), settings.begin(), settings.end());
    const Outcome simulation = RunSim(sim);
    ASSERT_EQ(simulation.exitCode, 0);
    const std::string& simulated = simulation.out;
    const std::vector<std::string> expected = GameLines(simulated);
    const std::vector<std::string> actual = GameLines(played);
    int gameLines = 0;
    for (const std::string& line : expected) {
        gameLines += line.rfind("game ", 0) == 0 ? 1 : 0;
    }
    ASSERT_EQ(gameLines, GAMES_PER_CASE) << simulated;
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        // A saved state is kilobytes of Base64: say where it differs, not all of it.
        const auto differs = std::mismatch(expected[i].begin(), expected[i].end(),
                                           actual[i].begin(), actual[i].end())
                                 .first;
        EXPECT_TRUE(actual[i] == expected[i])
            << "line " << i << " (" << expected[i].substr(0, 24) << "...) differs from "
            << "character " << (differs - expected[i].begin());
    }
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class Autoplay : public ::testing::Test {
  protected:
    Autoplay()
        : folder_(fs::temp_directory_path() /
                  ("vorra-autoplay-test-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        fs::create_directories(folder_);
    }
    ~Autoplay() override { fs::remove_all(folder_); }

    fs::path folder_;
};

// The whole app, seat 0 played through the table by taps and drags, gives game for game the
// same games as the self-play tool playing seat 0 with the same policy in the model alone:
// the same winners, rounds and points, and the same saved states after every game or round.
TEST_F(Autoplay, PlaysTheSameGamesAsTheSelfPlayTool) {
    struct Case {
        int seed;
        int players;
        bool randomPhases;
        bool quick;
        int difficulty;
        const char* dump;
        int maxTurns;
        bool sanitized;  // also played under the sanitizers
        bool portrait = false;
        bool keys = false;  // seat 0 played by key presses instead of gestures
    };
    // The last cases give their games up at a turn limit, mid-round.
    const std::vector<Case> cases = {
        {11, 4, false, false, 0, "games", 20000, false},
        {23, 2, false, false, 0, "rounds", 20000, true},
        {37, 3, true, false, 40, "games", 20000, true},
        {41, 4, false, true, 100, "rounds", 20000, false},
        {59, 2, true, true, 70, "games", 20000, true},
        {61, 3, false, false, 15, "rounds", 20000, false},
        {73, 4, true, false, 100, "games", 20000, false},
        {8, 3, false, true, 20, "rounds", 45, true},
        {97, 4, true, false, 0, "games", 61, false},
        // A tall window lays the table out anew: the same games.
        {13, 4, false, false, 0, "games", 20000, false, true},
        {29, 3, true, true, 50, "rounds", 20000, true, true},
        // By keyboard alone: the same games again.
        {43, 4, false, false, 30, "rounds", 20000, true, false, true},
        {67, 3, true, true, 0, "games", 20000, false, true, true},
    };
    for (const Case& c : cases) {
        if (SANITIZED && !c.sanitized) {
            continue;
        }
        std::vector<std::string> settings = {"--seed",       std::to_string(c.seed),
                                             "--games",      std::to_string(GAMES_PER_CASE),
                                             "--players",    std::to_string(c.players),
                                             "--difficulty", std::to_string(c.difficulty),
                                             "--dump",       c.dump,
                                             "--max-turns",  std::to_string(c.maxTurns)};
        if (c.randomPhases) {
            settings.emplace_back("--random-phases");
        }
        if (c.quick) {
            settings.emplace_back("--quick");
        }
        std::ostringstream trace;
        for (const std::string& s : settings) {
            trace << s << ' ';
        }
        if (c.portrait) {
            trace << "(720x1280)";
        }
        if (c.keys) {
            trace << "(keys)";
        }
        SCOPED_TRACE(trace.str());

        std::vector<std::string> autoplay = {
            "--headless", "--autoplay", "--data-dir",
            (folder_ / ("seed" + std::to_string(c.seed))).string()};
        autoplay.insert(autoplay.end(), settings.begin(), settings.end());
        if (c.portrait) {
            autoplay.insert(autoplay.end(), {"--size", "720x1280"});
        }
        if (c.keys) {
            autoplay.insert(autoplay.end(), {"--input", "keys"});
        }
        const Outcome played = RunVorra(autoplay);
        ASSERT_EQ(played.exitCode, 0) << played.err;

        ExpectTheToolsGames(settings, played.out);
    }
}

// With the game's services running, the ad mediation shows an interstitial at the end of the
// rounds it has one ready for; autoplay closes each as a player would (its close button, or the
// back key when playing by keys), and the games stay those of the model alone.
TEST_F(Autoplay, ClosesTheInterstitialsOfRunningServicesAndPlaysTheSameGames) {
#ifndef VORRA_SERVICES_EXECUTABLE
    VORRA_MISSING_PREREQUISITE("vorra-services is not built");
#else
    vorra::test::ServicesProcess services(
        VORRA_SERVICES_EXECUTABLE,
        {"--listen", "127.0.0.1:0", "--db", (folder_ / "ranks.db").string()},
        (folder_ / "services.log").string());
    const std::optional<std::string> address = services.WaitUntilListening();
    ASSERT_TRUE(address) << ReadAll(folder_ / "services.log");
    const std::vector<std::string> settings = {
        "--seed",    "5", "--games", std::to_string(GAMES_PER_CASE),
        "--players", "2", "--dump",  "rounds"};
    for (const bool keys : {false, true}) {
        SCOPED_TRACE(keys ? "by keys" : "by pointer");
        const fs::path data = folder_ / (keys ? "keys" : "pointer");
        std::vector<std::string> autoplay = {"--headless",  "--autoplay", "--data-dir",
                                             data.string(), "--services", *address};
        autoplay.insert(autoplay.end(), settings.begin(), settings.end());
        if (keys) {
            autoplay.insert(autoplay.end(), {"--input", "keys"});
        }
        const Outcome played = RunVorra(autoplay);
        ASSERT_EQ(played.exitCode, 0) << played.err;
        ExpectTheToolsGames(settings, played.out);

        const std::string log = ReadAll(data / "vorra.log");
        const size_t shown = Count(log, ": show interstitial");
        EXPECT_GE(shown, 1U) << log;
        EXPECT_EQ(Count(log, "AdMob ad closed: "), shown) << log;
    }
#endif
}

// A data folder whose first start lies long ago brings the rating prompt up on the menu;
// autoplay puts it off ("later"), as a player would, and plays the same games.
TEST_F(Autoplay, PutsOffTheRatingPromptAndPlaysTheSameGames) {
    const std::vector<std::string> settings = {
        "--seed", "3", "--games", std::to_string(GAMES_PER_CASE), "--players", "2"};
    const fs::path data = folder_ / "rating";
    std::vector<std::string> autoplay = {"--headless", "--autoplay", "--data-dir", data.string()};
    autoplay.insert(autoplay.end(), settings.begin(), settings.end());
    ASSERT_EQ(RunVorra(autoplay).exitCode, 0);

    // The first start moved back to the year 1902.
    std::string prefs = ReadAll(data / "preferences.json");
    const std::string key = "firstRun\": \"";
    const size_t at = prefs.find(key);
    ASSERT_NE(at, std::string::npos) << prefs;
    const size_t digits = at + key.size();
    prefs.replace(digits, prefs.find('"', digits) - digits, "600000000000000000");
    std::ofstream(data / "preferences.json", std::ios::trunc) << prefs;

    const Outcome played = RunVorra(autoplay);
    ASSERT_EQ(played.exitCode, 0) << played.err;
    ExpectTheToolsGames(settings, played.out);
    prefs = ReadAll(data / "preferences.json");
    EXPECT_NE(prefs.find("kiv.app.Reminder.lastShowTime"), std::string::npos) << prefs;
    EXPECT_NE(prefs.find("\"rating_prompt.remind_later\": 1"), std::string::npos) << prefs;
}

// Without --data-dir autoplay plays in a fresh folder of its own, says which, and leaves the
// player's data folder alone.
TEST_F(Autoplay, LeavesThePlayersDataAlone) {
    const fs::path home = folder_ / "home";
    const fs::path tmp = folder_ / "tmp";
    fs::create_directories(home);
    fs::create_directories(tmp);
    const std::string oldHome = getenv("HOME") != nullptr ? getenv("HOME") : "";
    const std::string oldTmp = getenv("TMPDIR") != nullptr ? getenv("TMPDIR") : "";
    setenv("HOME", home.c_str(), 1);
    setenv("TMPDIR", tmp.c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    const Outcome played = RunVorra({"--headless", "--autoplay", "--seed", "5", "--players", "2"});
    setenv("HOME", oldHome.c_str(), 1);
    if (oldTmp.empty()) {
        unsetenv("TMPDIR");
    } else {
        setenv("TMPDIR", oldTmp.c_str(), 1);
    }

    ASSERT_EQ(played.exitCode, 0) << played.err;
    EXPECT_TRUE(Contains(played.out, "game g=0 winner=")) << played.out;
    EXPECT_TRUE(Contains(played.err, (tmp / "vorra-autoplay-").string())) << played.err;
    EXPECT_FALSE(fs::exists(home / ".local")) << "the player's data folder was touched";
    EXPECT_TRUE(fs::is_empty(tmp)) << "the autoplay folder was left behind";
}

TEST_F(Autoplay, RefusesOptionsThatDoNotFit) {
    struct Case {
        std::vector<std::string> arguments;
        const char* says;
    };
    const std::vector<Case> cases = {
        {{"--games", "2"}, "--autoplay"},
        {{"--autoplay", "--players", "5"}, "--players"},
        {{"--autoplay", "--players", "1"}, "--players"},
        {{"--autoplay", "--difficulty", "101"}, "--difficulty"},
        {{"--autoplay", "--games", "0"}, "--games"},
        {{"--autoplay", "--dump", "steps"}, "--dump"},
        {{"--autoplay", "--max-turns", "0"}, "--max-turns"},
        {{"--autoplay", "--scene", "main-menu"}, "--scene"},
        {{"--autoplay", "--frames", "3"}, "--frames"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"--headless", "--data-dir", folder_.string()};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        SCOPED_TRACE(c.arguments.back());
        const Outcome outcome = RunVorra(arguments);
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_TRUE(Contains(outcome.err, c.says)) << outcome.err;
        EXPECT_TRUE(outcome.out.empty() || !Contains(outcome.out, "game g="));
    }
}

}  // namespace
