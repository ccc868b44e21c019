/*
 * Follows AdMediator from its first frame through the configuration fetch to the built placements,
 * and checks what happens when a value, a document, the fetch or an installed client is missing or
 * faulty. StartMediator publishes values, adds the component, lets it start its fetch, joins that
 * fetch and settles the work queued for the main thread; BeginStart stops before that last step.
 * The mediator's placements live in static state that outlasts the component, so each start resets
 * it first. The last test covers how the player's consent reaches the mediation network.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ads/ad_mediator.h"
#include "lib/engine/dispatcher.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/prefs/preferences_store.h"
#include "screens/dialogs/consent_dialog_controller.h"
#include "tests/ads/ads_fixture.h"
#include "tests/support/data_folder_environment.h"

namespace {

using kiv::AdMediator::AdMediator;
using vorra::LogLevel;
using vorra::services::FetchOutcome;
using vorra::test::AdsTest;
using vorra::test::FakeRemoteConfig;

// The initialiser runs before main, so the environment is registered before any test starts.
// GoogleTest takes ownership of it, and the variable exists only for this side effect.
[[maybe_unused]] ::testing::Environment* const dataFolder =
    ::testing::AddGlobalTestEnvironment(new vorra::test::DataFolderEnvironment("vorra-ads-tests"));

using Values = std::map<std::string, std::string>;

// The flags are independent: a failed fetch is both completed and faulted, a cancelled one
// completed and cancelled, and Outcome(false) is one that did not complete.
FetchOutcome Outcome(bool completed, bool faulted = false, bool cancelled = false,
                     std::string exception = "") {
    FetchOutcome outcome;
    outcome.completed = completed;
    outcome.faulted = faulted;
    outcome.cancelled = cancelled;
    outcome.exception = std::move(exception);
    return outcome;
}

const char* const SETTINGS = R"({"adMobAppId": "house-app-vorra", "moPubInitId": "m"})";

// Every placement of the test's mediator with one AdMob unit.
Values AllPlacements() {
    // Each key is "AdMediator_" followed by a placement name and must match the names set in
    // AddMediator, or that placement finds no stack.
    return {{"AdMediator_settings", SETTINGS},
            {"AdMediator_top", AdsTest::Stack(0, {"top-unit"})},
            {"AdMediator_round", AdsTest::Stack(0, {"round-unit"})},
            {"AdMediator_game", AdsTest::Stack(0, {"game-unit"})},
            {"AdMediator_joker", AdsTest::Stack(0, {"joker-unit"})}};
}

// Works on its own copy of the map, so a case can alter one value without touching the others.
// Without does the same for removing a key.
Values With(Values values, const std::string& key, const std::string& value) {
    values[key] = value;
    return values;
}

Values Without(Values values, const std::string& key) {
    values.erase(key);
    return values;
}

// Whether `expected` appears in `lines` as consecutive lines.
bool HasRun(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
    // The lines a, b are found in x, a, b but not in a, x, b.
    return std::search(lines.begin(), lines.end(), expected.begin(), expected.end()) != lines.end();
}

// Whether `expected` appears in `lines` in this order, other lines between.
bool InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
    auto next = lines.begin();
    for (const std::string& line : expected) {
        next = std::find(next, lines.end(), line);
        if (next == lines.end()) {
            return false;
        }
        // Steps past the match, so a line expected twice has to appear twice.
        ++next;
    }
    return true;
}

// Each start gets a fresh remote configuration, while the ad client is kept, so tests that start
// more than once compare the client's counts before and after.
class StartupTest : public AdsTest {
  protected:
    // Starts a new mediator over a remote configuration holding `values` (fetched, not yet
    // active), with the placements "top", "round", "game" and "joker", as in a new process,
    // and lets the fetch, its continuation and the start-up on the main thread run.
    AdMediator& StartMediator(const Values& values, FetchOutcome outcome = Outcome(true)) {
        AdMediator& mediator = BeginStart(values, std::move(outcome));
        Settle();
        return mediator;
    }
    // The same up to the fetch's end: the start-up waits in the Dispatcher's queue.
    AdMediator& BeginStart(const Values& values, FetchOutcome outcome = Outcome(true)) {
        // Finishes the previous start before the static state is reset; its fetch or queued work
        // could otherwise reach the new mediator.
        config->JoinFetches();
        Settle();
        AdMediator::Reset();
        config = std::make_shared<FakeRemoteConfig>();
        for (const auto& [key, value] : values) {
            config->Publish(key, value);
        }
        // Has to be set before the frame below, because the fetch copies the outcome when it
        // begins.
        config->outcome = std::move(outcome);
        vorra::services::RemoteConfig::SetInstance(config);
        // Cleared just before the component is added, so the log holds the lines of this start
        // alone.
        log.Clear();
        AdMediator& mediator = AddMediator();
        // The component starts its fetch in this frame; joining any earlier would find no worker
        // to wait for.
        harness.Frames(1);
        config->JoinFetches();
        return mediator;
    }
    AdMediator& AddMediator() {
        auto& mediator = harness.engine().CreateObject("Ads").AddComponent<AdMediator>();
        // The placements are set after the component is added but before the next frame, when the
        // start reads them.
        mediator.banner = "top";
        mediator.interstitials = {"round", "game"};
        mediator.rewardedVideos = {"joker"};
        return mediator;
    }
};

TEST_F(StartupTest, TheStartFetchesTheConfigurationInitialisesAdMobAndBuildsEveryPlacement) {
    AdMediator& mediator = StartMediator(AllPlacements());
    // Other lines may come between these, but the order is fixed: the settings initialise AdMob
    // before any placement is built. The app id has 15 characters, of which 11 are masked.
    EXPECT_TRUE(InOrder(
        log.Texts(),
        {"Fetching firebase remote config", "Firebase FetchAsync success",
         "AdMob: initialize for app " + std::string(11, '*') + "orra",
         "Init mediator for banner: top", "Init mediator for interstitial: round",
         "Init mediator for interstitial: game", "Init mediator for rewarded video: joker"}))
        << testing::PrintToString(log.Texts());
    EXPECT_EQ(ads->AppIds(), std::vector<std::string>{"house-app-vorra"});
    EXPECT_EQ(config->Expirations(), std::vector<std::chrono::seconds>{std::chrono::minutes(1)});
    EXPECT_EQ(AdMediator::instance.get(), &mediator);
    // The object was moved to the persistent scene, so the mediator survives a change of scene.
    EXPECT_EQ(mediator.gameObject().scene(), &harness.engine().persistentScene());

    AdMediator::FetchAsyncInterstitial("game");
    AdMediator::FetchAsyncRewardedVideo("joker");
    AdMediator::LoadBanner();
    Settle();
    // Placements can be named or given by their index in the mediator's lists: interstitial 1 is
    // "game" and rewarded video 0 is "joker", the two loaded above.
    EXPECT_TRUE(AdMediator::ShowInterstitial(1, false, {}));
    EXPECT_TRUE(AdMediator::ShowRewardedVideo(0, {}));
    AdMediator::ShowBanner();
    EXPECT_TRUE(ads->Banners().front()->visible);

    // A later mediator stays inert, and the first one's end leaves the placements registered.
    AdMediator& later = AddMediator();
    harness.Frames(1);
    EXPECT_EQ(AdMediator::instance.get(), &mediator);
    EXPECT_EQ(config->Expirations().size(), 1u);
    // Cleared so that an OnDestroy line could come only from the later mediator, whose end must
    // stay silent.
    log.Clear();
    harness.engine().Destroy(later.gameObject());
    harness.Frames(1);
    EXPECT_FALSE(log.Contains("OnDestroy"));
    harness.engine().Destroy(mediator.gameObject());
    harness.Frames(1);
    EXPECT_TRUE(log.Contains("OnDestroy"));
    // No mediator object is left here, so this works on the registered placements alone.
    AdMediator::FetchAsyncInterstitial("round");
    Settle();
    EXPECT_TRUE(AdMediator::ShowInterstitial("round", false, {}));
}

TEST_F(StartupTest, AMissingValueLeavesItsPartUnbuiltWithItsLines) {
    struct Case {
        const char* what;
        Values values;
        std::vector<std::string> lines;
        bool adMobInitialised;
    };
    // Without settings nothing is built, even though every stack is there. A missing stack costs
    // only its own placement: the one after it still gets built. Blank settings and an empty stack
    // count as missing, not as broken JSON.
    const Case cases[] = {
        {"no settings",
         Without(AllPlacements(), "AdMediator_settings"),
         {"Firebase FetchAsync success", "No mediator settings fetched"},
         false},
        {"blank settings",
         With(AllPlacements(), "AdMediator_settings", " \t\n"),
         {"Firebase FetchAsync success", "No mediator settings fetched"},
         false},
        {"no banner",
         Without(AllPlacements(), "AdMediator_top"),
         {"No remote config for mediation: AdMediator_top", "No settings found for banner: top",
          "Init mediator for interstitial: round"},
         true},
        {"no interstitial",
         With(AllPlacements(), "AdMediator_round", ""),
         {"No remote config for mediation: AdMediator_round",
          "No settings found for interstitial video: round",
          "Init mediator for interstitial: game"},
         true},
        {"no rewarded video",
         Without(AllPlacements(), "AdMediator_joker"),
         {"No remote config for mediation: AdMediator_joker",
          "No settings found for rewarded video: joker"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The client is shared by all cases and collects app ids, so only the difference counts.
        const size_t initialisedBefore = ads->AppIds().size();
        StartMediator(c.values);
        EXPECT_TRUE(HasRun(log.Texts(), c.lines)) << testing::PrintToString(log.Texts());
        EXPECT_EQ(ads->AppIds().size() - initialisedBefore, c.adMobInitialised ? 1u : 0u);
        // The stack is usable only if its key exists and is not empty. The count comes first
        // because at() throws for a missing key.
        const bool roundBuilt = c.adMobInitialised && c.values.count("AdMediator_round") != 0 &&
                                !c.values.at("AdMediator_round").empty();
        log.Clear();
        AdMediator::FetchAsyncInterstitial("round");
        EXPECT_EQ(log.Contains("No interstitial mediator initialized: round"), !roundBuilt);
    }
}

TEST_F(StartupTest, AStackOfOtherProvidersOnlyGivesMediatorsThatNeverLoadOrShow) {
    // The lower-case admob is not taken for AdMob, since provider names are matched exactly.
    const std::string others = Stack(30, {}, {"Other", "admob"});
    StartMediator({{"AdMediator_settings", SETTINGS},
                   {"AdMediator_top", others},
                   {"AdMediator_round", others},
                   {"AdMediator_game", others},
                   {"AdMediator_joker", others}});
    // The placement is registered although it has no usable unit, so the calls below report that
    // nothing was shown instead of a missing mediator.
    EXPECT_TRUE(log.Contains("Init mediator for interstitial: round"));
    AdMediator::FetchAsyncInterstitials();
    AdMediator::FetchAsyncRewardedVideo(0);
    AdMediator::LoadBanner();
    Settle();
    // Cleared after the loads, so the exact list below covers the show calls only.
    // IsRewardedVideoLoaded adds no line to it.
    log.Clear();
    // Forced, so the interval of 30 cannot be the reason for the refusal.
    EXPECT_FALSE(AdMediator::ShowInterstitial(0, true, {}));
    EXPECT_FALSE(AdMediator::IsRewardedVideoLoaded(0));
    EXPECT_FALSE(AdMediator::ShowRewardedVideo(0, {}));
    AdMediator::ShowBanner();
    EXPECT_EQ(log.Texts(),
              (std::vector<std::string>{"No interstitials shown for round",
                                        "No rewarded video shown for joker", "Show banner",
                                        "Show banner failed: No banners loaded"}));
    EXPECT_TRUE(ads->Banners().empty());
    EXPECT_TRUE(ads->Interstitials().empty());
    EXPECT_TRUE(ads->rewarded.Requested().empty());
}

TEST_F(StartupTest, AFaultyDocumentIsLoggedAndGoesNoFurtherThanTheStartUp) {
    struct Case {
        const char* what;
        Values values;
        const char* error;  // in the exception line
        bool bannerBuilt;
    };
    // The settings are read first, so a fault there leaves nothing built. The banner comes before
    // the interstitials, so a fault in the stack for "round" leaves the banner standing but stops
    // "round" and everything after it. The error text is the kind that nlohmann puts in its
    // message: parse_error for broken text, type_error for valid JSON of the wrong type.
    const Case cases[] = {
        {"settings not JSON", With(AllPlacements(), "AdMediator_settings", "{adMob"), "parse_error",
         false},
        {"settings not an object", With(AllPlacements(), "AdMediator_settings", "[1]"),
         "type_error", false},
        {"stack not JSON", With(AllPlacements(), "AdMediator_round", "intervalSeconds: 5"),
         "parse_error", true},
        {"stack of the wrong type", With(AllPlacements(), "AdMediator_round", R"({"adUnits": 3})"),
         "type_error", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An action queued beside the start-up runs in the same batch all the same.
        bool besideRan = false;
        // Stops while the start-up is still queued, so the action added next runs behind it, and
        // besideRan shows whether the fault stopped the rest of the batch.
        BeginStart(c.values);
        kiv::engine::Dispatcher::RunOnMainThread([&] { besideRan = true; });
        Settle();

        EXPECT_TRUE(besideRan);
        size_t errors = 0;
        for (const vorra::LogCapture::Line& line : log.Lines()) {
            if (line.level == LogLevel::Exception) {
                ++errors;
                EXPECT_NE(line.text.find(c.error), std::string::npos) << line.text;
            }
        }
        // Exactly one, so the fault is neither swallowed nor logged again further up.
        EXPECT_EQ(errors, 1u);
        EXPECT_EQ(log.Contains("Init mediator for banner: top"), c.bannerBuilt);
        EXPECT_FALSE(log.Contains("Init mediator for interstitial: round"));
        EXPECT_FALSE(AdMediator::ShowInterstitial("game", true, {}));  // built after the fault
        EXPECT_EQ(log.Texts().back(), "No Mediator intialized for: game");
    }
}

TEST_F(StartupTest, AFailedFetchIsLoggedAndACancelledOneIsNot) {
    struct Case {
        FetchOutcome outcome;
        std::vector<std::string> lines;
    };
    // Only the faulted fetch logs a failure line and its message. The cancelled and the
    // uncompleted one leave just the line written when the fetch began.
    const Case cases[] = {
        {Outcome(true, true, false, "network down"),
         {"Fetching firebase remote config", "Firebase FetchAsync failed", "network down"}},
        {Outcome(true, false, true), {"Fetching firebase remote config"}},
        {Outcome(false), {"Fetching firebase remote config"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.size());
        StartMediator(AllPlacements(), c.outcome);
        // Compares the whole log, so any extra line from a start-up that should not have run would
        // show.
        EXPECT_EQ(log.Texts(), c.lines);
        EXPECT_TRUE(ads->AppIds().empty());
        EXPECT_FALSE(AdMediator::ShowInterstitial(0, true, {}));
        // Index 0 is still resolved to the name "round" from the component's own list, though no
        // placement was built.
        EXPECT_EQ(log.Texts().back(), "No Mediator intialized for: round");
    }
}

TEST_F(StartupTest, WithoutAnInstalledClientTheStartSaysSoOnceAndAdsStayOff) {
    struct Case {
        bool mobileAds;
        bool remoteConfig;
    };
    // Either client missing is enough to keep ads off, and the same single line is logged
    // whichever it is.
    for (const Case c : {Case{false, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(c.mobileAds);
        // The steps of BeginStart are written out here, because that helper always installs a
        // remote configuration.
        AdMediator::Reset();
        vorra::services::ads::MobileAds::SetInstance(c.mobileAds ? ads : nullptr);
        vorra::services::RemoteConfig::SetInstance(c.remoteConfig ? config : nullptr);
        log.Clear();
        AddMediator();
        harness.Frames(1);
        EXPECT_EQ(log.Texts(),
                  std::vector<std::string>{
                      "No ad network client or remote configuration installed: no ads"});
        EXPECT_FALSE(AdMediator::ShowInterstitial(0, true, {}));
        EXPECT_FALSE(AdMediator::IsRewardedVideoLoaded(0));
        // Holds in the cases where the configuration or the ad client is installed too: nothing is
        // fetched and no consent is passed on unless both are there.
        EXPECT_TRUE(config->Expirations().empty());
        EXPECT_TRUE(ads->Consents().empty());
    }
}

TEST_F(StartupTest, TheMediationNetworkIsToldThePlayersOwnAnswerToThePrivacyNotice) {
    struct Case {
        const char* stored;  // null: never answered
        bool consent;
    };
    // A player who never answered is treated like one who refused.
    const Case cases[] = {{nullptr, false}, {"0", false}, {"1", true}};
    vorra::PreferencesStore& preferences = vorra::PreferencesStore::Shared();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "never");
        // The preferences are shared by the whole process, so each case sets or deletes the key
        // itself and does not rely on what the last one left.
        if (c.stored != nullptr) {
            preferences.SetInt(AdMediator::USER_CONSENT_KEY, std::stoi(c.stored));
        } else {
            preferences.DeleteKey(AdMediator::USER_CONSENT_KEY);
        }
        const int startsBefore = ads->appLovinStarts;
        const size_t toldBefore = ads->Consents().size();
        StartMediator(AllPlacements());
        const std::vector<bool> told = ads->Consents();
        // Each start passes the answer on exactly once; the count is relative because the client
        // keeps the answers of earlier starts.
        ASSERT_EQ(told.size(), toldBefore + 1);
        EXPECT_EQ(told.back(), c.consent);
        EXPECT_EQ(ads->appLovinStarts, startsBefore + 1);
    }
    // The stored answer stays 0 while UserConsentGiven passes on true, so the call itself tells
    // the network without a new start.
    preferences.SetInt(AdMediator::USER_CONSENT_KEY, 0);
    AdMediator::UserConsentGiven();
    EXPECT_EQ(ads->Consents().back(), true);

    // Accepting the privacy notice tells it at once.
    StartMediator(AllPlacements());
    // The start reads the stored 0 again, which shows that UserConsentGiven did not save the
    // answer. It also makes sure that the true expected below comes from the dialog.
    ASSERT_EQ(ads->Consents().back(), false);
    kiv::ConsentDialogController& notice = kiv::BuildConsentDialog(harness.engine());
    harness.Frames(1);
    notice.OnAccept();
    EXPECT_EQ(ads->Consents().back(), true);
    EXPECT_EQ(preferences.GetInt(AdMediator::USER_CONSENT_KEY), 1);
    // The dialog and the mediator each have their own constant for the key. If they differed, the
    // answer stored by the dialog would not be found at the next start.
    EXPECT_EQ(std::string(kiv::ConsentDialogController::USER_CONSENT_KEY),
              AdMediator::USER_CONSENT_KEY);
    // Removed from the shared store, so that a later test begins with a player who has not
    // answered.
    preferences.DeleteKey(AdMediator::USER_CONSENT_KEY);
}

}  // namespace
