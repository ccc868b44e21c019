#pragma once

#include <string>
#include <vector>

#include "platform/engine/backend.h"
#include "platform/engine/clock.h"

namespace vorra::engine {

// A renderer that draws nothing and remembers what the last drawn frame would have shown, which
// stays on screen while later frames are left undrawn.
class RecordingRenderer final : public Renderer {
  public:
    struct DrawnText {
        std::string text;
        Vector2 anchor;
        float pixelHeight;
        Color color;
    };

    void BeginFrame(Color background) override;
    void DrawQuad(const ScreenQuad& quad) override;
    void DrawText(const ScreenText& text) override;
    void EndFrame() override { ++frames_; }
    bool ReadPixels(Image&) override { return false; }

    // How many frames were drawn.
    int frames() const { return frames_; }

    const std::vector<DrawnText>& texts() const { return texts_; }
    const std::vector<ScreenQuad>& quads() const { return quads_; }
    Color background() const { return background_; }

  private:
    std::vector<DrawnText> texts_;
    std::vector<ScreenQuad> quads_;
    Color background_;
    int frames_ = 0;
};

// Silent sound: voices last as long as their clip on the backend's clock, and every play is
// remembered so that tests can check which sounds a screen made.
class SilentAudio final : public AudioOutput {
  public:
    struct Played {
        std::string clip;
        float volume;
        bool loop;
    };

    explicit SilentAudio(const Clock& clock) : clock_(clock) {}
    int Play(const AudioClip& clip, float volume, bool loop) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;
    void SetMasterVolume(float volume) override { masterVolume_ = volume; }

    const std::vector<Played>& played() const { return played_; }
    float masterVolume() const { return masterVolume_; }

  private:
    struct Voice {
        int id;
        double end;
        bool loop;
    };
    const Clock& clock_;
    std::vector<Played> played_;
    std::vector<Voice> voices_;
    int nextVoice_ = 1;
    float masterVolume_ = 1;
};

// No window: a virtual clock that the main loop steps, input that the caller injects, a
// renderer that records and silent sound.
class HeadlessBackend final : public Backend {
  public:
    explicit HeadlessBackend(int width = 1280, int height = 720)
        : width_(width), height_(height), audio_(clock_) {}

    Clock& clock() override { return clock_; }
    Renderer& renderer() override { return renderer_; }
    AudioOutput& audio() override { return audio_; }
    void PollEvents(std::vector<InputEvent>& events) override;
    int screenWidth() const override { return width_; }
    int screenHeight() const override { return height_; }

    void Inject(const InputEvent& event) override { pending_.push_back(event); }
    // Like a window changing size: the next frame is drawn anew.
    void Resize(int width, int height);
    VirtualClock& virtualClock() { return clock_; }
    RecordingRenderer& recorder() { return renderer_; }
    SilentAudio& silentAudio() { return audio_; }

  private:
    int width_;
    int height_;
    VirtualClock clock_;
    RecordingRenderer renderer_;
    SilentAudio audio_;
    std::vector<InputEvent> pending_;
};

}  // namespace vorra::engine
