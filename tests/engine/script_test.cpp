/*
 * Covers the text scripts that drive the engine, from the clock and sound beneath them to the taps
 * they make on screen. ScriptParser turns each line into a command or throws an error with its
 * line number; ScriptRunner then steps the engine through the commands and returns an exit code,
 * writing printed texts to one stream and failures to another. Within a test, successive runs
 * share one engine and the same streams, so time, scene state and output carry over. Loops that
 * compare messages therefore clear the streams before each case.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/audio.h"
#include "platform/engine/camera.h"
#include "platform/engine/clock.h"
#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/headless/headless_backend.h"
#include "platform/engine/input.h"
#include "platform/engine/physics2d.h"
#include "platform/engine/pointer_events.h"
#include "platform/engine/script/script.h"
#include "platform/engine/script/script_runner.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/engine/testing/harness.h"
#include "platform/engine/text.h"
#include "platform/engine/time.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/ui_builder.h"
#include "platform/engine/ui/ui_rect.h"
#include "platform/engine/widgets.h"

namespace {

using namespace vorra::engine;
using vorra::engine::testing::Harness;
using Kind = ScriptCommand::Kind;

// The clock and sound that scripts run on -----------------------------------------------------

// A long headless run must not grow: the clock and the silent sound keep only recent history.
TEST(HeadlessHistory, TheVirtualClockKeepsTheRecentSleepsAndATotal) {
    VirtualClock clock;
    // Ten sleeps more than the history holds. Lengths grow by a millisecond each, so a value
    // identifies its sleep: the oldest one kept must be the eleventh, 0.011 s.
    const size_t count = VirtualClock::SLEEP_HISTORY + 10;
    double expectedTotal = 0;
    for (size_t i = 1; i <= count; ++i) {
        const double length = static_cast<double>(i) / 1000;
        expectedTotal += length;
        clock.SleepUntil(clock.Now() + length);
    }
    const std::vector<double> recent = clock.sleeps();
    ASSERT_EQ(recent.size(), VirtualClock::SLEEP_HISTORY);
    EXPECT_NEAR(recent.front(), 11.0 / 1000, 1e-9);  // the ten oldest are gone
    EXPECT_NEAR(recent.back(), static_cast<double>(count) / 1000, 1e-9);
    // The count and the total cover the forgotten sleeps too, unlike the list.
    EXPECT_EQ(clock.sleepCount(), count);
    EXPECT_NEAR(clock.totalSleep(), expectedTotal, 1e-9);
    EXPECT_NEAR(clock.Now(), expectedTotal, 1e-9);
    // A deadline in the past is a sleep of nothing.
    clock.SleepUntil(0);
    EXPECT_EQ(clock.sleeps().back(), 0.0);
}

TEST(HeadlessHistory, SilentAudioForgetsOldPlaysAndFinishedVoices) {
    VirtualClock clock;
    SilentAudio audio(clock);
    const auto click = AudioClip::Click("click", 0.05f);
    const auto hum = AudioClip::Tone("hum", 100, 100, 0.05f);
    // Enough plays to turn the history over several times. Even plays are clicks and odd ones
    // hums, so the clip name tells where the kept window begins.
    const size_t plays = SilentAudio::PLAYED_HISTORY * 3;
    int lastVoice = 0;
    for (size_t i = 0; i < plays; ++i) {
        lastVoice = audio.Play(i % 2 == 0 ? *click : *hum, 1, false);
        // Twice the 0.05 s length of either clip.
        clock.Advance(0.1);  // each one is over before the next
    }
    const int loop = audio.Play(*hum, 0.5f, true);
    EXPECT_EQ(audio.playCount(), plays + 1);
    ASSERT_EQ(audio.played().size(), SilentAudio::PLAYED_HISTORY);
    EXPECT_EQ(audio.played().back().clip, "hum");
    EXPECT_TRUE(audio.played().back().loop);
    // With a history of H, the loop is play 3H counted from 0, so the window of H plays starts at
    // 2H + 1, which is odd whatever H is.
    EXPECT_EQ(audio.played().front().clip, "hum");  // an odd play: the oldest even one is gone
    EXPECT_FALSE(audio.IsPlaying(lastVoice));
    // Only the loop is left: finished voices are dropped without a call to Stop.
    EXPECT_EQ(audio.voiceCount(), 1u);
    // Far longer than the 0.05 s clip, so a voice that did not loop would have ended; the looping
    // one lasts until Stop.
    clock.Advance(60);
    EXPECT_TRUE(audio.IsPlaying(loop));
    audio.Stop(loop);
    EXPECT_FALSE(audio.IsPlaying(loop));
    EXPECT_EQ(audio.voiceCount(), 0u);
}

TEST(HeadlessHistory, TheBackendRunsOnTheClockItIsGiven) {
    // Without arguments the backend runs on virtual time, and clock() and virtualClock() give the
    // same object.
    HeadlessBackend virtualTime;
    EXPECT_TRUE(virtualTime.usesVirtualClock());
    EXPECT_EQ(&virtualTime.clock(), &virtualTime.virtualClock());

    HeadlessBackend realTime(640, 480, HeadlessClock::Real);
    EXPECT_FALSE(realTime.usesVirtualClock());
    EXPECT_NE(dynamic_cast<RealClock*>(&realTime.clock()), nullptr);
    // Asking for the virtual clock while running on real time is an error of the caller and
    // throws.
    EXPECT_THROW(realTime.virtualClock(), std::logic_error);
}

// Parsing -------------------------------------------------------------------------------------

TEST(ScriptParser, ReadsEveryCommandWithItsArguments) {
    struct Case {
        const char* line;
        Kind kind;
        // Plain pointers rather than strings keep the table free of GCC 12's false warnings
        // about copies of strings at -O3.
        struct Target {
            ScriptTarget::Kind kind;
            const char* value;
            ScriptTarget Made() const { return {kind, value}; }
        };
        Target target;
        Target to;
        const char* text;
        // Also holds the time limit of expect-scene, which is 5 when the line gives none.
        double seconds;
        int frames;
        KeyCode key;
    };
    // Commands without a target must leave it as an empty path, so this also checks that unused
    // fields keep their defaults.
    const Case::Target none{ScriptTarget::Kind::Path, ""};
    const ScriptTarget::Kind path = ScriptTarget::Kind::Path;
    const ScriptTarget::Kind words = ScriptTarget::Kind::Text;
    // A lone target takes the rest of the line, inner spaces included, with trailing blanks cut.
    // Where two arguments follow, the first ends at a space: "Title" is the target and the rest is
    // the text. A # starts a comment only after white space and unescaped, so "\#2" and "a#1" both
    // keep theirs, while " # note" is dropped. In texts "\n" becomes a line break and a doubled
    // backslash a single one.
    const std::vector<Case> cases = {
        {"wait 1.5", Kind::Wait, none, none, "", 1.5, 0, KeyCode::None},
        {"  wait\t0  # nothing", Kind::Wait, none, none, "", 0, 0, KeyCode::None},
        {"frames 12", Kind::Frames, none, none, "", 0, 12, KeyCode::None},
        {"tap Menu/Play", Kind::Tap, {path, "Menu/Play"}, none, "", 0, 0, KeyCode::None},
        {"tap Main Camera", Kind::Tap, {path, "Main Camera"}, none, "", 0, 0, KeyCode::None},
        {"tap text:New game ", Kind::Tap, {words, "New game"}, none, "", 0, 0, KeyCode::None},
        {"drag Hand/Card text:Discard pile",
         Kind::Drag,
         {path, "Hand/Card"},
         {words, "Discard pile"},
         "",
         0,
         0,
         KeyCode::None},
        {"key back", Kind::Key, none, none, "", 0, 0, KeyCode::Escape},
        {"key enter", Kind::Key, none, none, "", 0, 0, KeyCode::Return},
        {"expect-scene main-menu", Kind::ExpectScene, none, none, "main-menu", 5, 0, KeyCode::None},
        {"expect-scene game-config 0.5", Kind::ExpectScene, none, none, "game-config", 0.5, 0,
         KeyCode::None},
        {"expect-text Title Seat \\#2 a#1\\nnext \\\\ # note",
         Kind::ExpectText,
         {path, "Title"},
         none,
         "Seat #2 a#1\nnext \\",
         0,
         0,
         KeyCode::None},
        {"expect-text Name", Kind::ExpectText, {path, "Name"}, none, "", 0, 0, KeyCode::None},
        {"expect-visible text:Ø", Kind::ExpectVisible, {words, "Ø"}, none, "", 0, 0, KeyCode::None},
        {"expect-hidden Dialog",
         Kind::ExpectHidden,
         {path, "Dialog"},
         none,
         "",
         0,
         0,
         KeyCode::None},
        {"print Score/Total", Kind::Print, {path, "Score/Total"}, none, "", 0, 0, KeyCode::None},
        {"screenshot shots/a b.png", Kind::Screenshot, none, none, "shots/a b.png", 0, 0,
         KeyCode::None},
        {"quit", Kind::Quit, none, none, "", 0, 0, KeyCode::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The 7 is arbitrary; it only has to come back in the command.
        const auto command = ScriptParser::ParseLine(c.line, 7);
        ASSERT_TRUE(command.has_value());
        EXPECT_EQ(command->line, 7);
        EXPECT_EQ(command->kind, c.kind);
        EXPECT_EQ(command->target, c.target.Made());
        EXPECT_EQ(command->to, c.to.Made());
        EXPECT_EQ(command->text, c.text);
        EXPECT_DOUBLE_EQ(command->seconds, c.seconds);
        EXPECT_EQ(command->frames, c.frames);
        EXPECT_EQ(command->key, c.key);
    }
    // Lines without a command give an empty optional, not an error. The lone "\r" is what an empty
    // line of a CRLF file leaves behind.
    for (const char* blank : {"", "   ", "# a comment", "  \t# indented comment", "\r"}) {
        SCOPED_TRACE(blank);
        EXPECT_FALSE(ScriptParser::ParseLine(blank, 1).has_value());
    }
}

TEST(ScriptParser, RefusesBadLinesWithAReason) {
    struct Case {
        const char* line;
        const char* reason;
    };
    // Each reason is only searched for within the message. Command names are case-sensitive. Some
    // numbers are refused although they are well formed: negative, not finite or too large for a
    // wait, and zero, fractional or beyond the range of int for frames.
    const std::vector<Case> cases = {
        {"jump 3", "unknown command 'jump'"},
        {"Wait 1", "unknown command 'Wait'"},
        {"wait", "wait needs SECONDS"},
        {"wait -1", "not a number of seconds"},
        {"wait nan", "not a number of seconds"},
        {"wait inf", "not a number of seconds"},
        {"wait 1e9", "not a number of seconds"},
        {"wait 2s", "not a number of seconds"},
        {"wait 1 2", "unexpected '2' after wait"},
        {"frames 0", "not a number of frames"},
        {"frames 2.5", "not a number of frames"},
        {"frames 99999999999", "not a number of frames"},
        {"tap", "tap needs a TARGET"},
        {"tap text:", "text: needs the words"},
        {"drag Card", "drag needs a second TARGET"},
        {"key f5", "unknown key 'f5'"},
        {"key", "key needs a key NAME"},
        {"key back now", "unexpected 'now'"},
        {"expect-scene", "expect-scene needs a scene NAME"},
        {"expect-scene menu soon", "'soon' is not a number of seconds"},
        {"expect-text", "expect-text needs a TARGET and a TEXT"},
        {"expect-text Title a\\tb", "unknown escape \\t"},
        {"print Title\\", "a backslash ends the line"},
        {"screenshot", "screenshot needs a FILE"},
        {"quit now", "unexpected 'now' after quit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        try {
            ScriptParser::ParseLine(c.line, 3);
            // Reached only if nothing was thrown, which would otherwise let a wrongly accepted
            // line pass unnoticed.
            ADD_FAILURE() << "parsed";
        } catch (const ScriptParseError& error) {
            EXPECT_EQ(error.line(), 3);
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
        }
    }
}

TEST(ScriptParser, CountsEveryLineAndBoundsTheirLength) {
    std::istringstream script("\xEF\xBB\xBF# first\n\nframes 2\r\nwait 1\nframes x\nquit\n");
    try {
        ScriptParser::Parse(script);
        ADD_FAILURE() << "parsed";
    } catch (const ScriptParseError& error) {
        EXPECT_EQ(error.line(), 5);
    }

    // The last line has no line break and must still be read as a command.
    std::istringstream good("# first\n\nframes 2\r\nwait 1\nquit");
    const auto commands = ScriptParser::Parse(good);
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].line, 3);
    EXPECT_EQ(commands[1].line, 4);
    EXPECT_EQ(commands[2].line, 5);
    EXPECT_EQ(commands[2].kind, Kind::Quit);

    // The word "print " puts the second line six characters over the limit. The valid line before
    // it shows that the error carries the number of the long line.
    std::istringstream tooLong("quit\nprint " + std::string(ScriptParser::MAX_LINE_LENGTH, 'x') +
                               "\n");
    try {
        ScriptParser::Parse(tooLong);
        ADD_FAILURE() << "parsed";
    } catch (const ScriptParseError& error) {
        EXPECT_EQ(error.line(), 2);
        EXPECT_NE(std::string(error.what()).find("longer than"), std::string::npos);
    }
}

// Running -------------------------------------------------------------------------------------

// Counts the frames it sees and the keys that went down.
struct Recorder final : Component {
    int updates = 0;
    std::vector<KeyCode> keys;
    void Update() override {
        ++updates;
        // Adds an entry in each frame in which a key reports going down, so a press reported in
        // two frames shows up twice. Keys going down in the same frame are logged in the order of
        // this list, not of the presses.
        for (const KeyCode key : {KeyCode::Escape, KeyCode::Return, KeyCode::Space, KeyCode::Tab,
                                  KeyCode::Left, KeyCode::Right, KeyCode::Up, KeyCode::Down}) {
            if (Input::GetKeyDown(key)) {
                keys.push_back(key);
            }
        }
    }
};

// Quits the app when the back key goes down, as the main menu does.
struct QuitOnBack final : Component {
    void Update() override {
        if (Input::GetKeyDown(KeyCode::Escape)) {
            engine().Quit();
        }
    }
};

// Loads another scene after a while of game time.
struct LoadLater final : Component {
    std::string scene;
    double after = 0;
    void Update() override {
        if (Time::timeAsDouble() >= after && !scene.empty()) {
            engine().LoadScene(scene);
            // An empty name disarms the component, so the load is asked for once even if Update
            // runs again.
            scene.clear();
        }
    }
};

class ScriptRunnerTest : public ::testing::Test {
  protected:
    // Builds the hierarchy that the scripts address by path. Empty comes before Lines below Label,
    // so a search for text has to pass an object without any; Off is inactive to provoke that
    // failure. The builder sets recorder, so the pointer is good only while "first" is the active
    // scene, which ends after one second of game time when Later loads "second".
    ScriptRunnerTest() {
        harness.Register("first", [this](Engine& engine) {
            GameObject& camera = engine.CreateObject("Main Camera");
            camera.AddComponent<Camera>().orthographicSize = 5;
            camera.transform().SetLocalPosition({0, 0, -10});
            GameObject& title = engine.CreateObject("Title");
            title.AddComponent<Text>("Vorra");
            GameObject& panel = engine.CreateObject("Panel");
            GameObject& label = engine.CreateObject("Label", &panel.transform());
            engine.CreateObject("Empty", &label.transform());
            GameObject& lines = engine.CreateObject("Lines", &label.transform());
            lines.AddComponent<Text>("two\nlines");
            GameObject& off = engine.CreateObject("Off", &panel.transform());
            off.AddComponent<Text>("hidden");
            off.SetActive(false);
            recorder = &engine.CreateObject("Recorder").AddComponent<Recorder>();
            engine.CreateObject("Back").AddComponent<QuitOnBack>();
            auto& later = engine.CreateObject("Later").AddComponent<LoadLater>();
            later.scene = "second";
            later.after = 1;
        });
        harness.Register("second", [](Engine& engine) {
            engine.CreateObject("Heading").AddComponent<Text>("Second");
        });
        harness.engine().LoadSceneNow("first");
    }

    // Each call makes a new runner on the same engine, so a second script goes on where the first
    // stopped. stopWhen and screenshot are handed over here and must be set before the call; left
    // empty, they mean no stop request and no window to take pictures from.
    int Run(const std::string& script) {
        std::istringstream input(script);
        ScriptOptions options;
        options.output = &out;
        options.errors = &err;
        options.stopWhen = stopWhen;
        options.screenshot = screenshot;
        return ScriptRunner(harness.engine(), options).Run(input);
    }

    Harness harness;
    Recorder* recorder = nullptr;
    std::ostringstream out;
    std::ostringstream err;
    std::function<bool()> stopWhen;
    std::function<std::string(const std::string&)> screenshot;
};

TEST_F(ScriptRunnerTest, FramesAndWaitsStepTheMainLoop) {
    harness.engine().SetTargetFrameRate(30);
    ASSERT_EQ(Run("frames 3\n"), ScriptRunner::FINISHED) << err.str();
    // The first frame starts the scene before the first command.
    EXPECT_EQ(recorder->updates, 4);
    // One sleep on the clock for each frame, the starting frame included.
    EXPECT_EQ(harness.clock().sleepCount(), 4u);

    // Game time runs at the time scale: a second of it is half a second on the clock.
    harness.engine().time().timeScale = 2;
    const double before = harness.clock().Now();
    const double gameBefore = harness.engine().time().time;
    ASSERT_EQ(Run("wait 0.4\n"), ScriptRunner::FINISHED) << err.str();
    // At 30 frames per second and scale 2, one frame moves game time by 2/30 s, so a wait can
    // overshoot by about that much.
    EXPECT_NEAR(harness.engine().time().time - gameBefore, 0.4, 2.0 / 30);
    EXPECT_NEAR(harness.clock().Now() - before, 0.2, 2.0 / 30);
    EXPECT_TRUE(err.str().empty());
}

// Stops game time once it has reached `at`, as a game paused by its own code.
struct PauseAt final : Component {
    // An absolute game time, not a delay; negative values switch the pause off.
    double at = -1;  // never
    void Update() override {
        if (at >= 0 && Time::timeAsDouble() >= at) {
            engine().time().timeScale = 0;
        }
    }
};

TEST_F(ScriptRunnerTest, AWaitEndsOnGameTimeOrAtItsBoundOnTheClock) {
    // The second scene changes to no other.
    harness.engine().LoadSceneNow("second");
    PauseAt& pause = harness.engine().CreateObject("Pause").AddComponent<PauseAt>();
    struct Case {
        const char* name;
        float timeScale;
        double pauseAfter;  // game seconds into the wait; negative: no pause
        double game;        // game seconds the wait lets pass
        double clock;       // and clock seconds
    };
    const double bound = ScriptRunner::WaitBound(0.5);
    // A scale of exactly 0 at the start makes the wait count clock seconds, so it ends after 0.5
    // s. A tiny scale does not count as paused, and neither does a pause that comes midway: game
    // time then stays short of the goal and the wait lasts until its bound. At the slowest speed,
    // game time still gets the full 0.5 s.
    const std::vector<Case> cases = {
        {"normal speed", 1, -1, 0.5, 0.5},
        {"the slowest speed", static_cast<float>(ScriptRunner::SLOWEST_TIME_SCALE), -1, 0.5,
         0.5 / ScriptRunner::SLOWEST_TIME_SCALE},
        {"paused: clock seconds stand in", 0, -1, 0, 0.5},
        {"game time crawling", 1e-30f, -1, 0, bound},
        {"paused midway", 1, 0.2, 0.2, bound},
    };
    // Start of the current case on the clock. The lambda below holds it by reference, so setting
    // it in the loop moves the limit along with each case.
    double clock = 0;
    // A wait past its bound is cut short here rather than left to run on.
    stopWhen = [&] { return harness.clock().Now() > clock + 2 * bound; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        harness.engine().time().timeScale = c.timeScale;
        const double game = harness.engine().time().time;
        clock = harness.clock().Now();
        // Turns the offset into an absolute game time, since game time runs on from case to case,
        // and clears the pause of the case before.
        pause.at = c.pauseAfter < 0 ? -1 : game + c.pauseAfter;
        EXPECT_EQ(Run("wait 0.5\n"), ScriptRunner::FINISHED) << err.str();
        EXPECT_NEAR(harness.engine().time().time - game, c.game, 0.05);
        EXPECT_NEAR(harness.clock().Now() - clock, c.clock, 0.05);
    }
    EXPECT_TRUE(err.str().empty());
}

TEST_F(ScriptRunnerTest, KeysGoDownOneFrameEach) {
    ASSERT_EQ(Run("key enter\nkey space\nkey tab\nkey left\nkey right\nkey up\nkey down\n"),
              ScriptRunner::FINISHED)
        << err.str();
    // An exact comparison catches a missed key as well as one reported in more than one frame.
    EXPECT_EQ(recorder->keys,
              (std::vector<KeyCode>{KeyCode::Return, KeyCode::Space, KeyCode::Tab, KeyCode::Left,
                                    KeyCode::Right, KeyCode::Up, KeyCode::Down}));
}

TEST_F(ScriptRunnerTest, ExpectSceneWaitsForTheSceneChange) {
    // A limit of 0 passes for the scene that is already active. The limit of 3 leaves room for the
    // change that Later makes after one second.
    ASSERT_EQ(Run("expect-scene first 0\nexpect-scene second 3\nexpect-text Heading Second\n"),
              ScriptRunner::FINISHED)
        << err.str();
    EXPECT_EQ(harness.engine().activeScene().name(), "second");
    // The change came after one second of game time, not at the end of the limit.
    EXPECT_LT(harness.clock().Now(), 1.5);
}

TEST_F(ScriptRunnerTest, ExpectSceneFailsAtItsLimitNamingTheActiveScene) {
    // Half a second runs out before Later changes the scene at one second, so "first" is still
    // active.
    EXPECT_EQ(Run("frames 1\nexpect-scene second 0.5\n"), ScriptRunner::FAILED);
    EXPECT_EQ(err.str(),
              "script line 2: expected the scene second within 0.5 s, the active scene is "
              "first\n");
    EXPECT_NEAR(harness.clock().Now(), 0.5, 1.0 / 30);
}

TEST_F(ScriptRunnerTest, TextsOfTargetsArePrintedAndCompared) {
    // Panel and Label have no text of their own, and neither has Empty, so the search arrives at
    // Lines. Its line break is printed as the two characters "\n", which keeps each printed text
    // on a single output line and matches how expect-text is written.
    ASSERT_EQ(Run("print Title\n"
                  "print Panel\n"  // the first text below it, depth first
                  "expect-text Title Vorra\n"
                  "expect-text Panel/Label two\\nlines\n"),
              ScriptRunner::FINISHED)
        << err.str();
    EXPECT_EQ(out.str(), "Vorra\ntwo\\nlines\n");
}

TEST_F(ScriptRunnerTest, AFailedExpectationStopsAtItsLineAndSaysWhatWasShown) {
    struct Case {
        const char* script;
        const char* error;
    };
    // In the first case the print after the failure must not run, which the empty output shows. A
    // path that names no object fails even under expect-hidden, so a misspelt name cannot pass as
    // hidden.
    const std::vector<Case> cases = {
        {"# check the title\n\nexpect-text Title Vorra\nexpect-text Title Vora\nprint Title\n",
         "script line 4: Title shows \"Vorra\", expected \"Vora\"\n"},
        {"print Nowhere\n", "script line 1: no object Nowhere\n"},
        {"print Panel/Off\n", "script line 1: Panel/Off is inactive\n"},
        {"frames 1\nprint Recorder\n", "script line 2: Recorder shows no text\n"},
        {"expect-hidden Nowhere\n", "script line 1: no object Nowhere\n"},
        {"screenshot shot.png\n",
         "script line 1: screenshot needs the window (run without --headless)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        out.str("");
        err.str("");
        EXPECT_EQ(Run(c.script), ScriptRunner::FAILED);
        EXPECT_EQ(err.str(), c.error);
        EXPECT_EQ(out.str(), "");
    }
}

TEST_F(ScriptRunnerTest, ABadScriptIsRefusedBeforeAnythingRuns) {
    // The bad command comes last, yet not even the starting frame runs: the whole script is parsed
    // before the engine is stepped.
    EXPECT_EQ(Run("frames 5\nprint Title\nwiat 1\n"), ScriptRunner::BAD_SCRIPT);
    EXPECT_EQ(err.str(), "script line 3: unknown command 'wiat'\n");
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(recorder->updates, 0);
}

TEST_F(ScriptRunnerTest, TheGameQuittingEndsTheScriptWithSuccess) {
    // QuitOnBack reacts to the key. The second line would fail if it were reached, so an empty
    // error stream shows that the script ended first.
    EXPECT_EQ(Run("key back\nexpect-text Title not reached\n"), ScriptRunner::FINISHED);
    EXPECT_TRUE(harness.engine().quitRequested());
    EXPECT_EQ(err.str(), "");
}

TEST_F(ScriptRunnerTest, QuitEndsTheScript) {
    EXPECT_EQ(Run("quit\nexpect-text Title not reached\n"), ScriptRunner::FINISHED);
    EXPECT_TRUE(harness.engine().quitRequested());
}

TEST_F(ScriptRunnerTest, AStopRequestInterruptsTheRun) {
    int asked = 0;
    // Answers yes from the eleventh question on. With fewer than 12 updates seen, the runner must
    // be asking about once a frame and not only between commands, as "frames 100" is a single
    // command.
    stopWhen = [&] { return ++asked > 10; };
    EXPECT_EQ(Run("frames 100\nprint Title\n"), ScriptRunner::INTERRUPTED);
    EXPECT_LT(recorder->updates, 12);
    EXPECT_EQ(out.str(), "");
    // An interruption stops the script only; the engine itself is not asked to quit.
    EXPECT_FALSE(harness.engine().quitRequested());
}

TEST_F(ScriptRunnerTest, ScreenshotsGoThroughTheWindowsWriter) {
    std::vector<std::string> files;
    screenshot = [&](const std::string& file) {
        files.push_back(file);
        // The writer answers with the reason for a failure, or with an empty string if the file
        // was written.
        return file == "full disk.png" ? std::string("no space left") : std::string();
    };
    EXPECT_EQ(Run("screenshot a.png\nscreenshot full disk.png\nscreenshot c.png\n"),
              ScriptRunner::FAILED);
    // The file name keeps its space, and c.png is missing because the failure ended the script.
    EXPECT_EQ(files, (std::vector<std::string>{"a.png", "full disk.png"}));
    EXPECT_EQ(err.str(), "script line 2: no screenshot written to full disk.png: no space left\n");
}

// Aiming at what is on screen -----------------------------------------------------------------

// Counts clicks and remembers where each pointer event of a gesture arrived.
struct PointerLog final : Component,
                          IPointerDownHandler,
                          IPointerUpHandler,
                          IPointerClickHandler,
                          IDragHandler {
    int clicks = 0;
    std::vector<Vector2> positions;
    // Press, moves and release go into one list in order of arrival: the front is where a gesture
    // began and the back where it ended. A tap adds two entries.
    void OnPointerDown(PointerEventData& data) override { positions.push_back(data.position); }
    void OnDrag(PointerEventData& data) override { positions.push_back(data.position); }
    void OnPointerUp(PointerEventData& data) override { positions.push_back(data.position); }
    void OnPointerClick(PointerEventData&) override { ++clicks; }
};

// A camera of 72 pixels a unit on a 1280 x 720 screen, its centre at (640, 360).
class ScreenTargets : public ::testing::Test {
  protected:
    ScreenTargets() {
        GameObject& camera = harness.engine().CreateObject("Main Camera");
        // orthographicSize is half the height of the view, so 10 units span 720 pixels, 72 to a
        // unit. Screen positions grow to the right and upwards from the centre.
        camera.AddComponent<Camera>().orthographicSize = 5;
        camera.transform().SetLocalPosition({0, 0, -10});
    }

    GameObject& Object(const char* name, Vector3 position, Transform* parent = nullptr) {
        GameObject& object = harness.engine().CreateObject(name, parent);
        object.transform().SetLocalPosition(position);
        return object;
    }
    // Gives the object an area that pointer events can hit but draws nothing. Card does the
    // reverse, so an object that must be both seen and hit needs the two together.
    PointerLog& Clickable(GameObject& object, Vector2 size) {
        object.AddComponent<BoxCollider2D>().size = size;
        return object.AddComponent<PointerLog>();
    }
    void Card(GameObject& object, Vector2 size) {
        object.AddComponent<SpriteRenderer>().sprite =
            Sprite::Create("card", size, SpriteShape::Rectangle);
    }

    int Run(const std::string& script) {
        std::istringstream input(script);
        ScriptOptions options;
        options.output = &out;
        options.errors = &err;
        return ScriptRunner(harness.engine(), options).Run(input);
    }

    Harness harness;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(ScreenTargets, TapPressesAndReleasesAtTheCentreOfTheTarget) {
    GameObject& play = Object("Play", {2, 1, 0});
    PointerLog& log = Clickable(play, {2, 1});
    // Sits at the centre of Play and has no handler of its own, so tapping the text must reach
    // Play's log at the same place, (784, 432).
    GameObject& label = Object("Label", {0, 0, -0.1f}, &play.transform());
    label.AddComponent<Text>("Play now");
    ASSERT_EQ(Run("tap Play\ntap text:Play now\n"), ScriptRunner::FINISHED) << err.str();
    EXPECT_EQ(log.clicks, 2);
    ASSERT_EQ(log.positions.size(), 4u);
    for (const Vector2 at : log.positions) {
        EXPECT_NEAR(at.x, 640 + 2 * 72, 1);
        EXPECT_NEAR(at.y, 360 + 72, 1);
    }
}

TEST_F(ScreenTargets, DragMovesInSmallStepsFromTheFirstTargetToTheSecond) {
    GameObject& card = Object("Hand", {-4, -2, 0});
    PointerLog& log = Clickable(card, {1, 1.5f});
    Card(card, {1, 1.5f});
    Card(Object("Discard", {3, 2, 0}), {1, 1.5f});
    // From (352, 216) to (856, 504) is about 580 pixels, to be covered in steps of bounded length.
    ASSERT_EQ(Run("drag Hand Discard\n"), ScriptRunner::FINISHED) << err.str();
    ASSERT_GE(log.positions.size(), 3u);
    EXPECT_NEAR(log.positions.front().x, 640 - 4 * 72, 1);
    EXPECT_NEAR(log.positions.front().y, 360 - 2 * 72, 1);
    EXPECT_NEAR(log.positions.back().x, 640 + 3 * 72, 1);
    EXPECT_NEAR(log.positions.back().y, 360 + 2 * 72, 1);
    for (size_t i = 1; i < log.positions.size(); ++i) {
        const Vector2 step = log.positions[i] - log.positions[i - 1];
        // The 0.01 allows for rounding in the float positions.
        EXPECT_LE(std::hypot(step.x, step.y), ScriptRunner::MAX_DRAG_STEP + 0.01f) << i;
    }
    // A press that moves away before its release must count as a drag and not as a click.
    EXPECT_EQ(log.clicks, 0);
}

TEST_F(ScreenTargets, TheTopmostOfTwoEqualTextsIsTheTarget) {
    // Apart on screen, so that only the choice of target decides which one gets the tap.
    GameObject& far = Object("Far", {-3, 0, 2});
    far.AddComponent<Text>("Same");
    PointerLog& farLog = Clickable(far, {2, 1});
    GameObject& near = Object("Near", {3, 0, -2});
    near.AddComponent<Text>("Same");
    PointerLog& nearLog = Clickable(near, {2, 1});
    ASSERT_EQ(Run("expect-visible text:Same\ntap text:Same\n"), ScriptRunner::FINISHED)
        << err.str();
    EXPECT_EQ(nearLog.clicks, 1);
    EXPECT_EQ(farLog.clicks, 0);

    // Brought in front, the other one is the target.
    far.transform().SetLocalPosition({-3, 0, -4});
    harness.Frames(1);
    ASSERT_EQ(Run("tap text:Same\n"), ScriptRunner::FINISHED) << err.str();
    EXPECT_EQ(farLog.clicks, 1);
    EXPECT_EQ(nearLog.clicks, 1);
}

TEST_F(ScreenTargets, VisibleMeansActiveAndDrawnByItOrADescendant) {
    Card(Object("Table", {0, 0, 1}), {4, 3});
    GameObject& seat = Object("Seat", {0, -3, 0});
    // The position is relative to Seat, so the card appears at (0, -3).
    Card(Object("Hand", {0, 0, 0}, &seat.transform()), {2, 1});
    GameObject& dialog = Object("Dialog", {0, 0, -1});
    Card(dialog, {3, 2});
    dialog.SetActive(false);
    Object("Marker", {0, 0, 0});  // draws nothing
    // Its centre falls at 640 + 40 * 72 = 3520 pixels, far beyond the 1280 of the screen; the last
    // case below expects this number.
    Card(Object("Aside", {40, 0, 0}), {1, 1});

    struct Case {
        const char* script;
        int exitCode;
        const char* error;
    };
    // Seat counts as visible through its child Hand, but has neither a drawing nor a collider of
    // its own and so gives no point to tap. For a text, absence is a valid way of being hidden,
    // unlike for a path. Marker exists and is active but draws nothing, which hides it too.
    const std::vector<Case> cases = {
        {"expect-visible Table\nexpect-visible Seat\nexpect-visible Seat/Hand\n"
         "expect-hidden Dialog\nexpect-hidden Marker\nexpect-hidden text:Nothing like it\n",
         ScriptRunner::FINISHED, ""},
        {"expect-visible Dialog\n", ScriptRunner::FAILED, "script line 1: Dialog is inactive\n"},
        {"expect-visible Marker\n", ScriptRunner::FAILED,
         "script line 1: Marker drew nothing in the last frame\n"},
        {"expect-hidden Seat\n", ScriptRunner::FAILED, "script line 1: Seat is visible\n"},
        {"expect-visible text:Nothing like it\n", ScriptRunner::FAILED,
         "script line 1: no text \"Nothing like it\" on screen\n"},
        {"tap Marker\n", ScriptRunner::FAILED,
         "script line 1: Marker drew nothing in the last frame\n"},
        {"tap Seat\n", ScriptRunner::FAILED, "script line 1: Seat has no place on screen\n"},
        {"tap text:Nothing like it\n", ScriptRunner::FAILED,
         "script line 1: no text \"Nothing like it\" on screen\n"},
        {"tap Aside\n", ScriptRunner::FAILED,
         "script line 1: Aside is off the screen (its centre is at 3520, 360)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        err.str("");
        EXPECT_EQ(Run(c.script), c.exitCode);
        EXPECT_EQ(err.str(), c.error);
    }

    // The same object that failed above passes once it is active and a frame has drawn it.
    dialog.SetActive(true);
    harness.Frames(1);
    EXPECT_EQ(Run("expect-visible Dialog\n"), ScriptRunner::FINISHED) << err.str();
}

TEST_F(ScreenTargets, WhatIsScaledToNothingFadedOutOrOfNoAreaIsHiddenAndNeverTapped) {
    // Under everything: a tap that went astray would land here.
    GameObject& table = Object("Table", {0, 0, 1});
    // 20 x 12 units are 1440 x 864 pixels, more than the whole screen, so no tap on screen can
    // miss the table.
    Card(table, {20, 12});
    PointerLog& underneath = Clickable(table, {20, 12});
    GameObject& flat = Object("Flat", {0, 0, 0});
    Card(flat, {2, 1});
    Clickable(flat, {2, 1});
    // Gone below inherits this scale, so its text cannot be found on screen either.
    flat.transform().SetLocalScale({0, 0, 1});
    Object("Gone", {0, 0, -0.1f}, &flat.transform()).AddComponent<Text>("Gone");
    GameObject& folded = Object("Folded", {3, 0, 0});
    // Only the height is zero here: one flattened axis is enough to hide the child card.
    folded.transform().SetLocalScale({1, 0, 1});
    Card(Object("Card", {0, 0, 0}, &folded.transform()), {1, 1});
    UIBuilder ui(harness.engine());
    Canvas& canvas = ui.CreateCanvas("Screen");
    GameObject& faded = ui.CreateElement("Faded", canvas.transform());
    // The group's alpha applies to everything below it, so the button and its text vanish although
    // neither is changed itself.
    faded.AddComponent<CanvasGroup>().alpha = 0;
    UIBuilder::Rect(ui.CreateButton("Ok", faded.transform(), "Ok").gameObject())
        .Place(UIRect::CENTER, {0, 0}, {200, 60});
    GameObject& sliver = ui.CreatePanel("Sliver", canvas.transform());
    // A width of 0 with a height of 60 leaves no area, so the panel is active and opaque but draws
    // nothing.
    UIBuilder::Rect(sliver).Place(UIRect::CENTER, {0, 0}, {0, 60});
    harness.Frames(1);

    struct Case {
        const char* script;
        const char* error;  // empty: the script finishes
    };
    // Messages name the object that causes the hiding, which may be a parent: Folded for its card,
    // Faded for the button. A hidden text is reported as not on screen. The drag is refused
    // because of its source, although Table would be a valid place to drop.
    const std::vector<Case> cases = {
        {"expect-hidden Flat\nexpect-hidden Folded/Card\nexpect-hidden text:Gone\n"
         "expect-hidden Ok\nexpect-hidden text:Ok\nexpect-hidden Sliver\n",
         ""},
        {"expect-visible Flat\n", "script line 1: Flat is hidden: it is scaled to nothing\n"},
        {"tap Flat\n", "script line 1: Flat is hidden: it is scaled to nothing\n"},
        {"drag Folded/Card Table\n",
         "script line 1: Folded/Card is hidden: Folded is scaled to nothing\n"},
        {"tap text:Gone\n", "script line 1: no text \"Gone\" on screen\n"},
        {"tap Ok\n", "script line 1: Ok is hidden: Faded is fully transparent\n"},
        {"expect-visible Sliver\n", "script line 1: Sliver drew nothing in the last frame\n"},
        {"tap Sliver\n", "script line 1: Sliver drew nothing in the last frame\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        err.str("");
        // The first character of an empty string is its terminating zero, so this test picks the
        // expected exit code from the presence of a message.
        EXPECT_EQ(Run(c.script), *c.error == 0 ? ScriptRunner::FINISHED : ScriptRunner::FAILED);
        EXPECT_EQ(err.str(), c.error);
    }
    // A refused tap or drag must send no pointer event at all; even a lone press would have left a
    // position here.
    EXPECT_TRUE(underneath.positions.empty());
}

}  // namespace
