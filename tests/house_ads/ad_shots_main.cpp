// Draws one house advertisement over the game's table in a real window and writes the frame as
// a PNG, for looking at:
//   vorra_house_ad_shots OUT.png WIDTH HEIGHT KIND [LANGUAGE]
// KIND is interstitial, video, video-question, banner-top or banner-bottom, with the creatives
// the services ship (content/ads), or longest: an interstitial with the longest title and text
// a creative may have.
#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include <unistd.h>

#include "app/scenes.h"
#include "app/session.h"
#include "lib/engine/dispatcher.h"
#include "platform/core/device.h"
#include "platform/engine/engine.h"
#include "platform/engine/prefs/data_folder.h"
#include "platform/engine/sdl/png_image.h"
#include "platform/engine/sdl/sdl_backend.h"
#include "platform/services/ads/ad_overlay.h"
#include "platform/services/ads/house_ads.h"
#include "tests/house_ads/ad_test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace vorra::services::ads;

// Returns the bytes unchanged. A file that cannot be opened yields an empty string and no error.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Frames with real time between them, until `done` holds or a few seconds have passed.
bool RunUntil(vorra::engine::Engine& engine, const std::function<bool()>& done) {
    // The condition is asked after each frame, so at least one frame normally runs even if it
    // already holds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        engine.Run(1);
        if (done()) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Returns 2 for missing arguments, 1 when the data folder, the advertisement or the picture fails,
// and 0 once the PNG is written.
int main(int argc, char** argv) {
    if (argc < 5) {
        std::cerr << "usage: vorra_house_ad_shots OUT.png WIDTH HEIGHT KIND [LANGUAGE]\n";
        return 2;
    }
    const std::string out = argv[1];
    const std::string kind = argv[4];
    const std::string language = argc > 5 ? argv[5] : "en";
    // Done before the session, the scenes and the ads exist, so they are all created under the
    // chosen language.
    vorra::Device::OverrideLanguage(vorra::Device::ParseLanguage(language));

    // The process id in the name keeps runs at the same time out of each other's folder.
    const fs::path data =
        fs::temp_directory_path() / ("vorra-ad-shots-" + std::to_string(getpid()));
    if (!vorra::SetDataFolder(data)) {
        std::cerr << "vorra_house_ad_shots: no data folder\n";
        return 1;
    }
    vorra::PrepareDataFolder();

    // Declared ahead of the ads and alive until main returns, so it can answer for as long as they
    // exist.
    vorra::test::AdServer server;
    const fs::path content = fs::path(VORRA_SOURCE_DIR) / "content" / "ads";
    server.Put("interstitial", 200, Read(content / "house-interstitial-rules.json"));
    server.Put("video", 200, Read(content / "house-rewarded-joker.json"));
    // The banner has no creative of its own here and borrows that of an interstitial.
    server.Put("banner", 200, Read(content / "house-interstitial-stats.json"));
    server.Put("longest", 200,
               R"({"title": "Sets and runs in ten phases, a joker for the one who waits",
                   "text": "Collect the cards of your phase, lay them down and hit onto the phases of the others. The first to play out all of the cards of their hand ends the round; whoever clears ten phases wins."})");

    vorra::app::Session session("http://127.0.0.1:1");
    // SDL's dummy driver plays no sound. The hint has to be set before SDL opens its audio.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    vorra::engine::SdlOptions options;
    // Both sizes must begin with a number, as std::stoi throws otherwise.
    options.width = std::stoi(argv[2]);
    options.height = std::stoi(argv[3]);
    auto backend = std::make_unique<vorra::engine::SdlBackend>(options);
    // Taken before the move below, which leaves `backend` null. The object itself lives on in the
    // engine, so the reference stays good as long as the engine does.
    vorra::engine::SdlBackend& window = *backend;
    vorra::engine::Engine engine(std::move(backend));
    engine.AddStartupHook([](vorra::engine::Engine&) { kiv::engine::Dispatcher::Initialize(); });
    vorra::app::RegisterScenes(engine.scenes(), session);
    engine.LoadSceneNow("game-scene-v2");
    // Lets the table run for 30 frames before an advertisement is put over it.
    engine.Run(30);

    HouseAdsOptions adOptions;
    adOptions.servicesUrl = server.BaseUrl();
    // Work the ads want done on the main thread goes through the dispatcher, which the startup
    // hook above initializes.
    adOptions.postToMainThread = [](std::function<void()> action) {
        kiv::engine::Dispatcher::RunOnMainThread(std::move(action));
    };
    auto ads = std::make_unique<HouseAds>(std::move(adOptions));
    std::shared_ptr<InterstitialAd> interstitial;
    std::shared_ptr<BannerView> banner;
    bool ready = false;
    if (kind == "interstitial" || kind == "longest") {
        // The kind doubles as the unit's name; the server has a creative under both "interstitial"
        // and "longest".
        interstitial = ads->CreateInterstitial(kind);
        interstitial->LoadAd({});
        ready = RunUntil(engine, [&] { return interstitial->IsLoaded(); });
        interstitial->Show();
    } else if (kind == "video" || kind == "video-question") {
        ads->RewardedVideo().LoadAd({}, "video");
        ready = RunUntil(engine, [&] { return ads->RewardedVideo().IsLoaded(); });
        ads->RewardedVideo().Show();
    } else if (kind == "banner-top" || kind == "banner-bottom") {
        banner = ads->CreateBanner("banner",
                                   kind == "banner-top" ? AdPosition::Top : AdPosition::Bottom);
        banner->LoadAd({});
        banner->Show();
        // A banner is shown first and awaited afterwards, and a non-empty adapter name is the sign
        // that its creative has arrived.
        ready = RunUntil(engine, [&] { return !banner->MediationAdapterClassName().empty(); });
    }
    // An unknown KIND ends here too, since no branch has set `ready`.
    if (!ready) {
        std::cerr << "vorra_house_ad_shots: the advertisement did not load\n";
        return 1;
    }
    // Four seconds into a video, after the fade in of a fullscreen ad.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    // Counts real time and not frames, so the moment pictured does not depend on how fast the
    // machine draws.
    while (std::chrono::steady_clock::now() < until) {
        engine.Run(1);
    }
    if (kind == "video-question") {
        if (auto* root = engine.Find("AdOverlay")) {
            // Asks the overlay to close directly, with no tap on the window; the ten frames that
            // follow give its response time to appear.
            root->GetComponent<AdOverlay>()->CloseRequested();
        }
        engine.Run(10);
    }
    // Switched on before the last three frames, so the pixels are read after frames drawn with it
    // on.
    window.SetCapture(true);
    engine.Run(3);
    vorra::engine::Image image;
    // The file is written only if the pixels could be read.
    const bool written =
        engine.backend().renderer().ReadPixels(image) && vorra::engine::WritePng(image, out);
    // The ads go first, while the engine, the session and the server are all still there.
    ads.reset();
    session.services.Shutdown();
    std::error_code ignored;
    // With an error code given, a folder that cannot be removed neither throws nor changes the
    // result.
    fs::remove_all(data, ignored);
    // Looked at only after the cleanup, so a failed picture does not leave the data folder behind.
    if (!written) {
        std::cerr << "vorra_house_ad_shots: no picture written\n";
        return 1;
    }
    return 0;
}
