// Entry point of the game: reads the command line, opens the window (or runs headless), starts
// the engine on the first screen and, when asked, plays a script against it or lets the game
// play whole games by itself (autoplay).
#include <signal.h>
#include <stdlib.h>
#include <CLI/CLI.hpp>

#include <atomic>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ai/self_play.h"
#include "app/ad_services.h"
#include "app/autoplay.h"
#include "app/scenes.h"
#include "app/session.h"
#include "app/store_service.h"
#include "lib/engine/dispatcher.h"
#include "model/game_random.h"
#include "platform/core/device.h"
#include "platform/core/first_frame_gate.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/fonts/font_warm_up.h"
#include "platform/engine/fonts/ttf_fonts.h"
#include "platform/engine/headless/headless_backend.h"
#include "platform/engine/prefs/data_folder.h"
#include "platform/engine/prefs/preferences_store.h"
#include "platform/engine/render_pass.h"
#include "platform/engine/scene.h"
#include "platform/engine/script/script.h"
#include "platform/engine/script/script_runner.h"
#include "platform/engine/sdl/early_video.h"
#include "platform/engine/sdl/png_image.h"
#include "platform/engine/sdl/sdl_backend.h"
#include "platform/engine/time.h"
#include "platform/services/web/service_address.h"
#include "screens/shell/game_services.h"

namespace {

// Exit codes besides the script runner's.
constexpr int EXIT_OK = 0;
constexpr int EXIT_FAILURE_TO_START = 1;
constexpr int EXIT_USAGE = 2;

std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void RequestStop(int) {
    stopRequested = true;
}

// SIGINT and SIGTERM end the main loop after the frame, so that the preferences are written;
// the handler goes away after the first signal, so a second one ends a stuck run at once.
void CatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

struct Options {
    bool headless = false;
    std::optional<std::string> language;
    std::optional<std::string> dataDir;
    std::optional<std::string> platform;
    float speed = 1;
    std::optional<std::string> screenshot;
    int frames = -1;
    std::optional<std::string> script;
    std::optional<std::string> scene;
    std::optional<int32_t> seed;
    std::optional<std::string> services;
    bool noticeDebug = false;
    int width = 1280;
    int height = 720;
    bool autoplay = false;
    vorra::app::AutoplayOptions play;
};

// "WxH" with both sides from 160 to 8192 pixels.
bool ParseSize(const std::string& text, int& width, int& height) {
    int w = 0;
    int h = 0;
    const char* end = text.data() + text.size();
    auto [afterWidth, widthError] = std::from_chars(text.data(), end, w);
    if (widthError != std::errc() || afterWidth == end ||
        (*afterWidth != 'x' && *afterWidth != 'X')) {
        return false;
    }
    auto [afterHeight, heightError] = std::from_chars(afterWidth + 1, end, h);
    if (heightError != std::errc() || afterHeight != end) {
        return false;
    }
    constexpr int MIN_SIDE = 160;
    constexpr int MAX_SIDE = 8192;
    if (w < MIN_SIDE || h < MIN_SIDE || w > MAX_SIDE || h > MAX_SIDE) {
        return false;
    }
    width = w;
    height = h;
    return true;
}

// CLI11's range check lets NaN through (every comparison with it is false). Game time slower
// than the scripts' slowest would hardly move: a wait could outlast its bound on the clock.
CLI::Validator SpeedFactor() {
    static_assert(vorra::engine::ScriptRunner::SLOWEST_TIME_SCALE == 0.01, "as the texts say");
    return CLI::Validator(
        [](std::string& text) -> std::string {
            double value = 0;
            const char* end = text.data() + text.size();
            const auto [stop, error] = std::from_chars(text.data(), end, value);
            if (error != std::errc() || stop != end || !std::isfinite(value) ||
                value < vorra::engine::ScriptRunner::SLOWEST_TIME_SCALE || value > 100) {
                return "the speed must be a number from 0.01 to 100, not " + text;
            }
            return {};
        },
        "FACTOR in [0.01 - 100]");
}

struct CloseGateOnExit {
    CloseGateOnExit() = default;
    CloseGateOnExit(const CloseGateOnExit&) = delete;
    CloseGateOnExit& operator=(const CloseGateOnExit&) = delete;
    ~CloseGateOnExit() { vorra::FirstFrameGate::Close(); }
};

// Writes what is still unsaved; a failed write has gone to the log.
void WritePreferences() {
    try {
        vorra::PreferencesStore::Shared().Flush();
    } catch (const std::exception& e) {
        vorra::Log::Error(std::string("cannot open the preferences: ") + e.what());
    }
}

// Reads the whole script (standard input for "-") before the game starts, so that a script
// that does not parse opens no window and writes no log. Absent (and a message) when it cannot
// be read or parsed.
std::optional<std::vector<vorra::engine::ScriptCommand>> ReadScript(const std::string& path) {
    std::ifstream file;
    if (path != "-") {
        file.open(path);
        if (!file.is_open()) {
            std::cerr << "vorra: cannot read the script " << path << "\n";
            return std::nullopt;
        }
    }
    std::istream& input = path == "-" ? std::cin : file;
    try {
        auto commands = vorra::engine::ScriptParser::Parse(input);
        if (input.bad()) {
            std::cerr << "vorra: cannot read the script " << path << "\n";
            return std::nullopt;
        }
        return commands;
    } catch (const vorra::engine::ScriptParseError& error) {
        vorra::engine::WriteScriptFailure(std::cerr, error.line(), error.what());
        return std::nullopt;
    }
}

// Autoplay without --data-dir plays in a folder of its own, so that the player's saved game,
// settings and statistics stay as they are. Empty when none can be made.
std::filesystem::path MakeAutoplayFolder() {
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) {
        base = "/tmp";
    }
    std::string pattern = (base / "vorra-autoplay-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        return {};
    }
    return pattern;
}

int Run(const Options& options, const std::vector<vorra::engine::ScriptCommand>* script) {
    namespace fs = std::filesystem;
    // Before the first log line, so that whoever sees the game start can also stop it.
    CatchStopSignals();
    std::optional<fs::path> chosenFolder;
    if (options.dataDir) {
        chosenFolder = *options.dataDir;
    }
    fs::path autoplayFolder;
    if (options.autoplay && !options.dataDir) {
        autoplayFolder = MakeAutoplayFolder();
        if (autoplayFolder.empty()) {
            std::cerr << "vorra: autoplay cannot make a data folder of its own; give one with "
                         "--data-dir\n";
            return EXIT_FAILURE_TO_START;
        }
        std::cerr << "vorra: autoplay keeps its data in the fresh folder "
                  << autoplayFolder.string() << " (--data-dir chooses one)\n";
        chosenFolder = autoplayFolder;
    }
    // The folder is fixed before anything opens the preferences or the log.
    if (chosenFolder && !vorra::SetDataFolder(*chosenFolder)) {
        std::cerr << "vorra: cannot use the data folder " << chosenFolder->string() << "\n";
        return EXIT_FAILURE_TO_START;
    }
    fs::path dataFolder;
    try {
        dataFolder = vorra::PrepareDataFolder();
    } catch (const vorra::DataFolderError& e) {
        std::cerr << "vorra: " << e.what() << "\n";
        return EXIT_FAILURE_TO_START;
    }
    // Before the log's writer thread, the first of the process (see EarlyVideo).
    std::optional<vorra::engine::EarlyVideo> earlyVideo;
    if (!options.headless) {
        earlyVideo.emplace();
    }
    // A log that cannot be written has said so on standard error; the game goes on without it.
    vorra::Log::SetFile(dataFolder / vorra::kLogFileName);
    if (options.autoplay) {
        // Standard output carries the games' lines and standard error the faults; the log
        // goes to its file only.
        vorra::Log::SetConsoleEnabled(false);
    }
    vorra::Log::Info("Vorra " + std::string(vorra::Device::AppVersion()) + " starting, data in " +
                     dataFolder.string());

    // The run's own parts, handed to the screens that need them; it outlives the engine.
    vorra::app::Session session(
        GameServices::AddressForRun(options.services, vorra::PreferencesStore::Shared()));
    // Background start-up work waits until the game goes on past its first frame (the engine
    // opens the gate then). Every way out closes the gate before the sound device and the
    // session's workers are stopped: none of them waits for it, and none starts work that the
    // exit would only wait for.
    vorra::FirstFrameGate::Hold();
    const CloseGateOnExit closeGateBeforeTheSession;
    vorra::app::InstallAdServices(session.services.ServicesUrl());
    vorra::app::InstallStoreService(session.services.ServicesUrl());
    session.noticeDebugMode = options.noticeDebug;

    if (options.seed && !options.autoplay) {
        // The same seeds as game 0 of the self-play tool with this seed.
        const Marlix::SelfPlay::GameSeeds seeds = Marlix::SelfPlay::SeedsOf(*options.seed, 0);
        Marlix::Game::RND = System::Random(seeds.shared);
        session.newGameSeed.Set(seeds.stock);
        vorra::Log::Info("random source seeded with " + std::to_string(seeds.shared) +
                         ", first stock with " + std::to_string(seeds.stock));
    }

    std::unique_ptr<vorra::engine::Backend> backend;
    vorra::engine::SdlBackend* window = nullptr;
    if (options.headless) {
        // Scripts and frame counts run as fast as the machine allows; the game itself keeps
        // to the frame rate, as in a window.
        const bool virtualTime = script != nullptr || options.frames > 0 || options.autoplay;
        auto headless = std::make_unique<vorra::engine::HeadlessBackend>(
            options.width, options.height,
            virtualTime ? vorra::engine::HeadlessClock::Virtual
                        : vorra::engine::HeadlessClock::Real);
        // Texts are measured as the window would measure them, so scripts see the same lines.
        headless->recorder().SetFontMetrics(vorra::engine::fonts::DefaultFonts());
        backend = std::move(headless);
    } else {
        try {
            // The fonts open while the window and the graphics driver start; the warm-up ends
            // with this block, before the first frame's layout.
            vorra::engine::fonts::FontWarmUp fontWarmUp(vorra::engine::fonts::DefaultFonts());
            vorra::engine::SdlOptions windowOptions;
            windowOptions.width = options.width;
            windowOptions.height = options.height;
            auto sdl = std::make_unique<vorra::engine::SdlBackend>(windowOptions);
            window = sdl.get();
            backend = std::move(sdl);
        } catch (const std::exception& e) {
            vorra::Log::Error(e.what());
            std::cerr << "vorra: " << e.what() << " (try --headless)\n";
            return EXIT_FAILURE_TO_START;
        }
    }
    vorra::engine::Engine engine(std::move(backend));
    const CloseGateOnExit closeGateBeforeTheEngine;
    // Headless nobody sees the frames: each is built only when a script asks what it shows.
    engine.renderPass().SetPresenting(!options.headless);
    engine.AddStartupHook([](vorra::engine::Engine&) { kiv::engine::Dispatcher::Initialize(); });
    engine.AddApplicationEventHook([](vorra::engine::ApplicationEvent event) {
        if (event == vorra::engine::ApplicationEvent::Quit ||
            event == vorra::engine::ApplicationEvent::Pause) {
            WritePreferences();
        }
    });
    vorra::app::RegisterScenes(engine.scenes(), session);
    engine.LoadSceneNow(options.scene ? std::string_view(*options.scene)
                                      : vorra::app::FirstScene());
    engine.time().timeScale = options.speed;
    const auto stop = [] { return stopRequested.load(); };

    int code = EXIT_OK;
    if (options.autoplay) {
        vorra::app::AutoplayOptions play = options.play;
        // Headless the games run as fast as they can; a window shows them at the player's
        // game speed.
        play.instant = options.headless;
        vorra::app::AutoplayStreams streams;
        streams.stopWhen = stop;
        code = vorra::app::RunAutoplay(engine, session.newGameSeed, play, std::move(streams));
    } else if (script != nullptr) {
        vorra::engine::ScriptOptions scripted;
        scripted.stopWhen = stop;
        if (window != nullptr) {
            scripted.screenshot = [&engine, window](const std::string& file) -> std::string {
                window->SetCapture(true);
                engine.Run(1);
                vorra::engine::Image image;
                const bool captured = engine.backend().renderer().ReadPixels(image);
                window->SetCapture(false);
                if (!captured) {
                    return "the window gave no picture";
                }
                if (!vorra::engine::WritePng(image, file)) {
                    return "the file cannot be written";
                }
                vorra::Log::Info("screenshot written to " + file);
                return {};
            };
        }
        code = vorra::engine::ScriptRunner(engine, std::move(scripted)).Play(*script);
    } else {
        if (options.screenshot) {
            window->SetCapture(true);
        }
        engine.Run(options.frames, stop);
    }
    vorra::FirstFrameGate::Close();
    // The loop may have ended by its frame count; the game hears of the quit either way, once,
    // and writes its preferences then.
    engine.NotifyQuit();
    // Before the engine: no completion may reach a frame loop that is gone.
    session.services.Shutdown();
    vorra::app::RemoveAdServices();
    vorra::app::RemoveStoreService();

    if (script == nullptr && options.screenshot) {
        vorra::engine::Image image;
        if (!engine.backend().renderer().ReadPixels(image) ||
            !vorra::engine::WritePng(image, *options.screenshot)) {
            std::cerr << "vorra: no screenshot written\n";
            code = EXIT_FAILURE_TO_START;
        } else {
            vorra::Log::Info("screenshot written to " + *options.screenshot);
        }
    }
    vorra::Log::Info("Vorra stopped");
    vorra::Log::SetFile("");
    if (!autoplayFolder.empty()) {
        // A run that failed keeps its folder: the log there tells what happened.
        if (code == EXIT_OK) {
            std::error_code ignored;
            fs::remove_all(autoplayFolder, ignored);
        } else {
            std::cerr << "vorra: the autoplay folder " << autoplayFolder.string()
                      << " is kept, with the log\n";
        }
    }
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Vorra: a card game of sets and runs played in ten phases"};
    Options options;
    bool version = false;
    app.add_flag("--version", version, "Print the version and exit");
    app.add_flag("--headless", options.headless,
                 "Run without a window and sound (on a virtual clock with --script or --frames)");
    app.add_option("--lang", options.language, "Language of the texts (de, en, fr, ru, ...)");
    app.add_option("--data-dir", options.dataDir,
                   "Folder for preferences and the log (default $XDG_DATA_HOME/vorra)");
    app.add_option("--platform", options.platform, "Platform to simulate: desktop, android, ios");
    app.add_flag("--notice-debug", options.noticeDebug,
                 "Ask the services for the test update notice (debug.json) at start and show it "
                 "on any platform");
    app.add_option("--speed", options.speed, "Game-time factor from 0.01 to 100, 1 = normal")
        ->check(SpeedFactor());
    auto* screenshot = app.add_option("--screenshot", options.screenshot,
                                      "Write a PNG of the last frame to FILE and exit");
    auto* frames = app.add_option("--frames", options.frames, "Run N frames, then exit")
                       ->check(CLI::Range(1, 10000000));
    screenshot->needs(frames);
    auto* scriptOption =
        app.add_option("--script", options.script, "Play the commands in FILE (- reads stdin)")
            ->excludes(screenshot)
            ->excludes(frames);
    auto* sceneOption =
        app.add_option("--scene", options.scene, "Start on the screen with this scene name");
    app.add_option("--services", options.services,
                   "Base address URL of the game's web services (http or https), kept for later "
                   "starts; default " +
                       std::string(GameServices::DEFAULT_SERVICES_URL))
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                const vorra::services::ServiceAddressCheck check =
                    vorra::services::CheckServiceAddress(text);
                return check.normal ? std::string()
                                    : "the services address " + check.problem + ", not " + text;
            },
            "URL"));
    std::optional<std::string> size;
    app.add_option("--size", size, "Window (or headless screen) size WxH, default 1280x720");
    app.add_option("--seed", options.seed,
                   "Seed S: the random source gets S, the first new game's stock S + 1000003 "
                   "(with --autoplay game g gets S + g and S + g + 1000003)");
    auto* autoplay = app.add_flag("--autoplay", options.autoplay,
                                  "Play whole games by themselves, seat 0 by taps and drags");
    autoplay->excludes(screenshot)->excludes(frames)->excludes(scriptOption)->excludes(sceneOption);
    std::optional<int32_t> games;
    app.add_option("--games", games, "Autoplay: the number of games, default 1")
        ->check(CLI::Range(1, 1000000))
        ->needs(autoplay);
    app.add_option("--players", options.play.players, "Autoplay: 2 to 4 players, default 4")
        ->check(CLI::Range(2, 4))
        ->needs(autoplay);
    app.add_flag("--random-phases", options.play.randomPhases, "Autoplay: random phases")
        ->needs(autoplay);
    app.add_flag("--quick", options.play.quickPlay, "Autoplay: quick play")->needs(autoplay);
    app.add_option("--difficulty", options.play.difficulty,
                   "Autoplay: difficulty 0 to 100, default 0")
        ->check(CLI::Range(0, 100))
        ->needs(autoplay);
    std::string dump = "none";
    app.add_option("--dump", dump, "Autoplay: write states: none, games or rounds")
        ->check(CLI::IsMember({"none", "games", "rounds"}))
        ->needs(autoplay);
    std::string input = "pointer";
    app.add_option("--input", input, "Autoplay: play seat 0 by pointer (default) or by keys")
        ->check(CLI::IsMember({"pointer", "keys"}))
        ->needs(autoplay);
    app.add_option("--max-turns", options.play.maxTurns,
                   "Autoplay: give a game up after T turns, default 20000")
        ->check(CLI::Range(int64_t{1}, vorra::app::MAX_AUTOPLAY_TURNS))
        ->needs(autoplay);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help is a success; every other problem with the command line is a usage error.
        return app.exit(e) == 0 ? EXIT_OK : EXIT_USAGE;
    }

    if (version) {
        std::cout << "Vorra " << vorra::Device::AppVersion() << "\n";
        return EXIT_OK;
    }
    if (options.autoplay) {
        options.play.games = games.value_or(1);
        options.play.seed = options.seed.value_or(0);
        options.play.keys = input == "keys";
        options.play.dump = dump == "games"    ? vorra::app::AutoplayDump::Games
                            : dump == "rounds" ? vorra::app::AutoplayDump::Rounds
                                               : vorra::app::AutoplayDump::None;
    }
    if (options.screenshot && options.headless) {
        std::cerr << "vorra: --screenshot needs the window; leave out --headless\n";
        return EXIT_USAGE;
    }
    if (size && !ParseSize(*size, options.width, options.height)) {
        std::cerr << "vorra: --size needs WIDTHxHEIGHT, each from 160 to 8192 pixels\n";
        return EXIT_USAGE;
    }
    if (options.dataDir && options.dataDir->empty()) {
        std::cerr << "vorra: --data-dir needs a folder\n";
        return EXIT_USAGE;
    }
    if (options.language) {
        const auto language = vorra::Device::ParseLanguage(*options.language);
        if (language == vorra::SystemLanguage::Unknown) {
            std::cerr << "vorra: unknown language " << *options.language
                      << "; the game's languages are: de en fr ru\n";
            return EXIT_USAGE;
        }
        vorra::Device::OverrideLanguage(language);
    }
    if (options.platform) {
        const auto platform = vorra::Device::ParsePlatform(*options.platform);
        if (!platform) {
            std::cerr << "vorra: unknown platform " << *options.platform << "\n";
            return EXIT_USAGE;
        }
        vorra::Device::OverridePlatform(platform);
    }
    if (options.scene) {
        vorra::engine::SceneRegistry known;
        vorra::app::Session unused{std::string(GameServices::DEFAULT_SERVICES_URL)};
        vorra::app::RegisterScenes(known, unused);
        if (known.Find(*options.scene) == nullptr) {
            std::cerr << "vorra: unknown scene " << *options.scene << "; the scenes are:";
            for (const std::string& name : known.Names()) {
                std::cerr << " " << name;
            }
            std::cerr << "\n";
            return EXIT_USAGE;
        }
    }
    std::optional<std::vector<vorra::engine::ScriptCommand>> script;
    if (options.script) {
        script = ReadScript(*options.script);
        if (!script) {
            return EXIT_USAGE;
        }
    }
    return Run(options, script ? &*script : nullptr);
}
