#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ads/banner_mediator.h"
#include "ads/interstitial_mediator.h"
#include "ads/mediation_stack.h"
#include "ads/rewarded_mediator.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace vorra::services {
struct FetchOutcome;
}

namespace kiv::AdMediator {

// The one entry point through which the game asks for advertisements, by placement name or by
// index into the configured name lists. The first component to start becomes `instance`,
// survives scene loads, fetches the remote configuration and, once it has arrived, registers
// one mediator per configured placement (ad_mediator_startup.cpp); a later component stays
// inert. Until then, and for good when the configuration never arrives, every operation by
// name finds no mediator, logs its not-initialised line and answers false or does nothing.
//
// Everything is best effort: the operations never throw to the game (the index variants only
// for an index outside the configured list); a failure is logged. A Show that answers true is
// followed, later and always on the main thread through the Dispatcher, by the caller's
// callback: `closedAction` once when the interstitial closes, `rewardCallback` at most once
// when the video grants its reward or plays to the end (a video closed early brings none). A
// false answer brings no callback. Every operation is called on the main thread.
class AdMediator final : public ::vorra::engine::Component {
  public:
    using Action = std::function<void()>;

    // The remote configuration's key of the settings document, and the prefix of a
    // placement's stack document (followed by the placement name).
    static constexpr const char* SETTINGS_KEY = "AdMediator_settings";
    static constexpr const char* STACK_KEY_PREFIX = "AdMediator_";
    // The stored answer to the privacy notice (integer, 1: accepted).
    static constexpr const char* USER_CONSENT_KEY = "kiv.user_consent";

    // The application id of a further ad network; nothing reads it.
    std::string appodealAppId;
    // Interstitial placements: the game shows index 0 after a phase and 1 after a game.
    std::vector<std::string> interstitials = {"interstitial_round", "interstitial_game"};
    // Rewarded-video placements: the game shows index 0 for a joker.
    std::vector<std::string> rewardedVideos = {"rewarded_joker"};
    // The banner placement; empty: no banner.
    std::string banner;

    // The component that started first; reads as absent once it has been destroyed.
    static ::vorra::engine::Ref<AdMediator> instance;

    // The game's operations (ad_mediator.cpp) ------------------------------------------------
    static void FetchAsyncInterstitials();
    static void FetchAsyncInterstitial(const std::string& name);
    static void FetchAsyncRewardedVideo(int index);
    static void FetchAsyncRewardedVideo(const std::string& name);
    static bool ShowInterstitial(int index, bool force, Action closedAction);
    static bool ShowInterstitial(const std::string& name, bool force, Action closedAction);
    static bool ShowRewardedVideo(int index, Action rewardCallback);
    static bool ShowRewardedVideo(const std::string& name, Action rewardCallback);
    static bool IsRewardedVideoLoaded(int index);
    static bool IsRewardedVideoLoaded(const std::string& name);
    // The interval of shows of the placement counts from now; blank names are skipped.
    static void ResetShowTime(const std::string& adUnitName);
    static void ResetShowTime();
    static void LoadBanner();
    static void ShowBanner();
    static void HideBanner();
    static void DestroyBanner();
    // Destroys the banner's and the interstitials' ads; an ad unit's exception passes.
    void DestroyAds();

    // Tells the mediation network that the player has accepted the privacy notice.
    static void UserConsentGiven();

    // Start-up (ad_mediator_startup.cpp) -----------------------------------------------------
    void Start() override;
    void OnDestroy() override;
    // Starts the remote fetch, once per process; the continuation hands InitializeAdNetworks
    // to the main thread.
    static void Initialize();
    // Initialises AdMob from the settings and registers the placements' mediators. A document
    // that is not valid JSON, or of the wrong JSON types, throws (nlohmann::json::exception);
    // the placements not yet built stay without mediator.
    void InitializeAdNetworks();
    // The placement's stack from the remote configuration; none when it has no value.
    static std::optional<MediationStack> GetMediationStack(const std::string& name);
    static void InitBanner(const std::string& name);
    static void InitInterstitials(const std::string& name);
    static void InitRewardedVideo(const std::string& name);

    // Back to the state of a new process: no mediators, no instance, not initialised (for
    // tests).
    static void Reset();

  private:
    static void OnFetchEnded(const ::vorra::services::FetchOutcome& outcome);

    static bool initialized;
    static std::map<std::string, std::unique_ptr<InterstitialMediator>> _interstitials;
    static std::map<std::string, std::unique_ptr<RewardedMediator>> _rewards;
    // The rewarded placements whose missing mediator IsRewardedVideoLoaded has logged: the table
    // asks every second, and the line is written the first time only (again once a mediator has
    // come and gone).
    static std::set<std::string> _missingRewardedLogged;
    static BannerMediator _banner;
};

}  // namespace kiv::AdMediator
