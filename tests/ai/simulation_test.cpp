/*
 * Runs the simulator in the same process, writing to string streams, and checks its text output
 * line by line. Most tests turn options into lines, pick values out of them by key and compare
 * those with each other or with the game state decoded from a dump. The dump lines of a game come
 * before its result line, so the loops remember the last state seen and judge it when the result
 * arrives. The tool tests go through the command line instead and look at exit status and both
 * streams.
 */
#include "tools/vorra-sim/simulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "model/saved_game_text.h"
#include "tests/ai/game_result.h"
#include "tools/vorra-sim/command_line.h"

namespace {

using vorra::sim::DumpMode;
using vorra::sim::Options;

// The exit code is checked with a non-fatal expectation because the fatal kind cannot be used in a
// function that returns a value. A wrong code therefore still hands the lines to the caller.
std::vector<std::string> RunLines(const Options& options, int expectedExit = 0) {
    std::ostringstream out;
    EXPECT_EQ(vorra::sim::Run(options, out), expectedExit);
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    // The newline at the end of the output gives no extra empty entry, so the sizes the tests
    // expect are the numbers of printed lines.
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    // Searching backwards from position 0 can match only at the start, so the rest of a long line
    // is not scanned.
    return text.rfind(prefix, 0) == 0;
}

// The value of "key=" in a line of key=value words.
std::string Field(const std::string& line, const std::string& key) {
    const std::string marker = key + "=";
    // The space in front keeps a short key such as g from matching the end of a longer one. In
    // "games=2 steps=22" the key steps is found at 7, its name starts at 8 and its value at 14.
    size_t at = line.find(" " + marker);
    // Three cases: the key opens the line and starts at 0, it is absent and stays so, or it
    // follows a space that has to be stepped over.
    at = at == std::string::npos ? (StartsWith(line, marker) ? 0 : at) : at + 1;
    if (at == std::string::npos) {
        return {};
    }
    const size_t from = at + marker.size();
    // The value runs to the next space, so equals signs inside it are kept. For the last word no
    // space is found, the length becomes huge and substr cuts it at the end of the line.
    return line.substr(from, line.find(' ', from) - from);
}

Options SmallRun() {
    Options options;
    options.seed = 11;
    options.games = 3;
    options.players = 3;
    options.randomPhases = true;
    options.quickPlay = true;
    options.difficulty = 20.0f;
    return options;
}

TEST(Simulation, SameOptionsGiveTheSameOutputApartFromTiming) {
    Options options = SmallRun();
    options.trace = true;
    options.dump = DumpMode::Rounds;
    std::vector<std::string> first = RunLines(options);
    std::vector<std::string> second = RunLines(options);
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(first.size(), second.size());
    // The summary line carries the elapsed time and cannot be compared whole. Its stable fields
    // are checked here before the line is dropped from both runs.
    EXPECT_EQ(Field(first.back(), "games"), "3");
    EXPECT_EQ(Field(first.back(), "steps"), Field(second.back(), "steps"));
    first.pop_back();
    second.pop_back();
    EXPECT_EQ(first, second);
}

TEST(Simulation, GameGOfSeedSPlaysLikeGame0OfSeedSPlusG) {
    Options options = SmallRun();
    const std::vector<std::string> run = RunLines(options);
    // Game 2 of seed 11 must equal game 0 of seed 13. The four lines of the first run are three
    // games and the summary, so index 2 is that game.
    options.seed += 2;
    options.games = 1;
    const std::vector<std::string> single = RunLines(options);
    ASSERT_EQ(run.size(), 4u);
    ASSERT_EQ(single.size(), 2u);
    // The comparison starts at the winner because the game numbers before it differ, 2 against 0.
    EXPECT_EQ(run[2].substr(run[2].find(" winner=")), single[0].substr(single[0].find(" winner=")));
}

TEST(Simulation, TraceAndRoundDumpsAccompanyEachGame) {
    Options options = SmallRun();
    options.games = 2;
    options.trace = true;
    options.dump = DumpMode::Rounds;
    const std::vector<std::string> lines = RunLines(options);

    int64_t steps = 0;
    int states = 0;
    std::string lastState;
    for (const std::string& line : lines) {
        if (StartsWith(line, "step ")) {
            steps++;
        } else if (StartsWith(line, "state ")) {
            states++;
            lastState = line;
        } else if (StartsWith(line, "game ")) {
            SCOPED_TRACE(line);
            // Every step gives one trace line and every round one dump, so counting the lines
            // since the last result must give the totals it reports. Both counters restart after
            // each result.
            EXPECT_EQ(std::to_string(steps), Field(line, "steps"));
            EXPECT_EQ(std::to_string(states), Field(line, "rounds"));
            EXPECT_EQ(Field(lastState, "g"), Field(line, "g"));

            // The last dump is the final state of the game, in its saved-game form.
            const Marlix::GameStatePtr state = Marlix::FromSavedText(Field(lastState, "b64"));
            EXPECT_EQ(std::to_string(state->currentRound), Field(lastState, "round"));
            std::string points;
            // Rebuilds the list in seat order with commas between, so totals of 10, 5 and 0 read
            // as 10,5,0.
            for (const auto& player : state->PlayerStates) {
                if (!points.empty()) {
                    points += ',';
                }
                points += std::to_string(player->OverallPoints());
            }
            EXPECT_EQ(points, Field(line, "points"));
            steps = 0;
            states = 0;
        }
    }
    EXPECT_TRUE(StartsWith(lines.back(), "games=2 "));
}

TEST(Simulation, AGamePastTheStepLimitStallsAndTheRunGoesOn) {
    Options options = SmallRun();
    options.games = 2;
    options.maxSteps = 10;
    options.dump = DumpMode::Games;
    const std::vector<std::string> lines = RunLines(options);
    // Each game prints a stall notice, one state and its result, and the summary follows: 2 times
    // 3 plus 1. That is why the lines of a game start at three times its number.
    ASSERT_EQ(lines.size(), 7u);
    for (int game = 0; game < 2; game++) {
        const std::string g = std::to_string(game);
        // The step beyond the limit of 10 is counted, which gives 11 for a game and 22 for both.
        EXPECT_EQ(lines[static_cast<size_t>(3 * game)], "STALLED g=" + g + " steps=11");
        EXPECT_TRUE(
            StartsWith(lines[static_cast<size_t>(3 * game + 1)], "state g=" + g + " round=0 b64="));
        EXPECT_EQ(Field(lines[static_cast<size_t>(3 * game + 2)], "winner"), "-1");
        EXPECT_EQ(Field(lines[static_cast<size_t>(3 * game + 2)], "steps"), "11");
    }
    EXPECT_TRUE(StartsWith(lines.back(), "games=2 steps=22 elapsed_ms="));
}

// Seat 0 as the local player: the same lines; its turn ends with its discard or the skip it
// gives, and the next step passes the turn on; past the turn limit a game stalls.
TEST(Simulation, LocalSeat0GamesKeepTheFormatsAndStallPastTheTurnLimit) {
    Options options = SmallRun();
    options.localSeat0 = true;
    options.games = 6;
    options.trace = true;
    options.dump = DumpMode::Rounds;
    const std::vector<std::string> lines = RunLines(options);
    int games = 0;
    int localTurns = 0;
    for (size_t i = 0; i < lines.size(); i++) {
        const std::string& line = lines[i];
        if (StartsWith(line, "game g=")) {
            games++;
            EXPECT_GE(std::stoi(Field(line, "winner")), -1) << line;
            // The seats are 0 to 2, and -1 stands for no winner.
            EXPECT_LT(std::stoi(Field(line, "winner")), 3) << line;
        }
        if (StartsWith(line, "step ") && Field(line, "seat") == "0" &&
            (line.find(" discard ") != std::string::npos ||
             line.find(" give-skip ") != std::string::npos)) {
            localTurns++;
            // The next line is read below, so this must stop the test if the trace ends on a
            // closing move of seat 0.
            ASSERT_LT(i + 1, lines.size());
            const std::string& next = lines[i + 1];
            // The turn passes at the next step, unless seat 0 went out with that card and the
            // round was scored.
            const bool passes = next.find("seat=0 pass to=1") != std::string::npos;
            EXPECT_TRUE(passes || StartsWith(next, "state g=")) << next;
        }
    }
    EXPECT_EQ(games, 6);
    // Without a lower bound the loop would also pass when the trace wording changed and no line
    // matched.
    EXPECT_GT(localTurns, 20);

    options.trace = false;
    options.dump = DumpMode::None;
    options.maxTurns = 5;
    const std::vector<std::string> stalled = RunLines(options);
    // With trace and dumps off, a stalled game leaves its notice and its result: 6 times 2 plus
    // the summary.
    ASSERT_EQ(stalled.size(), 13u);
    for (int game = 0; game < 6; game++) {
        EXPECT_TRUE(StartsWith(stalled[static_cast<size_t>(2 * game)],
                               "STALLED g=" + std::to_string(game) + " steps="));
        // As with steps, the turn that goes past the limit of 5 is counted.
        EXPECT_EQ(Field(stalled[static_cast<size_t>(2 * game)], "turns"), "6");
        EXPECT_EQ(Field(stalled[static_cast<size_t>(2 * game + 1)], "winner"), "-1");
    }
}

// The winner of a game is only known once its last round is scored: a finalist may lead before
// the last hand's points and trail after them. Seed 1 has such games among its first 300.
TEST(Simulation, EachReportedWinnerIsTheWinnerOfTheScoredFinalState) {
    Options options;
    // Game g of a seed plays like game 0 of that seed plus g, so shifting the seed selects a slice
    // of the long run of seed 1 without playing the games before it.
    options.seed = 1 + VORRA_SIM_RULE_FIRST_GAME;
    options.games = VORRA_SIM_RULE_GAMES;
    options.dump = DumpMode::Games;
    const std::vector<std::string> lines = RunLines(options);

    int games = 0;
    int contested = 0;
    std::string lastState;
    for (const std::string& line : lines) {
        if (StartsWith(line, "state ")) {
            lastState = line;
            continue;
        }
        if (!StartsWith(line, "game ")) {
            continue;
        }
        SCOPED_TRACE(line);
        games++;
        // Guards the pairing: a result must be judged against the dump of its own game and not one
        // left over from the game before.
        ASSERT_EQ(Field(lastState, "g"), Field(line, "g"));
        const Marlix::GameStatePtr state = Marlix::FromSavedText(Field(lastState, "b64"));
        const int32_t winner = vorra::test::WinnerOfScoredState(*state);
        EXPECT_EQ(Field(line, "winner"), std::to_string(winner));
        // A stalled game has no winner and may have stopped in the middle of a round, so only
        // finished games must have every round scored.
        if (winner >= 0) {
            EXPECT_TRUE(vorra::test::EveryRoundScored(*state));
        }
        // A finalist has laid down the last phase. Phase numbers start at 0, so with ten phases
        // that is number 9.
        const auto finalists = std::count_if(
            state->PlayerStates.begin(), state->PlayerStates.end(), [&](const auto& player) {
                return player->PhaseCompleted &&
                       static_cast<size_t>(player->currentPhaseNumber) + 1 == state->Phases.size();
            });
        contested += finalists > 1 ? 1 : 0;
    }
    EXPECT_EQ(games, options.games);
    // Without games of several finalists the rule would go untested.
    EXPECT_GT(contested, 0);
}

struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

// Runs the tool as a shell would, with the program name in front. The pointers refer to the
// strings in args, so the name has to be inserted before they are taken and the list left alone
// afterwards.
ToolRun Tool(std::vector<std::string> args) {
    args.insert(args.begin(), "vorra-sim");
    std::vector<const char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    std::ostringstream out;
    std::ostringstream err;
    const int status = vorra::sim::RunSimTool(static_cast<int>(argv.size()), argv.data(), out, err);
    return {status, out.str(), err.str()};
}

TEST(SimulationTool, UsageErrorsExitWithTwoAndTheHelpWithZero) {
    using Args = std::vector<std::string>;
    // Most rows hold one mistake each. The last one shows that a turn limit is refused unless seat
    // 0 is played as the local player, while the row before it has that switch and fails on the
    // negative number.
    for (const Args& args :
         {Args{}, Args{"--seed"}, Args{"--seed", "x"}, Args{"--bogus"},
          Args{"--seed", "1", "extra"}, Args{"--seed", "1", "--players", "7"},
          Args{"--seed", "1", "--dump", "all"}, Args{"--seed", "1", "--difficulty", "300"},
          Args{"--seed", "1", "--games", "-1"},
          Args{"--seed", "1", "--local-seat0", "--max-turns", "-1"},
          Args{"--seed", "1", "--max-turns", "9"}}) {
        std::string joined;
        for (const std::string& arg : args) {
            joined += arg + " ";
        }
        SCOPED_TRACE(joined);
        const ToolRun run = Tool(args);
        EXPECT_EQ(run.status, vorra::sim::EXIT_USAGE);
        // Usage errors go to the error stream alone, so output piped elsewhere stays empty.
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_TRUE(StartsWith(run.err, "vorra-sim: ")) << run.err;
    }
    const ToolRun help = Tool({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--seed"), std::string::npos) << help.out;
    EXPECT_TRUE(help.err.empty());

    const ToolRun game = Tool({"--seed", "3", "--players", "2", "--quick"});
    EXPECT_EQ(game.status, 0) << game.err;
    EXPECT_TRUE(StartsWith(game.out, "game g=0 winner=")) << game.out;

    const ToolRun local = Tool({"--seed", "3", "--local-seat0", "--max-turns", "4"});
    // Reaching a limit is a normal result for the tool and still exits with 0.
    EXPECT_EQ(local.status, 0) << local.err;
    EXPECT_TRUE(StartsWith(local.out, "STALLED g=0 steps=")) << local.out;
}

}  // namespace
