#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "platform/core/first_frame_gate.h"
#include "platform/engine/audio.h"
#include "platform/engine/sdl/sdl_audio.h"
#include "tests/sdl/offscreen.h"

namespace {

using namespace vorra::engine;
using Type = InputEvent::Type;

void PushType(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
}

class SdlEventsTest : public ::testing::Test {
  protected:
    SdlEventsTest() : backend(vorra::engine::testing::OffscreenBackend("dummy")) {
        Poll();  // what the window reported when it opened
    }
    void PushWindowEvent(Uint8 which) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = which;
        event.window.windowID = SDL_GetWindowID(backend->window());
        SDL_PushEvent(&event);
    }
    std::vector<InputEvent> Poll() {
        std::vector<InputEvent> events;
        backend->PollEvents(events);
        return events;
    }
    static std::vector<Type> Types(const std::vector<InputEvent>& events) {
        std::vector<Type> types;
        for (const InputEvent& e : events) {
            types.push_back(e.type);
        }
        return types;
    }
    std::unique_ptr<SdlBackend> backend;
};

TEST_F(SdlEventsTest, WindowEventsBecomeApplicationEvents) {
    struct Case {
        const char* name;
        std::vector<Uint8> window;
        std::vector<Uint32> app;
        std::vector<Type> expected;
    };
    const Case cases[] = {
        {"focus",
         {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
         {},
         {Type::FocusLost, Type::FocusGained}},
        // Minimising hides the window too; the game hears one pause and one resume.
        {"minimise and restore",
         {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN,
          SDL_WINDOWEVENT_RESTORED},
         {},
         {Type::Pause, Type::Resume}},
        {"phone background",
         {},
         {SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERBACKGROUND, SDL_APP_WILLENTERFOREGROUND,
          SDL_APP_DIDENTERFOREGROUND},
         {Type::Pause, Type::Resume}},
        {"exposed only redraws", {SDL_WINDOWEVENT_EXPOSED}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Uint8 which : c.window) {
            PushWindowEvent(which);
        }
        for (const Uint32 type : c.app) {
            PushType(type);
        }
        EXPECT_EQ(Types(Poll()), c.expected);
    }
}

TEST_F(SdlEventsTest, ResizeReportsTheNewSizeOnce) {
    SDL_SetWindowSize(backend->window(), 480, 360);
    const std::vector<InputEvent> events = Poll();
    ASSERT_EQ(Types(events), std::vector<Type>{Type::Resize});
    EXPECT_EQ(events[0].position, Vector2(480, 360));
    EXPECT_EQ(backend->screenWidth(), 480);
    EXPECT_EQ(backend->screenHeight(), 360);
    // A size event without a change of size says nothing.
    PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
    EXPECT_TRUE(Poll().empty());
}

TEST_F(SdlEventsTest, TheWheelScrollsAtThePointer) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.preciseY = 1.5f;
    event.wheel.preciseX = -0.5f;
    event.wheel.mouseX = 30;
    event.wheel.mouseY = 50;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&event);
    event.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    SDL_PushEvent(&event);
    const std::vector<InputEvent> events = Poll();
    ASSERT_EQ(Types(events), (std::vector<Type>{Type::Scroll, Type::Scroll}));
    EXPECT_EQ(events[0].scroll, Vector2(-0.5f, 1.5f));
    EXPECT_EQ(events[1].scroll, Vector2(0.5f, -1.5f));
    // Screen points have y up.
    EXPECT_EQ(events[0].position, Vector2(30, static_cast<float>(backend->screenHeight() - 50)));
}

TEST_F(SdlEventsTest, TheSoundDeviceOpensWithTheFirstSound) {
    auto& audio = dynamic_cast<SdlAudio&>(backend->audio());
    audio.SetMasterVolume(0.5f);
    EXPECT_FALSE(audio.isOpen());
    const auto click = AudioClip::Click("click", 0.05f);
    EXPECT_NE(audio.Play(*click, 1, false), 0);
    EXPECT_TRUE(audio.Prepare());
    EXPECT_TRUE(audio.isOpen());
}

// The device opens on a thread of its own; what is played or stopped meanwhile keeps its
// effect once it is open.
TEST_F(SdlEventsTest, SoundsPlayedWhileTheDeviceOpensStartOnceItIsOpen) {
    auto& audio = dynamic_cast<SdlAudio&>(backend->audio());
    const auto tone = AudioClip::Tone("long tone", 440, 440, 5.0f);
    const int kept = audio.Play(*tone, 1, false);
    const int stopped = audio.Play(*tone, 1, false);
    ASSERT_NE(kept, 0);
    ASSERT_NE(stopped, 0);
    EXPECT_NE(kept, stopped);
    EXPECT_TRUE(audio.IsPlaying(kept));
    audio.Stop(stopped);
    EXPECT_FALSE(audio.IsPlaying(stopped));
    ASSERT_TRUE(audio.Prepare());
    EXPECT_TRUE(audio.IsPlaying(kept));
    EXPECT_FALSE(audio.IsPlaying(stopped));
    audio.Stop(kept);
    EXPECT_FALSE(audio.IsPlaying(kept));
}

// A silent device closes, one that plays stays open, and the next sound opens it again.
TEST_F(SdlEventsTest, ASilentSoundDeviceClosesAndTheNextSoundOpensItAgain) {
    auto& audio = dynamic_cast<SdlAudio&>(backend->audio());
    EXPECT_FALSE(audio.CloseWhenSilent());  // never opened
    const auto tone = AudioClip::Tone("long tone", 440, 440, 5.0f);
    const int first = audio.Play(*tone, 1, false);
    ASSERT_TRUE(audio.Prepare());
    EXPECT_FALSE(audio.CloseWhenSilent());
    EXPECT_TRUE(audio.IsPlaying(first));
    audio.Stop(first);
    EXPECT_TRUE(audio.CloseWhenSilent());
    EXPECT_FALSE(audio.isOpen());
    EXPECT_FALSE(audio.CloseWhenSilent());

    const int second = audio.Play(*tone, 1, false);
    ASSERT_NE(second, 0);
    EXPECT_NE(second, first);
    EXPECT_TRUE(audio.IsPlaying(second));
    ASSERT_TRUE(audio.Prepare());
    EXPECT_TRUE(audio.IsPlaying(second));
    EXPECT_FALSE(audio.IsPlaying(first));
    audio.Stop(second);
    EXPECT_FALSE(audio.IsPlaying(second));
}

// A game that ends before it goes on past its first frame never looks for a sound device: the
// sounds asked for meanwhile are dropped, and nothing keeps the exit waiting.
TEST_F(SdlEventsTest, SoundsAskedForBeforeTheGateClosesNeverOpenTheDevice) {
    auto& audio = dynamic_cast<SdlAudio&>(backend->audio());
    vorra::FirstFrameGate::Hold();
    const auto click = AudioClip::Click("click", 0.05f);
    const int voice = audio.Play(*click, 1, false);
    EXPECT_NE(voice, 0);
    vorra::FirstFrameGate::Close();
    EXPECT_FALSE(audio.Prepare());
    EXPECT_FALSE(audio.isOpen());
    EXPECT_FALSE(audio.IsPlaying(voice));
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    // The next test's process state: an open gate.
    vorra::FirstFrameGate::Hold();
    vorra::FirstFrameGate::Open();
}

// A window that plays no sound never opens the device, however many frames it shows.
TEST_F(SdlEventsTest, FramesWithoutSoundLeaveTheSoundDeviceClosed) {
    auto& audio = dynamic_cast<SdlAudio&>(backend->audio());
    for (int frame = 0; frame < 10; frame++) {
        Poll();
    }
    EXPECT_FALSE(audio.isOpen());
}

}  // namespace
