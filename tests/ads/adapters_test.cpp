/*
 * Tests the AdMob banner, interstitial and rewarded adapters directly, without the mediator,
 * against the scripted network client. An adapter is initialized with a unit id, asked to load,
 * given time through Settle for the network's event to arrive, and then shown. The fake client
 * keeps the banner views and interstitial objects it created, so a test can still inspect one that
 * its adapter has destroyed or dropped.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ads/admob_banner.h"
#include "ads/admob_interstitial.h"
#include "ads/admob_rewarded.h"
#include "ads/test_devices.h"
#include "tests/ads/ads_fixture.h"

namespace {

using kiv::AdMediator::AdMobBanner;
using kiv::AdMediator::AdMobInterstitial;
using kiv::AdMediator::AdMobRewarded;
using kiv::AdMediator::BannerPosition;
using kiv::AdMediator::IInterstitial;
using kiv::AdMediator::IRewardedVideo;
using kiv::AdMediator::TEST_DEVICES;
using vorra::LogLevel;
using vorra::test::AdsTest;
using vorra::test::FakeRewardedVideo;

using AdaptersTest = AdsTest;

TEST_F(AdaptersTest, AnIdIsLoggedWithAllButItsLastFourCharactersMasked) {
    struct Case {
        const char* id;
        const char* logged;
    };
    // Each character before the last four becomes one star, so the length is kept: "abcde" has one
    // to hide and gives "*bcde". Ids of four characters or fewer have nothing before those four
    // and are logged whole.
    const Case cases[] = {
        {"abcdefgh", "****efgh"}, {"abcde", "*bcde"}, {"abcd", "abcd"}, {"ab", "ab"}, {"", ""}};
    for (const Case& c : cases) {
        auto interstitial = std::make_shared<AdMobInterstitial>();
        interstitial->Init(c.id);
        EXPECT_EQ(interstitial->ObfuscatedAdUnit(), c.logged);
        EXPECT_EQ(log.Texts().back(), std::string("Init AdMob interstitial ") + c.logged);
    }
}

// Takes the three adapters through loading, showing and failing with one id, then searches the
// whole log for it.
TEST_F(AdaptersTest, NoLogLineEverShowsAWholeId) {
    // 19 characters, so 15 stars and "9876" are expected; the word "secret" lies in the masked
    // part.
    const std::string id = "ca-secret-unit-9876";
    auto banner = std::make_shared<AdMobBanner>();
    banner->Init(id, BannerPosition::TOP);
    banner->load([] {});
    Settle();
    banner->Show();
    banner->Destroy();
    auto interstitial = std::make_shared<AdMobInterstitial>();
    interstitial->Init(id);
    interstitial->RequestAd([](IInterstitial&) {});
    Settle();
    // Repeated while an ad is loaded, to reach the line for a request that is not needed.
    interstitial->RequestAd([](IInterstitial&) {});
    interstitial->ShowIntestitial([] {});
    ads->Interstitials().front()->Close();
    auto rewarded = std::make_shared<AdMobRewarded>();
    rewarded->Init(id);
    rewarded->RequestAd([](IRewardedVideo&) {});
    Settle();
    rewarded->ShowRewardedVideo([] {});
    ads->rewarded.Raise(FakeRewardedVideo::Event::Completed);
    // From here on loads of this id fail, so the second round of requests covers the error lines
    // as well.
    ads->FailLoadsOf(id);
    banner->load([] {});
    interstitial->RequestAd([](IInterstitial&) {});
    rewarded->RequestAd([](IRewardedVideo&) {});
    Settle();

    // Guards the loop below, which would pass without checking anything if the log were empty.
    EXPECT_GE(log.Texts().size(), 20u);
    for (const std::string& line : log.Texts()) {
        // Searching for a fragment also catches an id that is masked too little; the next check
        // finds just the complete id.
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
        EXPECT_EQ(line.find(id), std::string::npos) << line;
    }
    EXPECT_TRUE(log.Contains("AdMob ad completed: ***************9876"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Failed to load AdMob banner ***************9876: No fill"));
}

// The kinds differ: a banner request carries the whole device list, an interstitial request the
// sixth entry alone, and a rewarded request none.
TEST_F(AdaptersTest, RequestsCarryTheTestDevicesOfTheirKind) {
    auto banner = std::make_shared<AdMobBanner>();
    banner->Init("banner-1", BannerPosition::BOTTOM);
    banner->load([] {});
    auto interstitial = std::make_shared<AdMobInterstitial>();
    interstitial->Init("interstitial-1");
    interstitial->RequestAd([](IInterstitial&) {});
    auto rewarded = std::make_shared<AdMobRewarded>();
    rewarded->Init("rewarded-1");
    rewarded->RequestAd([](IRewardedVideo&) {});
    Settle();

    const std::vector<std::string> all(TEST_DEVICES.begin(), TEST_DEVICES.end());
    EXPECT_EQ(all.size(), 6u);
    // Each entry must be 32 hexadecimal digits, in either letter case.
    for (const std::string& device : all) {
        EXPECT_EQ(device.size(), 32u);
        EXPECT_EQ(device.find_first_not_of("0123456789ABCDEFabcdef"), std::string::npos);
    }
    EXPECT_EQ(ads->Banners().front()->lastRequest.testDevices, all);
    EXPECT_EQ(ads->Interstitials().front()->lastRequest.testDevices,
              std::vector<std::string>{all[5]});
    EXPECT_TRUE(ads->rewarded.lastRequest.testDevices.empty());
    EXPECT_EQ(ads->rewarded.Requested(), std::vector<std::string>{"rewarded-1"});
}

TEST_F(AdaptersTest, ABannerViewStartsHiddenAtItsEdgeAndShowsOnlyWhenLoaded) {
    struct Case {
        BannerPosition position;
        vorra::test::AdPosition expected;
    };
    for (const Case c : {Case{BannerPosition::TOP, vorra::test::AdPosition::Top},
                         Case{BannerPosition::BOTTOM, vorra::test::AdPosition::Bottom}}) {
        auto banner = std::make_shared<AdMobBanner>();
        banner->Init("banner-edge", c.position);
        // Initializing alone creates the view, so the newest one belongs to this banner before any
        // load.
        const auto view = ads->Banners().back();
        EXPECT_EQ(view->position, c.expected);
        EXPECT_FALSE(view->visible);
        EXPECT_FALSE(banner->Show());  // not loaded yet
    }

    ads->FailLoadsOf("banner-fails");
    auto failing = std::make_shared<AdMobBanner>();
    failing->Init("banner-fails", BannerPosition::TOP);
    // Atomic because the failure callback runs on the network's event thread while the test reads
    // the values on its own.
    std::atomic<int> failures{0};
    std::atomic<bool> onEventThread{false};
    failing->load([&] {
        ++failures;
        onEventThread = std::this_thread::get_id() == ads->events.Id();
    });
    Settle();
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(onEventThread);
    log.Clear();
    EXPECT_FALSE(failing->Show());
    EXPECT_TRUE(log.Texts().empty());  // a banner without an advertisement shows quietly nothing
    // A later failure of the same view must not call back again, since the callback was used up by
    // the first one.
    ads->Banners().back()->Lose("again");
    Settle();
    EXPECT_EQ(failures, 1);  // the callback of a load runs once
}

TEST_F(AdaptersTest, ALoadAfterDestroyMakesANewHiddenViewFirst) {
    auto banner = std::make_shared<AdMobBanner>();
    banner->Init("banner-1", BannerPosition::TOP);
    banner->load([] {});
    Settle();
    ASSERT_TRUE(banner->Show());
    // Holds on to the first view so that it can be examined after the banner has destroyed it.
    const auto first = ads->Banners().front();
    EXPECT_TRUE(first->visible);
    banner->Destroy();
    EXPECT_TRUE(first->destroyed);
    EXPECT_FALSE(banner->Show());

    banner->load([] {});
    // Checked before Settle: the load call itself creates the replacement view, without waiting
    // for an event.
    ASSERT_EQ(ads->Banners().size(), 2u);
    const auto second = ads->Banners().back();
    EXPECT_FALSE(second->visible);
    EXPECT_EQ(second->loads, 1);
    // Still one, so the second load went to the new view and not to the destroyed one.
    EXPECT_EQ(first->loads, 1);
    Settle();
    EXPECT_TRUE(banner->Show());
    EXPECT_TRUE(second->visible);
}

TEST_F(AdaptersTest, AShownInterstitialIsForgottenAndTheNextRequestMakesAFreshOne) {
    auto interstitial = std::make_shared<AdMobInterstitial>();
    interstitial->Init("abcdefgh");
    interstitial->RequestAd([](IInterstitial&) {});
    Settle();
    ASSERT_TRUE(interstitial->IsLoaded());
    // Counts failure callbacks of a request made while an ad is already loaded. Such a request is
    // only logged, so this stays at zero.
    int failsOfLoadedRequest = 0;
    interstitial->RequestAd([&](IInterstitial&) { ++failsOfLoadedRequest; });
    EXPECT_EQ(log.Texts().back(), "AdMob interstitial already loaded: ****efgh");

    std::atomic<int> closed{0};
    ASSERT_TRUE(interstitial->ShowIntestitial([&] { ++closed; }));
    // Showing uses the ad up at once, without waiting for it to close, so a second show is
    // refused.
    EXPECT_FALSE(interstitial->IsLoaded());
    EXPECT_FALSE(interstitial->ShowIntestitial([&] { ++closed; }));
    EXPECT_EQ(log.Texts().back(), "AdMob interstitial not loaded: ****efgh");

    log.Clear();
    interstitial->RequestAd([](IInterstitial&) {});
    const std::vector<std::string> lines = log.Texts();  // the loaded event may follow
    ASSERT_GE(lines.size(), 2u);
    // Compares just the first two lines, which the request writes itself; the logged Init shows
    // that it builds a new object before loading.
    EXPECT_EQ(std::vector(lines.begin(), lines.begin() + 2),
              (std::vector<std::string>{"Init AdMob interstitial ****efgh",
                                        "AdMob loading interstitial: ****efgh"}));
    const auto objects = ads->Interstitials();
    ASSERT_EQ(objects.size(), 2u);
    // One show although two were asked for: the refused one did not reach the network's object.
    EXPECT_EQ(objects[0]->shows, 1);
    EXPECT_EQ(objects[1]->loads, 1);

    objects[0]->Close();  // the forgotten object still reports its closing
    objects[0]->Close();
    Settle();
    // Both closings are logged, as the count of two below shows, but the action runs for the first
    // alone.
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(log.Count("AdMob ad closed: ****efgh"), 2u);
    EXPECT_EQ(failsOfLoadedRequest, 0);
}

TEST_F(AdaptersTest, InterstitialDestroyAndCallbackFailures) {
    auto interstitial = std::make_shared<AdMobInterstitial>();
    interstitial->Init("unit-1234");
    interstitial->Destroy();
    EXPECT_TRUE(ads->Interstitials().front()->destroyed);
    log.Clear();
    interstitial->Destroy();
    EXPECT_TRUE(log.Texts().empty());  // nothing left to destroy

    ads->FailLoadsOf("unit-1234", "broken");
    // Requested after Destroy, so a new object is made first. The callback throws to show that its
    // exception ends as a log line and does not escape the adapter.
    interstitial->RequestAd([](IInterstitial&) { throw std::runtime_error("fail callback"); });
    Settle();
    EXPECT_TRUE(log.Contains("AdMob failed to load interstitial: *****1234 broken"));
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "fail callback"));
    EXPECT_EQ(log.Count("ad event failed: fail callback"), 0u);  // caught by the adapter
}

}  // namespace
