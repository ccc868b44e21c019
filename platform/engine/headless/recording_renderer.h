#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/backend.h"
#include "platform/engine/font_metrics.h"
#include "platform/engine/text_layout.h"

namespace vorra::engine {

// A renderer that draws nothing and remembers what the last drawn frame would have shown, which
// stays on screen while later frames are left undrawn. Texts are laid out as the window would
// set them: with the font metrics it is given (the SDL backend's, for tests that compare lines
// with the window) or else the approximate ones.
class RecordingRenderer final : public Renderer {
  public:
    struct DrawnText {
        std::string text;
        Vector2 anchor;
        float pixelHeight;  // as asked; layout.pixelHeight is the size it was set at
        Color color;
        bool bold = false;
        TextAlignment alignment = TextAlignment::Center;
        float rotationDegrees = 0;
        ScreenClip clip;
        TextLayout layout;
    };

    RecordingRenderer();
    explicit RecordingRenderer(std::shared_ptr<FontMetrics> metrics);

    void BeginFrame(Color background) override;
    void DrawQuad(const ScreenQuad& quad) override;
    void DrawText(const ScreenText& text) override;
    void EndFrame() override { ++frames_; }
    bool ReadPixels(Image&) override { return false; }
    TextLayout MeasureText(const ScreenText& text) override;

    // Sets texts with these metrics from now on.
    void SetFontMetrics(std::shared_ptr<FontMetrics> metrics);

    // How many frames were drawn.
    int frames() const { return frames_; }

    const std::vector<DrawnText>& texts() const { return texts_; }
    const std::vector<ScreenQuad>& quads() const { return quads_; }
    Color background() const { return background_; }

  private:
    std::unique_ptr<TextLayouter> layouter_;
    std::vector<DrawnText> texts_;
    std::vector<ScreenQuad> quads_;
    Color background_;
    int frames_ = 0;
};

}  // namespace vorra::engine
