/*
 * Drives the mediator's static interface against the scripted ad network and checks its answers,
 * its log lines and the thread its callbacks run on. A placement goes through a fixed order: its
 * stack is published, a mediator is initialized from it, an ad is fetched, Settle lets the load
 * event arrive, and then the ad can be shown. Mediator state is static and outlives a test, so the
 * fixture's reset is what lets the next one start without mediators. Many log checks compare the
 * whole captured text, so log.Clear() marks where such a check begins.
 */
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ads/ad_mediator.h"
#include "tests/ads/ads_fixture.h"

namespace {

using kiv::AdMediator::AdMediator;
using vorra::LogLevel;
using vorra::test::AdsTest;
using vorra::test::FakeRewardedVideo;

using AdMediatorTest = AdsTest;

TEST_F(AdMediatorTest, WithoutMediatorsEveryOperationSaysSoAndAnswersFalse) {
    // One call with the exact lines it must log; an empty list demands silence.
    struct Case {
        const char* what;
        std::function<bool()> operation;  // true: the operation answered true
        std::vector<std::string> lines;
    };
    int callbacks = 0;
    const auto count = [&] { ++callbacks; };
    // Wraps a void operation so that it fits the table. It answers false by construction, so for
    // these cases the log lines are the real check.
    const auto done = [](auto&& operation) {
        return [operation] {
            operation();
            return false;
        };
    };
    // The order matters for "joker": showing it logs the same line as asking whether it is loaded,
    // yet the question that follows must still log. The index cases expect silence because no
    // AdMediator component exists here to supply placement names.
    const Case cases[] = {
        {"show interstitial",
         [&] { return AdMediator::ShowInterstitial("round", true, count); },
         {"No Mediator intialized for: round"}},
        {"show rewarded video",
         [&] { return AdMediator::ShowRewardedVideo("joker", count); },
         {"No RewardedMediator intialized for: joker"}},
        {"rewarded video loaded",
         [] { return AdMediator::IsRewardedVideoLoaded("joker"); },
         {"No RewardedMediator intialized for: joker"}},
        {"fetch interstitial",
         done([] { AdMediator::FetchAsyncInterstitial("round"); }),
         {"Fetch interstitial for: round", "No interstitial mediator initialized: round"}},
        {"fetch rewarded video",
         done([] { AdMediator::FetchAsyncRewardedVideo("joker"); }),
         {"Fetch rewarded video for: joker", "No mediator for rewarded video initialized: joker"}},
        {"show interstitial by index",
         [&] { return AdMediator::ShowInterstitial(0, true, count); },
         {}},
        {"show rewarded video by index",
         [&] { return AdMediator::ShowRewardedVideo(0, count); },
         {}},
        {"rewarded video loaded by index", [] { return AdMediator::IsRewardedVideoLoaded(0); }, {}},
        {"fetch by index", done([] { AdMediator::FetchAsyncRewardedVideo(0); }), {}},
        {"fetch interstitials", done([] { AdMediator::FetchAsyncInterstitials(); }), {}},
        {"reset show times", done([] { AdMediator::ResetShowTime(); }), {}},
        {"load banner", done([] { AdMediator::LoadBanner(); }), {"Request banners"}},
        {"show banner",
         done([] { AdMediator::ShowBanner(); }),
         {"Show banner", "Show banner failed: No banners loaded"}},
        {"hide banner", done([] { AdMediator::HideBanner(); }), {}},
    };
    for (const Case& c : cases) {
        log.Clear();
        EXPECT_FALSE(c.operation()) << c.what;
        EXPECT_EQ(log.Texts(), c.lines) << c.what;
    }
    // A callback wrongly queued for the main thread would run in this frame, so the count is read
    // after it.
    Settle();
    EXPECT_EQ(callbacks, 0);
    EXPECT_TRUE(ads->Interstitials().empty());
}

// The table asks every second whether a rewarded video is loaded: a placement without mediator
// is logged the first time it is asked about, not at every question, and again after a reset.
TEST_F(AdMediatorTest, AskingAgainAboutAMissingRewardedVideoLogsNothingMore) {
    const std::vector<std::string> once{"No RewardedMediator intialized for: joker"};
    log.Clear();
    for (int i = 0; i < 5; i++) {
        EXPECT_FALSE(AdMediator::IsRewardedVideoLoaded("joker"));
    }
    EXPECT_EQ(log.Texts(), once);
    log.Clear();
    // The memory of what was logged is kept per placement: "joker" being known does not silence
    // "other".
    EXPECT_FALSE(AdMediator::IsRewardedVideoLoaded("other"));
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"No RewardedMediator intialized for: other"});
    AdMediator::Reset();
    log.Clear();
    EXPECT_FALSE(AdMediator::IsRewardedVideoLoaded("joker"));
    EXPECT_EQ(log.Texts(), once);
}

// Records on which thread each line was written.
class LineThreads {
  public:
    // The sink takes the thread id inside the call, so it has to run on the thread that writes the
    // line. It captures this, which is why the destructor removes it and why the object must not
    // move.
    LineThreads()
        : sink_(vorra::Log::AddSink([this](LogLevel, const std::string& text) {
              std::lock_guard lock(mutex_);
              lines_.push_back({text, std::this_thread::get_id()});
          })) {}
    ~LineThreads() { vorra::Log::RemoveSink(sink_); }
    // Gives one entry per occurrence of the exact text, in the order written, so a comparison with
    // a one-element vector checks the count and the thread together.
    std::vector<std::thread::id> ThreadsOf(const std::string& text) const {
        std::lock_guard lock(mutex_);
        std::vector<std::thread::id> threads;
        for (const auto& [line, thread] : lines_) {
            if (line == text) {
                threads.push_back(thread);
            }
        }
        return threads;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, std::thread::id>> lines_;
    // Declared last so that the mutex and the list exist before the sink is added and can be
    // called.
    int sink_;
};

TEST_F(AdMediatorTest, TheClosedActionRunsOnceOnTheMainThreadAfterTheAdCloses) {
    const std::thread::id mainThread = std::this_thread::get_id();
    PublishStack("round", Stack(0, {"round-unit"}));
    // A stack whose single unit belongs to another provider still gives a mediator, but one with
    // nothing to show.
    PublishStack("empty", Stack(0, {}, {"Other"}));
    AdMediator::InitInterstitials("round");
    AdMediator::InitInterstitials("empty");
    EXPECT_FALSE(AdMediator::ShowInterstitial("empty", true, {}));
    EXPECT_EQ(log.Texts().back(), "No interstitials shown for empty");
    EXPECT_FALSE(AdMediator::ShowInterstitial("round", false, {}));
    EXPECT_EQ(log.Texts().back(), "No interstitials shown for round");  // nothing loaded yet

    struct Case {
        bool withAction;
    };
    for (const Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.withAction);
        // Fetched in each pass, because showing an interstitial uses it up.
        AdMediator::FetchAsyncInterstitial("round");
        Settle();
        // The action refers to this local, so the frames below must drain it before the pass ends.
        std::vector<std::thread::id> ran;
        LineThreads threads;
        AdMediator::Action action;
        if (c.withAction) {
            action = [&] { ran.push_back(std::this_thread::get_id()); };
        }
        ASSERT_TRUE(AdMediator::ShowInterstitial("round", false, action));
        ads->Interstitials().back()->Close();
        // The second closing is deliberate: the action must not run again for it.
        ads->Interstitials().back()->Close();
        // Settle would be wrong here: its frame would drain the queued action before the next
        // checks can see that it has not run yet.
        ASSERT_TRUE(ads->events.WaitIdle());
        EXPECT_TRUE(ran.empty());  // the event thread only queues it
        EXPECT_TRUE(threads.ThreadsOf("Dummy closed action").empty());
        harness.Frames(1);
        const std::vector<std::thread::id> once{mainThread};
        EXPECT_EQ(c.withAction ? ran : threads.ThreadsOf("Dummy closed action"), once);
        // Further frames would reveal a second action left in the queue by the repeated closing.
        harness.Frames(2);
        EXPECT_EQ(c.withAction ? ran : threads.ThreadsOf("Dummy closed action"), once);
    }
}

TEST_F(AdMediatorTest, TheRewardComesOnceWhenTheVideoRewardsOrCompletesAndNeverWhenClosedEarly) {
    using Event = FakeRewardedVideo::Event;
    // The events raised after a show, the number of rewards expected and the exact lines those
    // events log. The id "joker-1" has seven characters, so its first three are masked and it is
    // logged as "***er-1".
    struct Case {
        std::vector<Event> events;
        int rewards;
        std::vector<std::string> eventLines;
    };
    const Case cases[] = {
        {{Event::Rewarded, Event::Completed},
         1,
         {"AdMob ad rewarded: ***er-1", "AdMob ad completed: ***er-1"}},
        {{Event::Completed, Event::Rewarded},
         1,
         {"AdMob ad completed: ***er-1", "AdMob ad rewarded: ***er-1"}},
        {{Event::Closed}, 0, {}},
    };
    const std::thread::id mainThread = std::this_thread::get_id();
    PublishStack("joker", Stack(0, {"joker-1"}));
    AdMediator::InitRewardedVideo("joker");
    // The mediator exists but nothing has been fetched, so the refusal comes from the missing ad
    // and not from a missing mediator.
    EXPECT_FALSE(AdMediator::ShowRewardedVideo("joker", [] {}));
    EXPECT_EQ(log.Texts().back(), "No rewarded video shown for joker");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rewards);
        AdMediator::FetchAsyncRewardedVideo("joker");
        Settle();
        ASSERT_TRUE(AdMediator::IsRewardedVideoLoaded("joker"));
        std::vector<std::thread::id> rewards;
        ASSERT_TRUE(AdMediator::ShowRewardedVideo(
            "joker", [&] { rewards.push_back(std::this_thread::get_id()); }));
        // Drops the lines of fetching and showing, so that the comparison below sees the event
        // lines alone.
        log.Clear();
        for (const Event event : c.events) {
            ads->rewarded.Raise(event);
        }
        Settle();
        // One frame more than Settle gives, so that a late second reward would be counted.
        harness.Frames(1);
        // Builds as many copies of the main thread's id as rewards are due: one entry for the
        // first two cases, an empty vector for the early closing.
        EXPECT_EQ(rewards,
                  std::vector<std::thread::id>(static_cast<size_t>(c.rewards), mainThread));
        EXPECT_EQ(log.Texts(), c.eventLines);
    }
}

TEST_F(AdMediatorTest, TheIndexVariantsAndResetShowTimeUseTheInstancesNameLists) {
    config->outcome.cancelled = true;  // no start-up: the test registers the mediators itself
    auto& mediator = harness.engine().CreateObject("Ads").AddComponent<AdMediator>();
    // Blank names keep their positions, so index 3 is "game" and index 0 is "round".
    mediator.interstitials = {"round", " ", "", "game"};
    mediator.rewardedVideos = {"joker"};
    // The component registers itself as the instance during a frame; the index variants look names
    // up there.
    harness.Frames(1);
    ASSERT_EQ(AdMediator::instance.get(), &mediator);
    config->JoinFetches();

    At(100);
    PublishStack("round", Stack(60, {"round-unit"}));
    PublishStack("joker", Stack(0, {"joker-unit"}));
    AdMediator::InitInterstitials("round");
    AdMediator::InitRewardedVideo("joker");
    // "game" is listed but has no mediator. The logged name proves that the index was resolved
    // through the list.
    EXPECT_FALSE(AdMediator::ShowInterstitial(3, true, {}));
    EXPECT_EQ(log.Texts().back(), "No Mediator intialized for: game");
    EXPECT_FALSE(AdMediator::IsRewardedVideoLoaded(0));
    AdMediator::FetchAsyncRewardedVideo(0);
    Settle();
    EXPECT_TRUE(AdMediator::IsRewardedVideoLoaded(0));
    EXPECT_TRUE(AdMediator::ShowRewardedVideo(0, {}));

    // Fetching all interstitials walks the name list: "round" starts one load, while "game" gets
    // its fetch line although no mediator serves it.
    At(200);
    AdMediator::FetchAsyncInterstitials();
    Settle();
    EXPECT_TRUE(log.Contains("Fetch interstitial for: game"));
    EXPECT_EQ(log.Count("round: loading insteristial(s)"), 1u);
    // Set again because the frame in Settle moved the clock on; the reset has to happen at exactly
    // 200 for the sums below.
    At(200);
    AdMediator::ResetShowTime();  // the blank names are passed over
    // 30 seconds after the reset, less than the interval of 60, so the loaded ad is held back.
    At(230);
    log.Clear();
    EXPECT_FALSE(AdMediator::ShowInterstitial(0, false, {}));
    EXPECT_EQ(log.Texts(),
              (std::vector<std::string>{"round: Skip show interstitial because of short interval",
                                        "No interstitials shown for round"}));
    // 260 - 200 = 60, exactly the interval: the limit is inclusive and the same ad, kept through
    // the refusal, can now be shown.
    At(260);
    EXPECT_TRUE(AdMediator::ShowInterstitial(0, false, {}));
}

TEST_F(AdMediatorTest, DestroyAdsDropsTheBannersAndInterstitialsButNotTheRewardedVideos) {
    config->outcome.cancelled = true;
    // DestroyAds is called on a component, unlike the static calls around it, so one has to exist.
    auto& mediator = harness.engine().CreateObject("Ads").AddComponent<AdMediator>();
    harness.Frames(1);
    PublishStack("top", Stack(0, {"banner-unit"}));
    PublishStack("round", Stack(0, {"round-unit"}));
    PublishStack("joker", Stack(0, {"joker-unit"}));
    AdMediator::InitBanner("top");
    AdMediator::InitInterstitials("round");
    AdMediator::InitRewardedVideo("joker");
    AdMediator::LoadBanner();
    AdMediator::FetchAsyncRewardedVideo("joker");
    Settle();
    AdMediator::ShowBanner();
    EXPECT_TRUE(ads->Banners().front()->visible);

    log.Clear();
    mediator.DestroyAds();
    EXPECT_EQ(log.Texts().front(), "Destroy ads");
    EXPECT_TRUE(ads->Banners().front()->destroyed);
    // This interstitial was initialized but not fetched: initializing already creates the
    // network's object, and that object must be destroyed too.
    EXPECT_TRUE(ads->Interstitials().front()->destroyed);
    EXPECT_TRUE(AdMediator::IsRewardedVideoLoaded("joker"));
    AdMediator::ShowBanner();  // the current banner is forgotten
    EXPECT_EQ(log.Texts().back(), "Show banner failed: No banners loaded");
}

}  // namespace
