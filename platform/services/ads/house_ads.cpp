/*
 * Implements banners, interstitials and the rewarded video on top of one shared HouseAdsCore,
 * which holds the loader, the event thread and the fullscreen overlay. Each ad object keeps its
 * own load and its own listeners: LoadAd starts the load, the load's callback reports the outcome
 * through RaiseLoadOutcome, and Show reads the loaded creative. Handlers are not called directly
 * but handed to the core's Raise, which takes them to the event thread. The ad objects share
 * ownership of the core, so HouseAds shuts it down explicitly when it is destroyed.
 */
#include "platform/services/ads/house_ads.h"

#include <algorithm>
#include <utility>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/services/ads/ad_banner_strip.h"
#include "platform/services/ads/ad_listeners.h"
#include "platform/services/ads/ad_look.h"
#include "platform/services/ads/ad_texts.h"
#include "platform/services/ads/house_ads_core.h"

namespace vorra::services::ads {

namespace {

// Ids and names from the game's code, cut for a log line all the same.
// Ad unit and application ids reach the log masked, as everywhere in the game: all but their
// last four characters become "*" (and a long one is cut).
std::string Shown(const std::string& text) {
    constexpr size_t LONGEST = 80;
    constexpr size_t PLAIN = 4;
    // The cut comes before the masking, so a text of 100 characters gives 76 stars, its characters
    // 77 to 80 and "...", while "banner_main" gives "*******main".
    std::string masked = text.size() <= LONGEST ? text : text.substr(0, LONGEST);
    if (masked.size() > PLAIN) {
        std::fill(masked.begin(), masked.end() - PLAIN, '*');
    }
    return text.size() <= LONGEST ? masked : masked + "...";
}

// Tells the outcome of a load to its object's handlers on the event thread.
template <class Events>
void RaiseLoadOutcome(HouseAdsCore& core, const std::shared_ptr<AdListeners<Events>>& listeners,
                      const std::string& what, const AdLoadOutcome& outcome) {
    if (outcome.creative) {
        Log::Info("house ads: " + what + " loaded (" + outcome.creative->adapter + ")");
        core.Raise([listeners] { listeners->Raise(&Events::loaded); });
    } else {
        Log::Warning("house ads: " + what + " failed to load: " + outcome.error);
        // The message is copied because `outcome` is only a reference and the event runs later;
        // the captured shared pointer keeps the listeners alive until then.
        core.Raise([listeners, message = outcome.error] {
            listeners->Raise(&Events::failedToLoad, message);
        });
    }
}

// The strip on screen depends on two conditions, shown_ and a loaded creative. Show and the load
// callback both call Draw, so either may come first.
class HouseBannerView final : public BannerView {
  public:
    HouseBannerView(std::shared_ptr<HouseAdsCore> core, std::string unitId, AdPosition position)
        : core_(std::move(core)),
          what_("banner " + Shown(unitId)),
          unitId_(std::move(unitId)),
          position_(position),
          load_(core_) {}
    ~HouseBannerView() override { Destroy(); }

    void SetEvents(Events events) override { listeners_->Replace(std::move(events)); }

    void LoadAd(const AdRequest& request) override {
        if (destroyed_) {
            return;
        }
        // The previous strip is left up while the new load runs and is removed once the outcome is
        // known. Start has stored the new creative by then, so Draw builds a strip from it if the
        // banner is shown, and nothing after a failure. Capturing `this` relies on Destroy
        // cancelling the load.
        load_.Start(unitId_, request, [this](const AdLoadOutcome& outcome) {
            RemoveStrip();
            Draw();
            RaiseLoadOutcome(*core_, listeners_, what_, outcome);
        });
    }

    void Show() override {
        if (destroyed_) {
            return;
        }
        shown_ = true;
        Draw();
    }

    void Hide() override {
        shown_ = false;
        // The strip is made inactive rather than destroyed, so the next Show can switch it on
        // again without building it anew.
        if (GameObject* strip = strip_.get()) {
            strip->SetActive(false);
        }
    }

    void Destroy() override {
        if (destroyed_) {
            return;
        }
        destroyed_ = true;
        // Events already queued hold this same listeners object, so clearing it leaves them no
        // handlers to call.
        listeners_->Clear();
        load_.Cancel();
        RemoveStrip();
    }

    std::string MediationAdapterClassName() const override { return load_.AdapterName(); }

  private:
    using GameObject = vorra::engine::GameObject;

    // The strip of what was loaded, while the banner is shown; built in the engine running now
    // (again after the previous engine has gone).
    void Draw() {
        if (!shown_ || !load_.creative()) {
            return;
        }
        if (GameObject* strip = strip_.get()) {
            strip->SetActive(true);
            return;
        }
        vorra::engine::Engine* engine = vorra::engine::Engine::CurrentOrNull();
        if (engine == nullptr) {
            return;
        }
        const std::string language = core_->Language();
        const AdCreative& creative = *load_.creative();
        BannerContent content;
        content.title = creative.title.In(language);
        content.text = creative.text.In(language);
        content.palette = AdPalette::Of(creative);
        content.texts = AdTextsFor(language);
        content.position = position_;
        strip_ = &BuildAdBanner(*engine, content);
    }

    void RemoveStrip() {
        if (GameObject* strip = strip_.get()) {
            strip->engine().Destroy(*strip);
        }
        strip_ = nullptr;
    }

    std::shared_ptr<HouseAdsCore> core_;
    // Must stay declared before unitId_: the constructor builds it from the unitId parameter,
    // which unitId_ then moves from, and members are initialised in declaration order.
    std::string what_;
    std::string unitId_;
    AdPosition position_;
    AdUnitLoad load_;
    std::shared_ptr<AdListeners<Events>> listeners_ = std::make_shared<AdListeners<Events>>();
    vorra::engine::Ref<GameObject> strip_;
    bool shown_ = false;
    bool destroyed_ = false;
};

class HouseInterstitialAd final : public InterstitialAd {
  public:
    HouseInterstitialAd(std::shared_ptr<HouseAdsCore> core, std::string unitId)
        : core_(std::move(core)),
          what_("interstitial " + Shown(unitId)),
          unitId_(std::move(unitId)),
          load_(core_) {}
    ~HouseInterstitialAd() override { Destroy(); }

    void SetEvents(Events events) override { listeners_->Replace(std::move(events)); }
    bool IsLoaded() const override { return load_.IsLoaded(); }

    void LoadAd(const AdRequest& request) override {
        if (destroyed_) {
            return;
        }
        load_.Start(unitId_, request, [this](const AdLoadOutcome& outcome) {
            RaiseLoadOutcome(*core_, listeners_, what_, outcome);
        });
    }

    void Show() override {
        // The destroyed_ test is needed as well, because Destroy cancels a running load but leaves
        // a creative that has already loaded in place.
        if (destroyed_ || !load_.creative()) {
            Log::Warning("house ads: " + what_ + " not shown: nothing loaded");
            return;
        }
        // The overlay keeps the callback, so the callback holds weak pointers: a showing then
        // keeps neither the core nor the listeners alive, and the closed event is dropped when
        // either has gone.
        std::weak_ptr<HouseAdsCore> core = core_;
        std::weak_ptr<AdListeners<Events>> listeners = listeners_;
        AdOverlay* overlay = core_->ShowFullscreen(
            FullscreenAdKind::Interstitial, *load_.creative(), what_, [core, listeners](AdEnding) {
                const auto alive = core.lock();
                const auto handlers = listeners.lock();
                if (alive && handlers) {
                    alive->Raise([handlers] { handlers->Raise(&Events::closed); });
                }
            });
        // The creative is used up only by a showing that really started; a refused Show leaves it
        // loaded for another try. ShowFullscreen reads it by reference, so Consume has to come
        // after the call.
        if (overlay != nullptr) {
            load_.Consume();
            overlay_ = overlay;
        }
    }

    void Destroy() override {
        if (destroyed_) {
            return;
        }
        destroyed_ = true;
        listeners_->Clear();
        load_.Cancel();
        // Its showing goes with it.
        if (AdOverlay* overlay = overlay_.get()) {
            overlay->Close();
        }
    }

    std::string MediationAdapterClassName() const override { return load_.AdapterName(); }

  private:
    std::shared_ptr<HouseAdsCore> core_;
    std::string what_;
    std::string unitId_;
    AdUnitLoad load_;
    std::shared_ptr<AdListeners<Events>> listeners_ = std::make_shared<AdListeners<Events>>();
    vorra::engine::Ref<AdOverlay> overlay_;
    bool destroyed_ = false;
};

}  // namespace

// Stands outside the unnamed namespace because house_ads.h forward-declares this class and
// HouseAds holds a unique_ptr to it. HouseAds makes a single one, so the unit id comes with each
// load instead of with the constructor.
class HouseRewardedVideoAd final : public RewardedVideoAd {
  public:
    explicit HouseRewardedVideoAd(std::shared_ptr<HouseAdsCore> core)
        : core_(std::move(core)), load_(core_) {}

    void Subscribe(Events events) override { listeners_->Add(std::move(events)); }
    bool IsLoaded() const override { return load_.IsLoaded(); }

    void LoadAd(const AdRequest& request, const std::string& adUnitId) override {
        const std::string what = "rewarded video " + Shown(adUnitId);
        load_.Start(adUnitId, request, [this, what](const AdLoadOutcome& outcome) {
            // Set with the outcome rather than at the request, so the name that Show logs belongs
            // to the load that filled the creative.
            what_ = what;
            RaiseLoadOutcome(*core_, listeners_, what, outcome);
        });
    }

    void Show() override {
        if (!load_.creative()) {
            Log::Warning("house ads: rewarded video not shown: nothing loaded");
            return;
        }
        std::weak_ptr<HouseAdsCore> core = core_;
        // Held strongly, unlike the interstitial's listeners, so the callback needs only the core
        // to be alive to raise the reward.
        const auto listeners = listeners_;
        const AdOverlay* overlay = core_->ShowFullscreen(
            FullscreenAdKind::RewardedVideo, *load_.creative(), what_,
            [core, listeners](AdEnding ending) {
                const auto alive = core.lock();
                if (!alive) {
                    return;
                }
                // One raised action covers the whole ending and so fixes the order: a video
                // watched to its end raises rewarded, completed and closed, any other ending
                // closed alone.
                alive->Raise([listeners, ending] {
                    if (ending == AdEnding::Completed) {
                        listeners->Raise(&Events::rewarded,
                                         Reward{std::string(REWARD_TYPE), REWARD_AMOUNT});
                        listeners->Raise(&Events::completed);
                    }
                    listeners->Raise(&Events::closed);
                });
            });
        if (overlay != nullptr) {
            load_.Consume();
        }
    }

    std::string MediationAdapterClassName() const override { return load_.AdapterName(); }

  private:
    std::shared_ptr<HouseAdsCore> core_;
    AdUnitLoad load_;
    std::string what_ = "rewarded video";
    std::shared_ptr<AdListeners<Events>> listeners_ = std::make_shared<AdListeners<Events>>();
};

HouseAds::HouseAds(HouseAdsOptions options)
    : core_(std::make_shared<HouseAdsCore>(std::move(options))),
      rewarded_(std::make_unique<HouseRewardedVideoAd>(core_)) {}

HouseAds::~HouseAds() {
    // Dropping core_ alone would not be enough, since banners and interstitials that the game
    // still holds share it.
    core_->Shutdown();
}

void HouseAds::Initialize(const std::string& appId) {
    // Kept unmasked, cut to 256 characters; only the log line below masks it.
    core_->applicationId = appId.substr(0, 256);
    Log::Info("house ads: initialised for the application " + Shown(appId));
}

std::shared_ptr<BannerView> HouseAds::CreateBanner(const std::string& adUnitId,
                                                   AdPosition position) {
    return std::make_shared<HouseBannerView>(core_, adUnitId, position);
}

std::shared_ptr<InterstitialAd> HouseAds::CreateInterstitial(const std::string& adUnitId) {
    return std::make_shared<HouseInterstitialAd>(core_, adUnitId);
}

RewardedVideoAd& HouseAds::RewardedVideo() {
    return *rewarded_;
}

void HouseAds::SetAppLovinHasUserConsent(bool consent) {
    core_->appLovinConsent.store(consent);
    Log::Info(std::string("house ads: the mediation adapter's user consent is ") +
              (consent ? "given" : "not given"));
}

void HouseAds::InitializeAppLovin() {
    Log::Info(std::string("house ads: the mediation adapter started, user consent ") +
              (core_->appLovinConsent.load() ? "given" : "not given"));
}

bool HouseAds::appLovinHasUserConsent() const {
    return core_->appLovinConsent.load();
}

std::string HouseAds::applicationId() const {
    return core_->applicationId;
}

}  // namespace vorra::services::ads
