/*
 * Drives a list of AdMob banner units as if they were one banner. Init fills the list, RequestAd
 * hands it to a FallThrough chain, and ShowBanner remembers the first unit that agrees to show.
 * HideBanner keeps that choice, so a later ShowBanner returns to the same unit until DestroyBanner
 * clears it.
 */
#include "ads/banner_mediator.h"

#include <functional>
#include <string>
#include <utility>

#include "ads/admob_banner.h"
#include "ads/fall_through.h"
#include "platform/core/log.h"

namespace kiv::AdMediator {

using ::vorra::Log;

void BannerMediator::Init(const MediationStack& config) {
    interval = config.intervalSeconds;
    for (const std::string& id : config.UnitIdsOf(MediationStack::ADMOB)) {
        auto banner = std::make_shared<AdMobBanner>();
        banner->Init(id, BannerPosition::TOP);
        _banners.push_back(std::move(banner));
    }
}

void BannerMediator::RequestAd() {
    // The message is logged before each step: two units that both fail give three lines, the last
    // from the step that finds no unit left.
    FallThrough<IBanner>::Start(
        _banners,
        [](IBanner& banner, std::function<void()> failed) { banner.load(std::move(failed)); },
        [] { Log::Info("Request banners"); });
}

bool BannerMediator::ShowBanner() {
    if (currentShownBanner != nullptr) {
        currentShownBanner->Show();
        return true;
    }
    Log::Info("Show banner");
    for (const std::shared_ptr<IBanner>& banner : _banners) {
        if (banner->Show()) {
            currentShownBanner = banner;
            return true;
        }
    }
    Log::Info("Show banner failed: No banners loaded");
    return false;
}

void BannerMediator::HideBanner() {
    if (currentShownBanner != nullptr) {
        Log::Info("Hide banner");
        currentShownBanner->Hide();
    }
}

void BannerMediator::DestroyBanner() {
    Log::Info("Hide banner");
    for (const std::shared_ptr<IBanner>& banner : _banners) {
        banner->Destroy();
    }
    // Without this, ShowBanner would keep choosing the destroyed unit and never try the others.
    currentShownBanner = nullptr;
}

}  // namespace kiv::AdMediator
