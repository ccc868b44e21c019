// Entry point of the game: reads the command line, opens the window (or runs headless) and
// starts the engine on the first screen.
#include <CLI/CLI.hpp>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/data_folder.h"
#include "app/start_screen.h"
#include "lib/engine/dispatcher.h"
#include "platform/core/device.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/headless/headless_backend.h"
#include "platform/engine/sdl/png_image.h"
#include "platform/engine/sdl/sdl_backend.h"
#include "platform/engine/time.h"

namespace {

std::atomic<bool> stopRequested{false};

void RequestStop(int) {
    stopRequested = true;
}

struct Options {
    bool headless = false;
    std::optional<std::string> language;
    std::optional<std::string> dataDir;
    std::optional<std::string> platform;
    float speed = 1;
    std::optional<std::string> screenshot;
    int frames = -1;
};

int Run(const Options& options) {
    namespace fs = std::filesystem;
    const std::string dataFolder = vorra::app::DataFolder(options.dataDir);
    std::error_code error;
    fs::create_directories(dataFolder, error);
    if (error) {
        std::cerr << "vorra: cannot create the data folder " << dataFolder << ": "
                  << error.message() << "\n";
        return 1;
    }
    vorra::Log::SetFile(dataFolder + "/vorra.log");
    vorra::Log::Info("Vorra " + std::string(vorra::Device::AppVersion()) + " starting, data in " +
                     dataFolder);

    std::unique_ptr<vorra::engine::Backend> backend;
    vorra::engine::SdlBackend* window = nullptr;
    if (options.headless) {
        backend = std::make_unique<vorra::engine::HeadlessBackend>();
    } else {
        try {
            auto sdl = std::make_unique<vorra::engine::SdlBackend>();
            window = sdl.get();
            backend = std::move(sdl);
        } catch (const std::exception& e) {
            vorra::Log::Error(e.what());
            std::cerr << "vorra: " << e.what() << " (try --headless)\n";
            return 1;
        }
    }
    vorra::engine::Engine engine(std::move(backend));
    engine.AddStartupHook([](vorra::engine::Engine&) { kiv::engine::Dispatcher::Initialize(); });
    engine.scenes().Register(std::string(vorra::app::START_SCENE), vorra::app::BuildStartScreen);
    engine.LoadSceneNow(vorra::app::START_SCENE);
    engine.time().timeScale = options.speed;

    if (options.screenshot) {
        window->SetCapture(true);
    }
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    engine.Run(options.frames, [] { return stopRequested.load(); });

    if (options.screenshot) {
        vorra::engine::Image image;
        if (!engine.backend().renderer().ReadPixels(image) ||
            !vorra::engine::WritePng(image, *options.screenshot)) {
            std::cerr << "vorra: no screenshot written\n";
            return 1;
        }
        vorra::Log::Info("screenshot written to " + *options.screenshot);
    }
    vorra::Log::Info("Vorra stopped");
    vorra::Log::SetFile("");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Vorra: a card game of sets and runs played in ten phases"};
    Options options;
    bool version = false;
    app.add_flag("--version", version, "Print the version and exit");
    app.add_flag("--headless", options.headless, "Run without a window (virtual clock, no sound)");
    app.add_option("--lang", options.language, "Language of the texts (de, en, fr, ru, ...)");
    app.add_option("--data-dir", options.dataDir,
                   "Folder for preferences and the log (default $XDG_DATA_HOME/vorra)");
    app.add_option("--platform", options.platform, "Platform to simulate: desktop, android, ios");
    app.add_option("--speed", options.speed, "Game-time factor, 1 = normal")
        ->check(CLI::Range(0.0f, 100.0f));
    auto* screenshot = app.add_option("--screenshot", options.screenshot,
                                      "Write a PNG of the last frame to FILE and exit");
    auto* frames = app.add_option("--frames", options.frames, "Run N frames, then exit")
                       ->check(CLI::PositiveNumber);
    screenshot->needs(frames);
    CLI11_PARSE(app, argc, argv);

    if (version) {
        std::cout << "Vorra " << vorra::Device::AppVersion() << "\n";
        return 0;
    }
    if (options.screenshot && options.headless) {
        std::cerr << "vorra: --screenshot needs the window; leave out --headless\n";
        return 2;
    }
    if (options.language) {
        const auto language = vorra::Device::ParseLanguage(*options.language);
        if (language == vorra::SystemLanguage::Unknown) {
            std::cerr << "vorra: unknown language " << *options.language << "\n";
            return 2;
        }
        vorra::Device::OverrideLanguage(language);
    }
    if (options.platform) {
        const auto platform = vorra::Device::ParsePlatform(*options.platform);
        if (!platform) {
            std::cerr << "vorra: unknown platform " << *options.platform << "\n";
            return 2;
        }
        vorra::Device::OverridePlatform(platform);
    }
    return Run(options);
}
