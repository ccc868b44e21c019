/*
 * Tests drawing, sound, animation, link opening, number formatting and device facts of the engine.
 * Where time or a backend is involved, a test builds a Harness, sets up objects on its engine,
 * advances it by frames or seconds and then compares what was recorded. Clips, number formatting
 * and device facts are tested by direct calls, without a Harness. The platform override belongs to
 * no object, so its test has to undo it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/engine/animator.h"
#include "platform/engine/application.h"
#include "platform/engine/audio.h"
#include "platform/engine/camera.h"
#include "platform/engine/link_opener.h"
#include "platform/engine/number_format.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/engine/testing/harness.h"
#include "platform/engine/text.h"

namespace {

using namespace vorra::engine;
using vorra::engine::testing::Harness;

TEST(Drawing, TextsAndSpritesAreDrawnFarToNearWithinTheCamera) {
    Harness harness;
    Engine& engine = harness.engine();
    GameObject& camera = engine.CreateObject("camera");
    camera.AddComponent<Camera>();
    camera.transform().SetLocalPosition({0, 0, -10});
    const auto addText = [&](const char* text, Vector3 at) {
        GameObject& object = engine.CreateObject(text);
        object.transform().SetLocalPosition(at);
        object.AddComponent<Text>(text);
        return &object;
    };
    // Created out of depth order, so that creation order alone can't give the expected list: seen
    // from z = -10 the distances are 15, 5 and 10, which drawn far to near gives back, middle,
    // front.
    addText("back", {0, 0, 5});
    addText("front", {0, 0, -5});
    addText("middle", {1, 1, 0});
    // Lies at the origin, in view like the others, so only being inactive keeps it out of the
    // list.
    GameObject* hidden = addText("hidden", {0, 0, 0});
    hidden->SetActive(false);
    GameObject& card = engine.CreateObject("card");
    card.AddComponent<SpriteRenderer>().sprite = Sprite::Create("card", {2, 3});
    card.transform().SetLocalScale({2, 2, 1});
    harness.Frames(1);
    EXPECT_EQ(harness.ShownTexts(), (std::vector<std::string>{"back", "middle", "front"}));
    const auto& quads = harness.backend().recorder().quads();
    ASSERT_EQ(quads.size(), 1u);
    // 72 pixels per unit, centred on 640 x 360: the 4 x 6 unit card spans 288 x 432 pixels.
    EXPECT_FLOAT_EQ(quads[0].corners[0].x, 640 - 144);
    EXPECT_FLOAT_EQ(quads[0].corners[2].y, 360 + 216);
}

TEST(Audio, SourcesPlayThroughTheMasterVolume) {
    Harness harness;
    GameObject& object = harness.engine().CreateObject("speaker");
    AudioSource& source = object.AddComponent<AudioSource>();
    source.clip = AudioClip::Tone("chime", 440, 880, 0.2f);
    source.volume = 0.5f;
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    source.PlayOneShot(AudioClip::Click("drop", 0.05f));
    AudioListener::SetVolume(3);  // clamped
    EXPECT_FLOAT_EQ(harness.backend().silentAudio().masterVolume(), 1);
    AudioListener::SetVolume(0.25f);
    EXPECT_FLOAT_EQ(harness.backend().silentAudio().masterVolume(), 0.25f);
    // Longer than either clip, 0.2 s and 0.05 s, so both have run out; the harness still lists
    // them afterwards, in the order they were started.
    harness.Seconds(0.3);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(harness.PlayedSounds(), (std::vector<std::string>{"chime", "drop"}));
    EXPECT_EQ(source.clip->samples().size(), static_cast<size_t>(0.2f * AudioClip::SAMPLE_RATE));
}

// A clip made from a formula makes its samples when first asked for, and after forgetting
// them makes the very same ones again; a clip given its samples keeps them.
TEST(Audio, ClipsMadeFromAFormulaMakeTheSameSamplesAgainAfterForgettingThem) {
    int made = 0;
    const auto counted = std::make_shared<const AudioClip>("counted", [&made] {
        ++made;
        return std::vector<float>{0.5f, -2.0f, 0.25f};
    });
    EXPECT_EQ(made, 0);
    // Samples are clamped to -1..1, scaled by 32767 and cut toward zero: 0.5 gives 16383.5 and so
    // 16383, -2 becomes -1 and so -32767, 0.25 gives 8191.75 and so 8191.
    EXPECT_EQ(counted->samples(), (std::vector<int16_t>{16383, -32767, 8191}));
    EXPECT_FLOAT_EQ(counted->length(), 3.0f / AudioClip::SAMPLE_RATE);
    EXPECT_EQ(made, 1);

    const auto given = std::make_shared<const AudioClip>("given", std::vector<float>{0.5f});
    // The click's noise runs on from sample to sample: it must start over for each making.
    const std::vector<std::shared_ptr<const AudioClip>> clips = {
        AudioClip::Click("click", 0.05f), AudioClip::Tone("tone", 440, 660, 0.1f), given};
    // Holds copies, since the comparison below needs the values from before the clips forget
    // theirs.
    std::vector<std::vector<int16_t>> first;
    for (const auto& clip : clips) {
        first.push_back(clip->samples());
    }
    // Called on the class, not on one clip, so counted loses its samples too and its maker runs a
    // second time below.
    AudioClip::ForgetMadeSamples();
    EXPECT_EQ(counted->samples().size(), 3u);
    EXPECT_EQ(made, 2);
    for (size_t i = 0; i < clips.size(); ++i) {
        SCOPED_TRACE(clips[i]->name());
        EXPECT_FALSE(first[i].empty());
        EXPECT_EQ(clips[i]->samples(), first[i]);
    }
}

TEST(Animator, TriggersStayUntilConsumedAndBoolsDriveTheController) {
    Harness harness;
    GameObject& panel = harness.engine().CreateObject("panel");
    Animator& animator = panel.AddComponent<Animator>();
    int opened = 0;
    animator.SetController([&](Animator& a, float dt) {
        // Consuming clears the trigger, so the count rises once although the controller runs many
        // times in half a second.
        if (a.ConsumeTrigger("open")) {
            ++opened;
        }
        const float target = a.GetBool("hidden") ? 0.0f : 1.0f;
        const float scale = a.transform().localScale().x;
        // The scale moves toward the target at 4 units per second, and the min stops it from
        // overshooting: with 0.05 left and a dt of 0.1 the step is 0.05, not 0.4.
        const float step = std::min(std::abs(target - scale), dt * 4);
        a.transform().SetLocalScale(Vector3(scale + (target > scale ? step : -step), 1, 1));
    });
    animator.SetTrigger("open");
    EXPECT_TRUE(animator.IsTriggerSet("open"));
    animator.SetBool("hidden", true);
    harness.Seconds(0.5);
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(animator.IsTriggerSet("open"));
    EXPECT_FLOAT_EQ(panel.transform().localScale().x, 0);
    animator.SetBool("hidden", false);
    harness.Seconds(0.5);
    EXPECT_FLOAT_EQ(panel.transform().localScale().x, 1);
}

TEST(Links, OnlyLinksWithASchemeReachTheLauncherAsOneArgument) {
    Harness harness;
    vorra::LogCapture log;
    struct Case {
        const char* url;
        bool opened;
    };
    // The refused ones differ in kind: two have no scheme, one has a scheme but also a line break,
    // and one is empty.
    const std::vector<Case> cases = {
        {"market://details?id=torvane.vorra", true},
        {"https://example.org/privacy; rm -rf ~", true},  // one argument, no shell
        {"--help", false},
        {"details?id=x", false},
        {"https://example.org/\nforged", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(Application::OpenURL(c.url), c.opened);
    }
    EXPECT_EQ(harness.OpenedLinks(),
              (std::vector<std::string>{"market://details?id=torvane.vorra",
                                        "https://example.org/privacy; rm -rf ~"}));
}

TEST(NumberFormat, MatchesThePlatformDefaultForm) {
    // The cases expect the fewest digits that identify the float, so 0.1f gives 0.1. Small values
    // change to an exponent somewhere between 0.0001 and 0.00001, and an exponent has at least two
    // digits.
    const std::vector<std::pair<float, std::string>> cases = {
        {0.25f, "0.25"},         {1.0f, "1"},      {-2.5f, "-2.5"},      {0.1f, "0.1"},
        {123456.7f, "123456.7"}, {1e-5f, "1E-05"}, {1.5e-7f, "1.5E-07"}, {1e15f, "1E+15"},
        {0.0001f, "0.0001"},     {0.0f, "0"},
    };
    for (const auto& [value, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(FormatNumber(value), text);
    }
}

TEST(Device, FactsComeThroughTheApplication) {
    EXPECT_EQ(Application::identifier(), "torvane.vorra.free");
    vorra::Device::OverridePlatform(vorra::PlatformKind::Android);
    EXPECT_EQ(Application::platform(), vorra::PlatformKind::Android);
    // The override lasts until it is cleared, so without this line tests run later in the same
    // process would still see Android.
    vorra::Device::OverridePlatform(std::nullopt);
    EXPECT_EQ(Application::platform(), vorra::PlatformKind::Desktop);
}

}  // namespace
