/*
 * Runs the banner, interstitial and rewarded mediators against the fake ad client and checks which
 * units they load and show. Answers to loads come on the client's event thread, so each request is
 * followed by Settle before its result is checked. Banners and rewarded videos try one unit after
 * another until one loads, while interstitials load every unit at once and hold to a minimum
 * interval.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/banner_mediator.h"
#include "ads/interstitial_mediator.h"
#include "ads/mediation_stack.h"
#include "ads/rewarded_mediator.h"
#include "tests/ads/ads_fixture.h"

namespace {

using kiv::AdMediator::BannerMediator;
using kiv::AdMediator::InterstitialMediator;
using kiv::AdMediator::MediationStack;
using kiv::AdMediator::RewardedMediator;
using vorra::test::AdsTest;

using MediatorsTest = AdsTest;

// Puts a unit of another provider ahead of the given ids, so every test built on this also proves
// that such a unit is passed over.
MediationStack AdMobStack(float interval, const std::vector<std::string>& ids) {
    MediationStack stack{interval, {{"Other", "banner", "not-admob"}}};
    for (const std::string& id : ids) {
        stack.adUnits.push_back({"AdMob", "any", id});
    }
    return stack;
}

TEST_F(MediatorsTest, BannersFallThroughToTheNextUnitOnlyWhenALoadFails) {
    struct Case {
        int units;
        std::vector<int> failing;
        size_t requestLines;  // "Request banners"
        int shown;            // the unit ShowBanner shows; -1: none
    };
    // In the first case units 0 and 1 fail, which makes three requests and shows unit 2. When all
    // three fail there is a fourth line, for the request that finds no unit left; an empty stack
    // logs that one line alone. In the third case unit 0 loads, so the failure set for unit 1
    // never matters.
    const Case cases[] = {
        {3, {0, 1}, 3, 2},
        {3, {0, 1, 2}, 4, -1},
        {3, {1}, 1, 0},
        {0, {}, 1, -1},
    };
    int caseNumber = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(caseNumber);
        std::vector<std::string> ids;
        for (int unit = 0; unit < c.units; ++unit) {
            // The cases share one client, where a scripted failure stays in force, so each case
            // needs ids of its own.
            ids.push_back("case" + std::to_string(caseNumber) + "-banner" + std::to_string(unit));
        }
        for (const int unit : c.failing) {
            ads->FailLoadsOf(ids[static_cast<size_t>(unit)]);
        }
        const size_t viewsBefore = ads->Banners().size();
        log.Clear();
        BannerMediator mediator;
        mediator.Init(AdMobStack(30, ids));
        mediator.RequestAd();
        Settle();

        EXPECT_EQ(log.Count("Request banners"), c.requestLines);
        const auto all = ads->Banners();
        // The client also keeps the views of earlier cases; only those made since viewsBefore
        // belong to this one.
        const std::vector views(all.begin() + static_cast<long>(viewsBefore), all.end());
        ASSERT_EQ(views.size(), ids.size());  // the other provider's unit gets no view
        EXPECT_EQ(mediator.ShowBanner(), c.shown >= 0);
        EXPECT_EQ(log.Count("Show banner failed: No banners loaded"), c.shown >= 0 ? 0u : 1u);
        for (int unit = 0; unit < c.units; ++unit) {
            const auto& view = views[static_cast<size_t>(unit)];
            // Units are tried from 0 up to the one shown, or all of them when none loads.
            const bool reached = c.shown < 0 || unit <= c.shown;
            EXPECT_EQ(view->loads, reached ? 1 : 0) << unit;
            EXPECT_EQ(view->visible, unit == c.shown) << unit;
        }
        ++caseNumber;
    }
}

TEST_F(MediatorsTest, TheShownBannerStaysTheOneShownUntilDestroyed) {
    BannerMediator mediator;
    // Neither unit fails, so only the first is loaded and the second stays in reserve.
    mediator.Init(AdMobStack(0, {"first", "second"}));
    mediator.RequestAd();
    Settle();
    ASSERT_TRUE(mediator.ShowBanner());
    const auto views = ads->Banners();
    EXPECT_TRUE(views[0]->visible);

    mediator.HideBanner();
    EXPECT_FALSE(views[0]->visible);
    EXPECT_EQ(log.Texts().back(), "Hide banner");
    log.Clear();
    EXPECT_TRUE(mediator.ShowBanner());  // the same banner again
    EXPECT_TRUE(views[0]->visible);
    // The log masks an id down to its last four characters, so "first" becomes "*irst".
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"Show AdMob banner: *irst"});

    // Hidden before it is lost, so that visible staying false proves the next ShowBanner did not
    // bring it back.
    mediator.HideBanner();
    views[0]->Lose("expired");
    Settle();
    log.Clear();
    EXPECT_TRUE(mediator.ShowBanner());  // still the current one, though it has nothing to show
    EXPECT_FALSE(views[0]->visible);
    EXPECT_FALSE(views[1]->visible);
    EXPECT_TRUE(log.Texts().empty());  // no other unit was tried

    mediator.DestroyBanner();
    EXPECT_TRUE(views[0]->destroyed);
    EXPECT_TRUE(views[1]->destroyed);
    EXPECT_FALSE(mediator.ShowBanner());
    EXPECT_EQ(log.Texts().back(), "Show banner failed: No banners loaded");
    mediator.RequestAd();  // reloads with new views
    Settle();
    EXPECT_TRUE(mediator.ShowBanner());
    // Init made two views and the reload just one, for the first unit, as that loaded and the
    // second was not needed.
    EXPECT_EQ(ads->Banners().size(), 3u);
}

TEST_F(MediatorsTest, InterstitialLoadsAndShowsKeepTheIntervalOfTheStack) {
    enum class Op { Load, Show, ForceShow };
    struct Step {
        float at;
        Op op;
        bool shown;        // for shows
        const char* line;  // the mediator's line; null: none
        int loads;         // of every unit so far
    };
    const char* const skipLoad = "round: Skip loading interstitial because of short interval";
    const char* const skipShow = "round: Skip show interstitial because of short interval";
    const char* const loading = "round: loading insteristial(s)";
    const char* const show = "round: show interstitial";
    // Loads and shows are timed apart, both from the Init at 100 with an interval of 60. The load
    // at 160 passes and the one at 170 is too early, but the show at 170 passes, 70 after the
    // start. The forced show at 229 restarts the show interval, so 288 is refused after 59 and 289
    // accepted after 60. Each accepted load adds two, one for each AdMob unit.
    const Step steps[] = {
        {130, Op::Load, false, skipLoad, 0},     {130, Op::Show, false, skipShow, 0},
        {130, Op::ForceShow, false, nullptr, 0},  // nothing loaded
        {160, Op::Load, false, loading, 2},       // an elapsed time equal to the interval passes
        {170, Op::Load, false, skipLoad, 2},     {170, Op::Show, true, show, 2},
        {220, Op::Load, false, loading, 4},      {229, Op::Show, false, skipShow, 4},
        {229, Op::ForceShow, true, show, 4},     {280, Op::Load, false, loading, 6},
        {288, Op::Show, false, skipShow, 6},     {289, Op::Show, true, show, 6},
    };
    // The failing unit stands first, so a show has to pass over it to reach the one that loaded.
    ads->FailLoadsOf("never-fills");
    At(100);
    InterstitialMediator mediator;
    mediator.Init(AdMobStack(60, {"never-fills", "fills"}), "round");
    for (const Step& step : steps) {
        SCOPED_TRACE(step.at);
        const float shownBefore = mediator.LastShownTime();
        log.Clear();
        At(step.at);
        if (step.op == Op::Load) {
            mediator.RequestAd();
        } else {
            EXPECT_EQ(mediator.ShowInterstitial(step.op == Op::ForceShow, [] {}), step.shown);
            // A refused show must leave the time alone, or repeated attempts would keep pushing
            // the next one back.
            EXPECT_EQ(mediator.LastShownTime(), step.shown ? step.at : shownBefore);
        }
        std::vector<std::string> lines;
        for (const std::string& text : log.Texts()) {
            // Keeps only the lines that carry the placement's name, since the log also holds lines
            // from other sources.
            if (text.rfind("round: ", 0) == 0) {
                lines.push_back(text);
            }
        }
        EXPECT_EQ(lines,
                  step.line ? std::vector<std::string>{step.line} : std::vector<std::string>{});
        Settle();
        int loads = 0;
        for (const auto& object : ads->Interstitials()) {
            loads += object->loads;
        }
        EXPECT_EQ(loads, step.loads);
    }
    At(300);
    mediator.ResetShowTime();
    // The reset sets the time to now, not to zero, so a full interval has to pass again.
    EXPECT_EQ(mediator.LastShownTime(), 300);
}

TEST_F(MediatorsTest, RewardedVideosFallThroughOverTheSharedVideo) {
    ads->FailLoadsOf("rewarded-a");
    RewardedMediator empty;
    empty.Init(AdMobStack(0, {}));
    EXPECT_FALSE(empty.IsLoaded());
    EXPECT_FALSE(empty.ShowRewardedVideo([] {}));

    // Both mediators use the client's one rewarded video, so its loaded flag alone cannot tell
    // whose request filled it.
    RewardedMediator mediator;
    mediator.Init(AdMobStack(0, {"rewarded-a", "rewarded-b"}));
    EXPECT_FALSE(mediator.IsLoaded());
    mediator.RequestAd();
    Settle();
    // The first unit's failure leads to the second being asked for, within one RequestAd.
    EXPECT_EQ(ads->rewarded.Requested(), (std::vector<std::string>{"rewarded-a", "rewarded-b"}));
    EXPECT_TRUE(mediator.IsLoaded());
    EXPECT_FALSE(empty.IsLoaded());  // the shared video is loaded, but not for it
    EXPECT_TRUE(log.Contains("AdMob failed to load rewarded video: ******ed-a No fill"));
    // Every adapter hears every event of the shared video.
    EXPECT_TRUE(
        log.Contains("AdMob rewarded video loaded: ******ed-a. Mediation class: "
                     "FakeRewardedAdapter"));
    EXPECT_TRUE(
        log.Contains("AdMob rewarded video loaded: ******ed-b. Mediation class: "
                     "FakeRewardedAdapter"));
    mediator.RequestAd();  // already loaded: nothing is asked for
    Settle();
    EXPECT_EQ(ads->rewarded.Requested().size(), 2u);
    // The line names the first unit although the second one filled the video: the first is asked
    // again and finds the shared video loaded.
    EXPECT_TRUE(log.Contains("AdMob rewarded video already loaded. Skip request: ******ed-a"));
    EXPECT_TRUE(mediator.ShowRewardedVideo([] {}));
    EXPECT_EQ(ads->rewarded.shows, 1);
}

}  // namespace
