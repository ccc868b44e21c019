#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/backend.h"
#include "platform/engine/clock.h"

struct SDL_Window;

namespace vorra::engine {

class SdlAudio;
class SdlRenderer;

namespace fonts {
class TtfFonts;
}

struct SdlOptions {
    std::string title = "Vorra";
    int width = 1280;
    int height = 720;
    bool hidden = false;  // no visible window (benchmarks on the offscreen driver)
    // The faces texts are drawn with; empty for the game's own (DejaVu Sans and its bold).
    std::shared_ptr<fonts::TtfFonts> fonts;
};

// The desktop backend: a resizable window with the game's icon, drawn with SDL2's renderer,
// text in DejaVu Sans through SDL2_ttf, sound through SDL2's device (silent when the machine has
// no sound device), and the real clock, whose sleeps leave the processor idle between
// frames. Window events become application events: focus, pause and resume (minimised,
// restored, sent to the background), size changes and the mouse wheel. Nothing the first
// frame does not need is waited for: the sound device opens once the first frames are on
// screen (or with an earlier first sound).
class SdlBackend final : public Backend {
  public:
    // Throws when no window can be opened.
    explicit SdlBackend(const SdlOptions& options = {});
    ~SdlBackend() override;

    Clock& clock() override { return clock_; }
    Renderer& renderer() override;
    AudioOutput& audio() override;
    SdlRenderer& sdlRenderer() { return *renderer_; }
    SDL_Window* window() const { return window_; }
    void PollEvents(std::vector<InputEvent>& events) override;
    void WaitForInputUntil(double seconds) override;
    void Inject(const InputEvent& event) override { injected_.push_back(event); }
    int screenWidth() const override { return width_; }
    int screenHeight() const override { return height_; }

    // Keeps the pixels of every drawn frame for ReadPixels (screenshots).
    void SetCapture(bool capture);

  private:
    void UpdateSize();
    void OnWindowEvent(uint8_t type, std::vector<InputEvent>& events);
    void SetPaused(bool paused, std::vector<InputEvent>& events);

    // Once the picture has stayed this long, what drawing it held is given back.
    static constexpr double RELEASE_AFTER_SECONDS = 2.0;
    // A picture that stays this long closes a silent sound device and lets the font library
    // go. Longer than a player's usual pause, since the next sound then waits for the device
    // to open again, and the next text for the library.
    static constexpr double CLOSE_SOUND_AFTER_SECONDS = 10.0;

    RealClock clock_;
    // The icon is drawn once the first frame is out: the first frame does not need it.
    std::shared_ptr<fonts::TtfFonts> iconFonts_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    std::unique_ptr<SdlAudio> audio_;
    int width_;
    int height_;
    bool pointerDown_ = false;
    bool paused_ = false;
    std::vector<InputEvent> injected_;
    uint64_t framesSeen_ = 0;
    double pictureSince_ = 0;  // when the picture on screen was presented
};

}  // namespace vorra::engine
