// The start-up of the ad mediator: the remote configuration is fetched, AdMob is initialised
// and one mediator is registered per configured placement that has a stack.
#include <chrono>
#include <stdexcept>
#include <utility>

#include "ads/ad_mediator.h"
#include "ads/ad_mediator_settings.h"
#include "ads/admob_support.h"
#include "ads/caught_exception.h"
#include "lib/core/string_extensions.h"
#include "lib/engine/dispatcher.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/prefs/preferences_store.h"
#include "platform/services/ads/mobile_ads.h"
#include "platform/services/remote_config/remote_config.h"

namespace kiv::AdMediator {

using ::kiv::core::StringExtensions;
using ::kiv::engine::Dispatcher;
using ::vorra::Log;
using ::vorra::services::FetchOutcome;
using ::vorra::services::RemoteConfig;
using ::vorra::services::ads::MobileAds;

namespace {

// Fetched values younger than this are not fetched again.
constexpr std::chrono::minutes CACHE_EXPIRATION{1};

// Turns a missing remote configuration into an exception, so callers can use the reference
// unchecked. Start, OnFetchEnded and the queued start-up step each catch it and log it.
RemoteConfig& Config() {
    RemoteConfig* config = RemoteConfig::Instance();
    if (config == nullptr) {
        throw std::logic_error("no remote configuration is installed");
    }
    return *config;
}

// What the player answered to the privacy notice: accepted or not (yet).
bool StoredUserConsent() {
    // A missing answer reads as 0 and counts as not accepted; any value other than 0 counts as
    // accepted.
    return ::vorra::PreferencesStore::Shared().GetInt(AdMediator::USER_CONSENT_KEY, 0) != 0;
}

}  // namespace

void AdMediator::Start() {
    // Checked before anything else, so a second component neither replaces the first nor is kept
    // across scene loads.
    if (instance) {
        return;
    }
    try {
        // Claimed before the check for installed services: without them this component still is
        // the instance, only no mediators get registered. The index operations then find their
        // names, but no mediator behind them.
        instance = this;
        engine().DontDestroyOnLoad(gameObject());
        if (MobileAds::Instance() == nullptr || RemoteConfig::Instance() == nullptr) {
            Log::Info("No ad network client or remote configuration installed: no ads");
            return;
        }
        Initialize();
        // The mediation network learns the player's own answer to the privacy notice; a later
        // acceptance reaches it through UserConsentGiven.
        AdClient().SetAppLovinHasUserConsent(StoredUserConsent());
        // Comes after the consent call, so the network already has the player's answer when it
        // initialises.
        AdClient().InitializeAppLovin();
    } catch (...) {
        LogCaughtException();
    }
}

void AdMediator::OnDestroy() {
    // Only logs. The static mediators and `initialized` stay, so operations by name go on working
    // without the component, while the index ones do nothing or answer false. A component that
    // starts later becomes the instance, but Initialize does not fetch again for it.
    if (instance == this) {
        Log::Info("OnDestroy");
    }
}

void AdMediator::UserConsentGiven() {
    try {
        // Without a client there is nothing to tell now; Start reads the stored answer when it
        // sets the network up.
        if (MobileAds* client = MobileAds::Instance()) {
            client->SetAppLovinHasUserConsent(true);
        }
    } catch (...) {
        LogCaughtException();
    }
}

void AdMediator::Initialize() {
    if (initialized) {
        return;
    }
    // Set before the fetch begins, so a further call returns at once even when FetchAsync throws.
    // Only Reset clears it.
    initialized = true;
    Log::Info("Fetching firebase remote config");
    Config().FetchAsync(CACHE_EXPIRATION, &AdMediator::OnFetchEnded);
}

void AdMediator::OnFetchEnded(const FetchOutcome& outcome) {
    // All three flags are needed, as an outcome can be completed and yet faulted or cancelled. A
    // cancelled fetch that is not faulted leaves neither mediators nor a log line.
    if (outcome.completed && !outcome.faulted && !outcome.cancelled) {
        try {
            // Activated before the start-up step is queued, since that step reads its documents
            // from the activated values.
            Config().ActivateFetched();
            Log::Info("Firebase FetchAsync success");
            Dispatcher::RunOnMainThread([] {
                // A faulty document ends here, in the log, not in the Dispatcher's batch.
                try {
                    // Looked up when the queued step runs, not captured when it is queued: the
                    // component may have been destroyed in between, and then nothing is
                    // initialised.
                    if (instance) {
                        instance->InitializeAdNetworks();
                    }
                } catch (...) {
                    LogCaughtException();
                }
            });
        } catch (...) {
            LogCaughtException();
        }
    }
    if (outcome.faulted) {
        Log::Info("Firebase FetchAsync failed");
        Log::Info(outcome.exception);
    }
}

void AdMediator::InitializeAdNetworks() {
    // Without a settings document the whole start-up ends here: no placement is registered, even
    // if its stack document exists.
    const std::string value = Config().GetValue(SETTINGS_KEY);
    if (StringExtensions::IsNullOrEmpty(value)) {
        Log::Info("No mediator settings fetched");
        return;
    }
    const AdMediatorSettings settings = AdMediatorSettings::fromJson(value);
    Log::Info("AdMob: initialize for app " +
              StringExtensions::Obfuscate(settings.adMobAppId, 0, 4));
    // Precedes the placements, because their mediators are to work with an initialised client. The
    // placements follow in a fixed order: banner, interstitials, rewarded videos. If the stack of
    // "interstitial_game" is faulty, its exception leaves the banner and "interstitial_round" in
    // place, while "rewarded_joker" is never reached.
    AdClient().Initialize(settings.adMobAppId);
    InitBanner(banner);
    for (const std::string& name : interstitials) {
        InitInterstitials(name);
    }
    for (const std::string& name : rewardedVideos) {
        InitRewardedVideo(name);
    }
}

std::optional<MediationStack> AdMediator::GetMediationStack(const std::string& name) {
    RemoteConfig& config = Config();
    config.ActivateFetched();
    // For the placement "interstitial_round" the key is "AdMediator_interstitial_round".
    const std::string key = STACK_KEY_PREFIX + name;
    const std::string value = config.GetValue(key);
    // An absent document is an ordinary case and gives nullopt, which the Init methods log and
    // skip. A document that is present but faulty throws from fromJson instead and ends the
    // start-up.
    if (StringExtensions::IsNullOrEmpty(value)) {
        Log::Info("No remote config for mediation: " + key);
        return std::nullopt;
    }
    return MediationStack::fromJson(value);
}

void AdMediator::InitBanner(const std::string& name) {
    // The banner name is empty by default, so this is the usual way out when no banner is
    // configured.
    if (StringExtensions::IsNullOrEmpty(name)) {
        return;
    }
    const std::optional<MediationStack> stack = GetMediationStack(name);
    if (!stack) {
        Log::Info("No settings found for banner: " + name);
        return;
    }
    Log::Info("Init mediator for banner: " + name);
    _banner.Init(*stack);
}

void AdMediator::InitInterstitials(const std::string& name) {
    if (StringExtensions::IsNullOrEmpty(name)) {
        return;
    }
    const std::optional<MediationStack> stack = GetMediationStack(name);
    if (!stack) {
        Log::Info("No settings found for interstitial video: " + name);
        return;
    }
    Log::Info("Init mediator for interstitial: " + name);
    auto mediator = std::make_unique<InterstitialMediator>();
    // Initialised before it enters the map: if Init throws, no half-built mediator can be found by
    // name. A mediator already registered under the name is replaced and destroyed by the
    // assignment below.
    mediator->Init(*stack, name);
    _interstitials[name] = std::move(mediator);
}

void AdMediator::InitRewardedVideo(const std::string& name) {
    if (StringExtensions::IsNullOrEmpty(name)) {
        return;
    }
    const std::optional<MediationStack> stack = GetMediationStack(name);
    if (!stack) {
        Log::Info("No settings found for rewarded video: " + name);
        return;
    }
    Log::Info("Init mediator for rewarded video: " + name);
    auto mediator = std::make_unique<RewardedMediator>();
    mediator->Init(*stack);
    _rewards[name] = std::move(mediator);
    // The placement now has a mediator, so its old "missing" mark goes; should the mediator
    // disappear later, the line is logged once more.
    _missingRewardedLogged.erase(name);
}

void AdMediator::Reset() {
    instance = nullptr;
    initialized = false;
    _interstitials.clear();
    _rewards.clear();
    _missingRewardedLogged.clear();
    // The banner mediator is a plain object rather than a map entry, so it is reset by assigning a
    // new one.
    _banner = BannerMediator();
}

}  // namespace kiv::AdMediator
