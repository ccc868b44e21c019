/*
 * Holds what the ads of one client share: the way to the main thread, the loader, the event thread
 * and the one fullscreen overlay. It also implements AdUnitLoad, the load state of a single ad
 * object, which keeps at most one ticket and one creative. Starting a load cancels the old ticket
 * and clears the creative, and a successful reply fills it again before the ad object's callback
 * runs. The creative belongs to the main thread, while the adapter name sits behind a mutex.
 */
#include "platform/services/ads/house_ads_core.h"

#include <utility>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/services/ads/ad_look.h"
#include "platform/services/ads/ad_texts.h"

namespace vorra::services::ads {

// loader_ moves from the post function that toMainThread_ copies, so toMainThread_ must be
// declared, and thus initialised, before it.
HouseAdsCore::HouseAdsCore(HouseAdsOptions options)
    : toMainThread_(options.postToMainThread),
      language_(options.language ? std::move(options.language) : CurrentLanguageCode),
      loader_(std::move(options.servicesUrl), std::move(options.postToMainThread)) {}

// With no post function each thread counts as the main one, and OnMainThread then runs its action
// in place.
bool HouseAdsCore::IsMainThread() const {
    return std::this_thread::get_id() == mainThread_ || !toMainThread_;
}

void HouseAdsCore::OnMainThread(std::function<void()> action) {
    if (IsMainThread()) {
        action();
        return;
    }
    toMainThread_(std::move(action));
}

HouseAdsCore::~HouseAdsCore() {
    Shutdown();
}

std::string HouseAdsCore::Language() const {
    try {
        return language_();
    } catch (const std::exception& e) {
        Log::Error(std::string("house ads: the player's language is unknown: ") + e.what());
        return std::string(FALLBACK_LANGUAGE);
    }
}

bool HouseAdsCore::FullscreenShowing() const {
    // An overlay already asked to go no longer counts, so the next ad need not wait for the engine
    // to remove it.
    return fullscreen_ && !fullscreen_->gameObject().IsDestroyRequested();
}

AdOverlay* HouseAdsCore::ShowFullscreen(FullscreenAdKind kind, const AdCreative& creative,
                                        const std::string& what,
                                        std::function<void(AdEnding)> ended) {
    if (FullscreenShowing()) {
        Log::Warning("house ads: " + what + " not shown: another advertisement is showing");
        return nullptr;
    }
    vorra::engine::Engine* engine = vorra::engine::Engine::CurrentOrNull();
    if (engine == nullptr) {
        Log::Warning("house ads: " + what + " not shown: the game has no screen yet");
        return nullptr;
    }
    const std::string language = Language();
    FullscreenAdContent content;
    content.kind = kind;
    content.title = creative.title.In(language);
    content.text = creative.text.In(language);
    content.palette = AdPalette::Of(creative);
    content.texts = AdTextsFor(language);
    content.seconds = creative.seconds;
    AdOverlay& overlay = BuildAdOverlay(*engine, content);
    overlay.onEnd = std::move(ended);
    fullscreen_ = &overlay;
    Log::Info("house ads: " + what + " shown");
    return &overlay;
}

void HouseAdsCore::Shutdown() {
    // Loads stop before the event thread does, so that no completion raises an event on a stopped
    // thread.
    loader_.Shutdown();
    events_.Stop();
    if (AdOverlay* overlay = fullscreen_.get()) {
        // Cleared before Close, so that closing the overlay here reports no ending to the ad that
        // was showing.
        overlay->onEnd = nullptr;
        overlay->Close();
    }
    fullscreen_ = nullptr;
}

void AdUnitLoad::Start(const std::string& unitId, const AdRequest& request,
                       std::function<void(const AdLoadOutcome&)> finished) {
    if (!core_->IsMainThread()) {
        // Asked from another thread: the load state is the main thread's, so it starts there.
        core_->OnMainThread([this, alive = std::weak_ptr<char>(alive_), unitId, request,
                             finished = std::move(finished)]() mutable {
            // The ad object may have gone before this action runs; the weak pointer tells so
            // without touching `this`.
            if (alive.lock()) {
                Start(unitId, request, std::move(finished));
            }
        });
        return;
    }
    Cancel();
    Set(std::nullopt);
    const uint64_t ticket =
        core_->loader().Load(unitId, request, [this, finished](const AdLoadOutcome& outcome) {
            ticket_ = 0;
            Set(outcome.creative);
            finished(outcome);
        });
    // A load that failed at once has already run its `finished`.
    ticket_ = ticket;
}

void AdUnitLoad::Cancel() {
    if (ticket_ != 0) {
        core_->loader().Cancel(ticket_);
        ticket_ = 0;
    }
}

std::string AdUnitLoad::AdapterName() const {
    std::lock_guard lock(adapterMutex_);
    return adapter_;
}

// The adapter name is left as it is, so it can still be asked for while the ad is showing; the
// next Start clears it.
void AdUnitLoad::Consume() {
    creative_.reset();
    loaded_.store(false, std::memory_order_release);
}

void AdUnitLoad::Set(std::optional<AdCreative> creative) {
    {
        std::lock_guard lock(adapterMutex_);
        adapter_ = creative ? creative->adapter : std::string();
    }
    // A new creative is in place before loaded_ turns true.
    creative_ = std::move(creative);
    loaded_.store(creative_.has_value(), std::memory_order_release);
}

}  // namespace vorra::services::ads
