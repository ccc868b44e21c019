// The house ad client against a local ad service, with the engine running headless: loads and
// their failures, events off the main thread, the fullscreen overlays shown, closed, counted
// down and given up by pointer, keys and scripts, and the banner.
#include "platform/services/ads/house_ads.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "lib/engine/dispatcher.h"
#include "platform/core/log.h"
#include "platform/engine/capabilities.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/screen_bounds.h"
#include "platform/engine/script/script_runner.h"
#include "platform/engine/testing/harness.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/ui_builder.h"
#include "platform/engine/ui/ui_rect.h"
#include "platform/engine/widgets.h"
#include "platform/services/ads/ad_overlay.h"
#include "platform/services/ads/house_ad_creative.h"
#include "tests/house_ads/ad_test_support.h"

namespace vorra::services::ads {
namespace {

using vorra::engine::Button;
using vorra::engine::Engine;
using vorra::engine::GameObject;
using vorra::engine::KeyCode;
using vorra::engine::Rect;
using vorra::engine::ScriptRunner;
using vorra::engine::testing::Harness;
using vorra::test::AdServer;
using vorra::test::CreativeJson;
using vorra::test::EventLog;
using vorra::test::FramesUntil;

constexpr int VIDEO_SECONDS = 3;

// What lies beneath the ads: a screen-wide button and a back-key handler that count what
// reaches them.
struct Beneath {
    // Grows over the whole test, scene reloads included, so a zero at the end covers each round
    // before it.
    int clicks = 0;
    int backKeys = 0;
};

class BackKeyCounter final : public vorra::engine::Component,
                             public vorra::engine::IBackKeyHandler {
  public:
    // Must be set before the first back key, since OnBackKey dereferences it unchecked. The Table
    // scene sets it right after adding the component.
    int* count = nullptr;
    bool OnBackKey() override {
        ++*count;
        return true;
    }
};

// The part has to lie within one line; text spread over two log lines is not found.
bool Logged(const vorra::LogCapture& capture, const std::string& part) {
    for (const std::string& line : capture.Texts()) {
        if (line.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Edges that coincide count as inside, and half a unit over is forgiven for rounding: an inner
// edge 0.4 outside passes, 0.6 fails. A false result means that at least one edge sticks out, not
// that the two are apart.
bool Inside(const Rect& inner, const Rect& outer) {
    constexpr float SLACK = 0.5f;
    return inner.xMin() >= outer.xMin() - SLACK && inner.yMin() >= outer.yMin() - SLACK &&
           inner.xMax() <= outer.xMax() + SLACK && inner.yMax() <= outer.yMax() + SLACK;
}

// Joins a real client to a local server. A load goes out over HTTP, its result is posted to the
// Dispatcher, and the events land in the log from a thread other than the main one. Frames run
// when a test asks the harness for them, so a test has to go through EventsAfter or FramesUntil to
// see a load end.
class HouseAdsTest : public ::testing::Test {
  protected:
    HouseAdsTest() {
        // The client posts its work for the main thread through the Dispatcher, which therefore
        // has to be set up at the engine's start, before a load can finish.
        harness.engine().AddStartupHook([](Engine&) { kiv::engine::Dispatcher::Initialize(); });
        // Runs again at each load of "Table", so button and key handler are new each time while
        // the counts in the fixture go on.
        harness.Register("Table", [this](Engine& engine) {
            vorra::engine::UIBuilder ui(engine);
            vorra::engine::Canvas& canvas = ui.CreateCanvas("Screen");
            Button& button = ui.CreateButton("Beneath", canvas.transform(), "Beneath",
                                             [this] { ++beneath.clicks; });
            vorra::engine::UIBuilder::Rect(button.gameObject()).Stretch();
            canvas.gameObject().AddComponent<BackKeyCounter>().count = &beneath.backKeys;
        });
        harness.Register("Other", [](Engine& engine) { engine.CreateObject("Other"); });
        harness.LoadScene("Table");
        // The same creative under two units, so that a test can replace the reply for one and
        // leave the other.
        server.Put("fill", 200, CreativeJson(VIDEO_SECONDS));
        server.Put("video", 200, CreativeJson(VIDEO_SECONDS));
    }

    // Also called by a test that needs another address; the result then replaces the client the
    // fixture made.
    std::unique_ptr<HouseAds> MakeClient(const std::string& url) {
        HouseAdsOptions options;
        options.servicesUrl = url;
        options.postToMainThread = [](std::function<void()> action) {
            kiv::engine::Dispatcher::RunOnMainThread(std::move(action));
        };
        // A function and not a value: a change to the fixture's language reaches the client that
        // already exists.
        options.language = [this] { return language; };
        return std::make_unique<HouseAds>(std::move(options));
    }

    InterstitialAd::Events InterstitialEvents() {
        return {log.On("loaded"), log.OnMessage("failed"), log.On("closed")};
    }
    // Filled by position: loaded, failed, rewarded, completed, closed. A handler put in the wrong
    // place could still compile and would log under the wrong name.
    RewardedVideoAd::Events VideoEvents() {
        return {log.On("loaded"), log.OnMessage("failed"),
                [this](const Reward& reward) {
                    // std::to_string writes a floating-point amount with six decimals, so one
                    // joker is logged as "joker 1.000000".
                    log.Add("rewarded", reward.type + " " + std::to_string(reward.amount));
                },
                log.On("completed"), log.On("closed")};
    }

    // Waits until `count` events have come, then a little longer, so that an event too many
    // would show.
    std::vector<std::string> EventsAfter(size_t count) {
        // EXPECT, since gtest's ASSERT macros return without a value and cannot stand in a
        // function that returns one. A test that reads an entry afterwards has to assert on the
        // names first.
        EXPECT_TRUE(FramesUntil(harness, [&] { return log.Entries().size() >= count; }))
            << "only " << log.Entries().size() << " events";
        // Both halves matter: the frames run what was posted to the main thread, and the sleeps
        // give the other threads at least 20 ms in all. With a count of 0 the wait above ends at
        // once and this stretch is the whole check that nothing comes.
        for (int round = 0; round < 20; ++round) {
            harness.Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Checked here so that each test that waits for events also checks their thread.
        EXPECT_EQ(log.OnMainThread(), 0u) << "an event was raised on the main thread";
        return log.Names();
    }

    // Hands over an ad ready to show. The load's own event is checked and then cleared, so the
    // test counts from the show onwards.
    std::shared_ptr<InterstitialAd> LoadedInterstitial(const std::string& unit = "fill") {
        auto ad = ads->CreateInterstitial(unit);
        ad->SetEvents(InterstitialEvents());
        ad->LoadAd({});
        EXPECT_EQ(EventsAfter(1), std::vector<std::string>{"loaded"});
        log.Clear();
        return ad;
    }

    // The one video object, subscribed to once.
    RewardedVideoAd& LoadedVideo() {
        RewardedVideoAd& video = ads->RewardedVideo();
        // Subscribing adds to the handlers and replaces none. A second subscription, when a test
        // loads the video again, would log each event twice.
        if (!videoSubscribed) {
            video.Subscribe(VideoEvents());
            videoSubscribed = true;
        }
        // The unit is named at each load of the video, where an interstitial gets its unit when it
        // is created.
        video.LoadAd({}, "video");
        EXPECT_EQ(EventsAfter(1), std::vector<std::string>{"loaded"});
        log.Clear();
        return video;
    }

    // Returns the runner's result, 0 for success. The errors are emptied first, so they tell of
    // the latest script only.
    int Script(const std::string& script) {
        std::istringstream input(script);
        errors.str("");
        vorra::engine::ScriptOptions options;
        options.errors = &errors;
        return ScriptRunner(harness.engine(), options).Run(input);
    }

    // Looked up anew at each call, because the overlay goes when the ad closes; a pointer kept
    // over a frame could dangle. Null means that no fullscreen ad is up.
    AdOverlay* Overlay() {
        GameObject* root = harness.Find("AdOverlay");
        return root != nullptr ? root->GetComponent<AdOverlay>() : nullptr;
    }
    std::string Focused() {
        vorra::engine::Selectable* focused = harness.engine().input().focused();
        return focused != nullptr ? focused->gameObject().name() : "";
    }
    // A part without bounds records a failure and yields an empty rectangle, so the test goes on
    // to its other parts instead of dereferencing nothing.
    Rect Bounds(const std::string& path) {
        const std::optional<Rect> bounds = vorra::engine::ScreenBoundsOf(harness.Get(path));
        EXPECT_TRUE(bounds) << path;
        return bounds.value_or(Rect{});
    }

    std::string language = "en";
    // Belongs to the video of one client. A test that replaces the client and then calls
    // LoadedVideo would have to set it back to false, or the new video would have no handlers.
    bool videoSubscribed = false;
    AdServer server;
    Harness harness;
    Beneath beneath;
    EventLog log;
    std::ostringstream errors;
    // Has to stay the last member. It needs the server's address when it is made, and its
    // callbacks reach into the fixture, so it must be destroyed before the log, the harness and
    // the server.
    std::unique_ptr<HouseAds> ads = MakeClient(server.BaseUrl());
};

// Loads ---------------------------------------------------------------------------------------

TEST_F(HouseAdsTest, EveryLoadEndsInOneEventOffTheMainThread) {
    server.Put("empty", 204, "");
    server.Put("broken", 500, CreativeJson());
    // The length 15 cuts the text after {"tit, so a binary start is followed by an unfinished key.
    server.Put("garbage", 200, std::string("\x89PNG\r\n\x1a\n\xff\xfe{\"title", 15));
    // 10 << 20 is 10,485,760 bytes of padding in otherwise valid JSON, so the size alone can fail
    // this one.
    server.Put("huge", 200, R"({"title": "t", "pad": ")" + std::string(10 << 20, 'x') + "\"}");
    struct Case {
        std::string unit;
        std::string event;
        std::string message;  // a part of the failed-to-load message
    };
    const std::vector<Case> cases = {
        {"fill", "loaded", ""},
        {"empty", "failed", "No fill"},
        {"missing", "failed", "No fill"},
        {"broken", "failed", "HTTP status 500"},
        {"garbage", "failed", "not an advertisement"},
        {"huge", "failed", "reply larger than 65536 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        log.Clear();
        auto ad = ads->CreateInterstitial(c.unit);
        ad->SetEvents(InterstitialEvents());
        ad->LoadAd({});
        // No frame has run since LoadAd, so the ad cannot count as loaded yet, however quickly the
        // server answers.
        EXPECT_FALSE(ad->IsLoaded());
        // The names must match exactly, so a second event for the same load fails as well. ASSERT
        // guards the access to the first entry.
        ASSERT_EQ(EventsAfter(1), std::vector<std::string>{c.event});
        // An empty message is found in any text, so the loaded case passes here whatever its
        // detail.
        EXPECT_NE(log.Entries()[0].detail.find(c.message), std::string::npos)
            << log.Entries()[0].detail;
        // The search above would accept further words around it; here the message must be "No
        // fill" and nothing else.
        if (c.message == "No fill") {
            EXPECT_EQ(log.Entries()[0].detail, "No fill");
        }
        EXPECT_EQ(ad->IsLoaded(), c.event == "loaded");
        // The name comes from the creative, so a failed load has none to give.
        EXPECT_EQ(ad->MediationAdapterClassName(),
                  c.event == "loaded" ? "TestMediationAdapter" : "");
    }
}

TEST_F(HouseAdsTest, EachKindOfAdLoadsThroughTheSameService) {
    auto banner = ads->CreateBanner("fill", AdPosition::Top);
    // Named apart from the video's events, since both go to the same log.
    banner->SetEvents({log.On("banner loaded"), log.OnMessage("banner failed")});
    banner->LoadAd({});
    RewardedVideoAd& video = ads->RewardedVideo();
    video.Subscribe(VideoEvents());
    video.LoadAd({}, "video");
    // The two loads run side by side and may end in either order, so the checks count events and
    // do not compare a sequence.
    const std::vector<std::string> events = EventsAfter(2);
    EXPECT_EQ(log.Count("banner loaded"), 1u);
    EXPECT_EQ(log.Count("loaded"), 1u);
    EXPECT_EQ(events.size(), 2u);
    EXPECT_TRUE(video.IsLoaded());
    EXPECT_EQ(banner->MediationAdapterClassName(), "TestMediationAdapter");
    EXPECT_EQ(video.MediationAdapterClassName(), "TestMediationAdapter");
}

// A mediation falls through to its next unit from the event thread: such a load is handed to
// the main thread and ends like any other.
TEST_F(HouseAdsTest, ALoadAskedFromAnotherThreadStartsOnTheMainThread) {
    RewardedVideoAd& video = ads->RewardedVideo();
    video.Subscribe(VideoEvents());
    std::thread elsewhere([&video] { video.LoadAd({}, "video"); });
    // Joined before a frame has run, so whatever the load still needs from the main thread can
    // happen only in the frames of EventsAfter.
    elsewhere.join();
    EXPECT_FALSE(video.IsLoaded());
    EXPECT_EQ(EventsAfter(1), std::vector<std::string>{"loaded"});
    EXPECT_TRUE(video.IsLoaded());
}

TEST_F(HouseAdsTest, AUnitIdThatIsNotPlainFailsWithoutARequest) {
    // The 65 letters are plain but too long; the others hold a character that is not allowed, or
    // nothing at all.
    const std::vector<std::string> ids = {"a/b",  "../rank", "fill.json", "",
                                          "a b",  "fill%2F", "fill?x=1",  std::string(65, 'a'),
                                          "füll", ".."};
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        log.Clear();
        // A bad id is accepted here without complaint; the refusal comes as the failed event of
        // LoadAd.
        auto ad = ads->CreateInterstitial(id);
        ad->SetEvents(InterstitialEvents());
        ad->LoadAd({});
        ASSERT_EQ(EventsAfter(1), std::vector<std::string>{"failed"});
        EXPECT_NE(log.Entries()[0].detail.find("ad unit id"), std::string::npos);
    }
    EXPECT_EQ(server.Hits(), 0);
    // The service was there all along.
    log.Clear();
    // One good load that raises the count to 1 shows that the server does count, so the zero above
    // means something.
    LoadedInterstitial();
    EXPECT_EQ(server.Hits(), 1);
}

TEST_F(HouseAdsTest, TheTestDevicesGoWithTheRequest) {
    auto ad = ads->CreateInterstitial("fill");
    ad->SetEvents(InterstitialEvents());
    AdRequest request;
    // The second id holds slashes and is dropped, which leaves a single device to arrive.
    request.testDevices = {"emulator-5554", "not/a/device"};
    ad->LoadAd(request);
    EventsAfter(1);
    EXPECT_EQ(server.TestDevices("fill"), (std::pair<std::string, size_t>{"emulator-5554", 1}));
}

TEST_F(HouseAdsTest, AServiceThatNeverAnswersHoldsNoFrame) {
    auto ad = ads->CreateInterstitial("hang");
    ad->SetEvents(InterstitialEvents());
    ad->LoadAd({});
    // No frame runs between the load and this wait, so a load asked on the main thread sends its
    // request without needing one. The wait makes sure that the request is really open while the
    // frames below run.
    ASSERT_TRUE(server.WaitForHits(1));
    const int before = harness.engine().time().frameCount;
    harness.Frames(120);
    // A frame that waited for the reply would hang the loop above, so all 120 must have been
    // counted.
    EXPECT_EQ(harness.engine().time().frameCount, before + 120);
    EXPECT_FALSE(ad->IsLoaded());
    // The client goes while the request still waits; nothing is raised, then or later.
    ads.reset();
    // Let go after the client is gone, so that the answer arrives with nobody left to take it.
    server.Release();
    for (int round = 0; round < 50; ++round) {
        harness.Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(log.Entries().empty());
    // An object that outlives its client does nothing more.
    ad->LoadAd({});
    harness.Frames(5);
    // Still the one hit from before: the load asked of the orphaned object sent no request.
    EXPECT_EQ(server.Hits(), 1);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(HouseAdsTest, AnAddressThatIsNoServiceFailsEveryLoad) {
    // A client with a bad address can be made; the trouble shows as the failed event of each load,
    // even for a unit that the server would fill.
    ads = MakeClient("file:///etc");
    auto ad = ads->CreateInterstitial("fill");
    ad->SetEvents(InterstitialEvents());
    ad->LoadAd({});
    ASSERT_EQ(EventsAfter(1), std::vector<std::string>{"failed"});
    EXPECT_EQ(log.Entries()[0].detail, "no usable services address");
}

// Fullscreen ads ----------------------------------------------------------------------------

TEST_F(HouseAdsTest, AnInterstitialClosesOnceHoweverItIsClosed) {
    struct Case {
        const char* way;
        std::function<void()> close;
    };
    const std::vector<Case> cases = {
        {"its button", [this] { ASSERT_EQ(Script("tap AdOverlay/Close\n"), 0) << errors.str(); }},
        {"the back key", [this] { harness.PressBack(); }},
        {"Return on the focused button", [this] { harness.PressKey(KeyCode::Return); }},
        {"a new scene", [this] { harness.LoadScene("Other"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        // Loaded anew for each way, so that each starts with the button and the key handler
        // beneath it, whatever scene the way before it left behind.
        harness.LoadScene("Table");
        auto ad = LoadedInterstitial();
        ad->Show();
        harness.Frames(2);
        // Showing uses up the load: the ad is on the screen and no longer counts as loaded.
        EXPECT_FALSE(ad->IsLoaded());
        ASSERT_NE(Overlay(), nullptr);
        EXPECT_EQ(Focused(), "Close");
        c.close();
        // One "closed" and no more, even for Return and the back key, which could otherwise close
        // once by the key and once by the button.
        EXPECT_EQ(EventsAfter(1), std::vector<std::string>{"closed"});
        EXPECT_EQ(Overlay(), nullptr);
        // The tap, the back key and Return must all end at the ad; one that went through would
        // raise a count.
        EXPECT_EQ(beneath.clicks, 0);
        EXPECT_EQ(beneath.backKeys, 0);
        log.Clear();
    }
}

TEST_F(HouseAdsTest, TheOverlayIsNamedForScriptsAndHoldsTheScreen) {
    auto ad = LoadedInterstitial();
    ad->Show();
    harness.Frames(1);
    EXPECT_EQ(Script("expect-visible AdOverlay\nexpect-visible AdOverlay/Close\n"
                     "expect-visible text:Ad\nexpect-visible text:A joker for you\n"),
              0)
        << errors.str();
    // A tap beside the card and one on it, where the screen's button lies beneath.
    harness.TapScreen({4, 4});
    // The middle of a 1280 by 720 screen, where the card lies. Neither tap may close the ad or
    // reach the button that fills the screen beneath it.
    harness.TapScreen({640, 360});
    // The keys go round the ad's one button only.
    harness.PressKey(KeyCode::Tab);
    // Tab finds nothing else to go to, so the focus stays on Close although the scene has a button
    // of its own.
    EXPECT_EQ(Focused(), "Close");
    EXPECT_EQ(beneath.clicks, 0);
    EXPECT_NE(Overlay(), nullptr);
    EXPECT_EQ(Script("tap AdOverlay/Close\n"), 0) << errors.str();
    EXPECT_EQ(EventsAfter(1), std::vector<std::string>{"closed"});
    EXPECT_EQ(Overlay(), nullptr);
}

TEST_F(HouseAdsTest, AVideoRewardsAtItsEndInRealTime) {
    RewardedVideoAd& video = LoadedVideo();
    // The game at four times its speed does not shorten the video.
    harness.engine().time().timeScale = 4;
    video.Show();
    harness.Frames(1);
    EXPECT_TRUE(harness.IsShown("Reward in 3 s"));
    // After 2.2 of the 3 seconds about 0.8 are left, and the countdown rounds up to 1. Were the
    // video to follow the time scale, 2.2 seconds would count as 8.8 and it would be over.
    harness.Seconds(VIDEO_SECONDS - 0.8);
    EXPECT_TRUE(harness.IsShown("Reward in 1 s"));
    EXPECT_NE(Overlay(), nullptr);
    EXPECT_TRUE(log.Entries().empty());
    harness.Seconds(1);
    // The order is part of the contract: the reward comes first, and "closed" is the last word on
    // a video.
    EXPECT_EQ(EventsAfter(3), (std::vector<std::string>{"rewarded", "completed", "closed"}));
    EXPECT_EQ(log.Entries()[0].detail, "joker 1.000000");
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_FALSE(video.IsLoaded());
}

TEST_F(HouseAdsTest, AVideoGivenUpGivesNoReward) {
    struct Case {
        const char* way;
        std::string script;
    };
    const std::vector<Case> cases = {
        {"its button, then Close", "tap AdOverlay/Close\ntap AdOverlay/GiveUp\n"},
        {"the back key, then Close", "key escape\ntap AdOverlay/GiveUp\n"},
        {"the back key, then the keys", "key escape\nkey tab\nkey enter\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        RewardedVideoAd& video = LoadedVideo();
        video.Show();
        harness.Frames(2);
        // The script is split in two: its first line brings up the question, and the rest answers
        // it after the checks in between.
        std::istringstream lines(c.script);
        std::string first;
        std::getline(lines, first);
        ASSERT_EQ(Script(first + "\n"), 0) << errors.str();
        // The question stands, and the video with it, as long as the player thinks.
        ASSERT_TRUE(Overlay() != nullptr && Overlay()->asking());
        EXPECT_EQ(Focused(), "KeepWatching");
        // Four seconds against a video of three: it would have ended and given its reward if the
        // question did not hold it.
        harness.Seconds(VIDEO_SECONDS + 1);
        EXPECT_TRUE(log.Entries().empty());
        EXPECT_TRUE(harness.IsShown(std::string(AdTextsFor("en").giveUpQuestion)));
        // Reads on from where getline stopped. In the third case the focus stands on KeepWatching,
        // so Tab moves it to GiveUp and Enter presses that.
        const std::string rest((std::istreambuf_iterator<char>(lines)), {});
        ASSERT_EQ(Script(rest), 0) << errors.str();
        // "closed" alone, without "rewarded" or "completed", is how a listener tells a video given
        // up from one watched to its end.
        EXPECT_EQ(EventsAfter(1), std::vector<std::string>{"closed"});
        EXPECT_EQ(Overlay(), nullptr);
        log.Clear();
    }
    EXPECT_EQ(beneath.backKeys, 0);
}

TEST_F(HouseAdsTest, TheBackKeyOnAVideoAsksBeforeItGivesUp) {
    RewardedVideoAd& video = LoadedVideo();
    video.Show();
    harness.Frames(2);
    harness.PressBack();
    ASSERT_TRUE(Overlay()->asking());
    EXPECT_EQ(Script("expect-visible AdOverlay/KeepWatching\nexpect-visible AdOverlay/GiveUp\n"), 0)
        << errors.str();
    // The keys go round the two answers only; the Close beneath is out of reach.
    std::vector<std::string> focus;
    // The focus is noted before each Tab, so three readings show both answers and the step back to
    // the first.
    for (int i = 0; i < 3; ++i) {
        focus.push_back(Focused());
        harness.PressKey(KeyCode::Tab);
    }
    EXPECT_EQ(focus, (std::vector<std::string>{"KeepWatching", "GiveUp", "KeepWatching"}));
    // Back again is "keep watching", and so is the button.
    harness.PressBack();
    // The second back key takes the question away and keeps the ad, so pressing it again and again
    // does not give up the video.
    EXPECT_FALSE(Overlay()->asking());
    EXPECT_EQ(Focused(), "Close");
    harness.PressBack();
    ASSERT_EQ(Script("tap AdOverlay/KeepWatching\n"), 0) << errors.str();
    EXPECT_FALSE(Overlay()->asking());
    // Longer than the whole video, so it ends in here however little of it had played before the
    // questions.
    harness.Seconds(VIDEO_SECONDS + 0.5);
    EXPECT_EQ(EventsAfter(3), (std::vector<std::string>{"rewarded", "completed", "closed"}));
    EXPECT_EQ(beneath.backKeys, 0);
}

TEST_F(HouseAdsTest, OnlyOneFullscreenAdShowsAtATime) {
    auto interstitial = LoadedInterstitial();
    RewardedVideoAd& video = LoadedVideo();
    interstitial->Show();
    harness.Frames(1);
    {
        // Opened after the loads and closed before the next frame, so the lines it holds belong to
        // the two refused shows.
        vorra::LogCapture capture;
        video.Show();
        // Refused for a reason of its own: showing this ad used up its load, so it has nothing
        // left to show.
        interstitial->Show();
        EXPECT_TRUE(Logged(capture, "another advertisement is showing"));
        EXPECT_TRUE(Logged(capture, "nothing loaded"));
    }
    harness.Frames(1);
    // A refused show leaves the load in place, and the video can be shown further down without
    // loading again.
    EXPECT_TRUE(video.IsLoaded());
    ASSERT_NE(Overlay(), nullptr);
    EXPECT_EQ(Overlay()->kind(), FullscreenAdKind::Interstitial);
    harness.PressBack();
    EXPECT_EQ(EventsAfter(1), std::vector<std::string>{"closed"});
    log.Clear();
    video.Show();
    harness.Frames(1);
    ASSERT_NE(Overlay(), nullptr);
    EXPECT_EQ(Overlay()->kind(), FullscreenAdKind::RewardedVideo);
}

TEST_F(HouseAdsTest, TheOverlayFitsEveryWindowShape) {
    // The longest title and text a creative may have.
    const std::string words = "Sets and runs in ten phases ";
    std::string title;
    std::string text;
    // Adds whole phrases of 28 characters while they still fit, so the title ends fewer than 28
    // short of its limit. The phrase is plain ASCII, so size() counts characters here.
    while (title.size() + words.size() <= MAX_TITLE_CHARACTERS) {
        title += words;
    }
    while (text.size() + words.size() <= MAX_TEXT_CHARACTERS) {
        text += words;
    }
    // Has to come before LoadedVideo, which fetches whatever the server holds for "video" at that
    // moment.
    server.Put("video", 200,
               R"({"title": ")" + title + R"(", "text": ")" + text + R"(", "seconds": 3})");
    RewardedVideoAd& video = LoadedVideo();
    video.Show();
    harness.Frames(1);
    // Brings up the question, so that its panel and both answers are there to measure. It also
    // holds the three-second video while the sizes are tried.
    harness.PressBack();
    struct Size {
        int width;
        int height;
    };
    for (const Size size :
         {Size{1280, 720}, Size{720, 1280}, Size{480, 900}, Size{1700, 480}, Size{360, 640}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        harness.backend().Resize(size.width, size.height);
        harness.Frames(2);
        const Rect screen{0, 0, static_cast<float>(size.width), static_cast<float>(size.height)};
        const Rect card = Bounds("AdOverlay/Card");
        EXPECT_TRUE(Inside(card, screen));
        // The card has to use the width as well as fit it: in a window 360 wide it must be wider
        // than 306.
        EXPECT_GT(card.width, screen.width * 0.85f);
        const Rect content = Bounds("AdOverlay/Card/Content");
        EXPECT_TRUE(Inside(content, card));
        for (const char* part : {"AdOverlay/Card/Content/Emblem", "AdOverlay/Card/Content/Title",
                                 "AdOverlay/Card/Content/Text"}) {
            SCOPED_TRACE(part);
            EXPECT_TRUE(Inside(Bounds(part), content));
        }
        // The countdown belongs to the card's frame and not to its content, so it must reach past
        // the content on at least one side, while the loop below keeps it on the card.
        EXPECT_FALSE(Inside(Bounds("AdOverlay/Card/Countdown"), content));
        for (const char* part : {"AdOverlay/Close", "AdOverlay/Card/AdLabel",
                                 "AdOverlay/Card/Countdown", "AdOverlay/Card/Progress"}) {
            SCOPED_TRACE(part);
            EXPECT_TRUE(Inside(Bounds(part), card));
        }
        const Rect question = Bounds("AdOverlay/Confirm/Panel");
        EXPECT_TRUE(Inside(question, screen));
        const Rect keep = Bounds("AdOverlay/KeepWatching");
        const Rect giveUp = Bounds("AdOverlay/GiveUp");
        EXPECT_TRUE(Inside(keep, question));
        EXPECT_TRUE(Inside(giveUp, question));
        EXPECT_FALSE(Inside(Bounds("AdOverlay/Confirm/Panel/Question"), keep));
        // Apart: neither overlaps the other.
        const Rect overlap = vorra::engine::Intersection(keep, giveUp);
        EXPECT_TRUE(overlap.width <= 0 || overlap.height <= 0);
    }
}

TEST_F(HouseAdsTest, TheOverlaySpeaksThePlayersLanguage) {
    struct Case {
        std::string language;
        std::string adLabel;
        std::string title;
        std::string close;
    };
    // Labels and creative fall back separately. French has a label and a Close of its own but no
    // title in the creative, so the title is English; Italian has neither and is English
    // throughout.
    const std::vector<Case> cases = {
        {"en", "Ad", "A joker for you", "Close"},
        {"de", "Anzeige", "Ein Joker für dich", "Schließen"},
        {"fr", "Publicité", "A joker for you", "Fermer"},
        {"ru", "Реклама", "A joker for you", "Закрыть"},
        {"it", "Ad", "A joker for you", "Close"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // Changes the fixture's field under a living client, which asks for the language anew, so
        // no new client is made for each case.
        language = c.language;
        auto ad = LoadedInterstitial();
        ad->Show();
        harness.Frames(1);
        for (const std::string& text : {c.adLabel, c.title, c.close}) {
            EXPECT_TRUE(harness.IsShown(text)) << text;
        }
        harness.PressBack();
        EventsAfter(1);
        log.Clear();
    }
}

TEST_F(HouseAdsTest, DestroyingTheClientTakesItsAdAwayQuietly) {
    auto ad = LoadedInterstitial();
    ad->Show();
    harness.Frames(1);
    ASSERT_NE(Overlay(), nullptr);
    // The ad object is still held here and its overlay is up. Unlike a close by the player, this
    // raises no "closed".
    ads.reset();
    harness.Frames(1);
    EXPECT_EQ(Overlay(), nullptr);
    // Nothing to wait for: with 0 this runs its extra frames and lets a late event show itself.
    EventsAfter(0);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(HouseAdsTest, DestroyingAnInterstitialEndsItsEvents) {
    auto ad = LoadedInterstitial();
    ad->Show();
    harness.Frames(1);
    // Taken away while showing, the ad must go without "closed", since its owner has asked for no
    // more events.
    ad->Destroy();
    harness.Frames(1);
    EXPECT_EQ(Overlay(), nullptr);
    // Its load in flight is dropped too.
    auto other = ads->CreateInterstitial("hang");
    other->SetEvents(InterstitialEvents());
    other->LoadAd({});
    // The second hit, as the first was the load of "fill" above. It makes sure that the request is
    // open before its ad goes.
    ASSERT_TRUE(server.WaitForHits(2));
    // Drops the last reference with the reply still due; the server is released afterwards so that
    // the reply finds no ad.
    other.reset();
    server.Release();
    EventsAfter(0);
    EXPECT_TRUE(log.Entries().empty());
}

// Banners -----------------------------------------------------------------------------------

TEST_F(HouseAdsTest, ABannerShowsAtItsEdgeAcrossScenes) {
    for (const AdPosition position : {AdPosition::Top, AdPosition::Bottom}) {
        const bool top = position == AdPosition::Top;
        SCOPED_TRACE(top ? "top" : "bottom");
        log.Clear();
        auto banner = ads->CreateBanner("fill", position);
        banner->SetEvents({log.On("loaded"), log.OnMessage("failed")});
        // Asked for before a load, the show is remembered: the banner appears once the creative is
        // there, with no second Show.
        banner->Show();
        harness.Frames(1);
        EXPECT_EQ(harness.Find("AdBanner"), nullptr);  // nothing loaded yet
        banner->LoadAd({});
        EXPECT_EQ(EventsAfter(1), std::vector<std::string>{"loaded"});
        // A fullscreen ad closes with its scene; a banner has to outlive the change.
        harness.LoadScene("Other");
        harness.Frames(1);
        EXPECT_EQ(Script("expect-visible AdBanner/Safe/Strip\nexpect-visible text:A joker for "
                         "you\n"),
                  0)
            << errors.str();
        const Rect strip = Bounds("AdBanner/Safe/Strip");
        EXPECT_GT(strip.width, 1200);
        EXPECT_LT(strip.height, 100);
        // The y axis points up, so on a screen 720 high a strip at the top has its centre above
        // 360.
        EXPECT_EQ(strip.center().y > 360, top);

        banner->Hide();
        harness.Frames(1);
        // Hiding takes the strip away but keeps the creative, as the Show that follows brings it
        // back without a load.
        EXPECT_EQ(harness.Find("AdBanner/Safe/Strip"), nullptr);
        banner->Show();
        harness.Frames(1);
        EXPECT_NE(harness.Find("AdBanner/Safe/Strip"), nullptr);
        // In portrait it still spans the screen.
        harness.backend().Resize(720, 1280);
        harness.Frames(2);
        EXPECT_GT(Bounds("AdBanner/Safe/Strip").width, 680);
        harness.backend().Resize(1280, 720);

        banner->Destroy();
        harness.Frames(1);
        EXPECT_EQ(harness.Find("AdBanner"), nullptr);
        // Compared with the count just before and not with a fixed number, since both positions
        // load from the same server.
        const int hits = server.Hits();
        banner->LoadAd({});
        harness.Frames(3);
        EXPECT_EQ(server.Hits(), hits);
        // The "loaded" from the start of the round is still the one entry: the load after Destroy
        // raised not even a failure.
        EXPECT_EQ(log.Entries().size(), 1u);
        harness.LoadScene("Table");
    }
}

TEST_F(HouseAdsTest, ABannerThatFailsToLoadLeavesTheScreen) {
    auto banner = ads->CreateBanner("fill", AdPosition::Bottom);
    banner->SetEvents({log.On("loaded"), log.OnMessage("failed")});
    banner->LoadAd({});
    // Here Show comes while the load is still under way; the banner appears when it ends.
    banner->Show();
    EventsAfter(1);
    EXPECT_NE(harness.Find("AdBanner"), nullptr);
    // Replaces the reply for the same unit, so the second load of a banner already on the screen
    // finds no fill.
    server.Put("fill", 204, "");
    banner->LoadAd({});
    // The log is not cleared in between, so the list holds the first load's event and then the
    // second's.
    EXPECT_EQ(EventsAfter(2), (std::vector<std::string>{"loaded", "failed"}));
    // A failed reload does not leave the earlier creative standing: the banner and its adapter
    // name both go.
    EXPECT_EQ(harness.Find("AdBanner"), nullptr);
    EXPECT_EQ(banner->MediationAdapterClassName(), "");
}

// Subscribers and the client's settings -------------------------------------------------------

TEST_F(HouseAdsTest, EverySubscriberGetsEveryEventInOrderThoughOneThrows) {
    RewardedVideoAd& video = ads->RewardedVideo();
    RewardedVideoAd::Events throwing;
    throwing.failedToLoad = [this](const std::string&) {
        log.Add("first");
        // Thrown after its entry is logged, so the log shows that the handler ran and that the one
        // after it was still called.
        throw std::runtime_error("a handler's fault");
    };
    video.Subscribe(throwing);
    RewardedVideoAd::Events second;
    // Subscribing from a handler, while the event is being raised, is allowed.
    second.failedToLoad = [this, &video](const std::string&) {
        log.Add("second");
        RewardedVideoAd::Events third;
        third.failedToLoad = log.OnMessage("third");
        // Adds to the list of handlers while it is being gone through, which must neither upset
        // that round nor let the new handler in on it.
        video.Subscribe(third);
    };
    video.Subscribe(second);
    vorra::LogCapture capture;
    video.LoadAd({}, "missing");
    // The extra frames in EventsAfter matter here: a "third" raised by mistake for this event
    // would turn up in them.
    EXPECT_EQ(EventsAfter(2), (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(Logged(capture, "a handler's fault"));
    log.Clear();
    // The second handler runs again and subscribes one more "third", which waits for the next
    // event in its turn. So exactly one "third" is due here and not two.
    video.LoadAd({}, "missing");
    // The one subscribed now, while this event is raised, gets the next.
    EXPECT_EQ(EventsAfter(3), (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(HouseAdsTest, TheConsentFlagIsKeptAndLogged) {
    vorra::LogCapture capture;
    // The id has 15 characters, so 11 stars and "-app" reach the log, while applicationId still
    // gives it back whole.
    ads->Initialize("vorra-house-app");
    EXPECT_EQ(ads->applicationId(), "vorra-house-app");
    // Ids reach the log masked, all but their last four characters.
    EXPECT_TRUE(Logged(capture, "***********-app"));
    EXPECT_FALSE(Logged(capture, "vorra-house-app"));
    // Ends on false, and the check after the loop needs that: AppLovin is then started without
    // consent, and the log has to say so.
    for (const bool consent : {true, false}) {
        ads->SetAppLovinHasUserConsent(consent);
        EXPECT_EQ(ads->appLovinHasUserConsent(), consent);
    }
    ads->InitializeAppLovin();
    EXPECT_TRUE(Logged(capture, "user consent not given"));
}

}  // namespace
}  // namespace vorra::services::ads
