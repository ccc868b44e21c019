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

struct SdlOptions {
    std::string title = "Vorra";
    int width = 1280;
    int height = 720;
    bool hidden = false;  // no visible window (benchmarks on the offscreen driver)
    std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
};

// The desktop backend: a resizable window drawn with SDL2's renderer, text in DejaVu Sans
// through SDL2_ttf, sound through SDL2_mixer (silent when the machine has no sound device),
// and the real clock, whose sleeps leave the processor idle between frames.
class SdlBackend final : public Backend {
  public:
    // Throws when no window can be opened.
    explicit SdlBackend(const SdlOptions& options = {});
    ~SdlBackend() override;

    Clock& clock() override { return clock_; }
    Renderer& renderer() override;
    AudioOutput& audio() override;
    void PollEvents(std::vector<InputEvent>& events) override;
    void Inject(const InputEvent& event) override { injected_.push_back(event); }
    int screenWidth() const override { return width_; }
    int screenHeight() const override { return height_; }

    // Keeps the pixels of every drawn frame for ReadPixels (screenshots).
    void SetCapture(bool capture);

  private:
    void UpdateSize();
    void OnWindowEvent(uint8_t type);

    RealClock clock_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    std::unique_ptr<SdlAudio> audio_;
    int width_;
    int height_;
    bool pointerDown_ = false;
    std::vector<InputEvent> injected_;
};

}  // namespace vorra::engine
