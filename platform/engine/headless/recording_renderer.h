#pragma once

#include <string>
#include <vector>

#include "platform/engine/backend.h"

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

}  // namespace vorra::engine
