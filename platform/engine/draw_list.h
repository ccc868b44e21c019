#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/backend.h"

namespace vorra::engine {

class Renderer;

// One frame's picture as the renderer receives it: the background, then quads and texts far
// to near. Texts are copied into strings that stay with the list, so rebuilding the same
// picture every frame does not allocate. Two lists are equal when they would draw the same.
class DrawList {
  public:
    void Clear(Color background);
    void AddQuad(const ScreenQuad& quad);
    void AddText(const ScreenText& text);
    // BeginFrame, every quad and text in order, EndFrame. Given the screen's size in pixels,
    // what lies under the last quad that covers the whole screen opaquely, away from the
    // screen's edges, is left out: it could not be seen (the first frame of a screen, under its
    // closed curtain, then makes no text textures).
    void DrawTo(Renderer& renderer, Vector2 screenSize = {}) const;

    int quadCount() const { return static_cast<int>(quads_.size()); }
    int textCount() const { return static_cast<int>(textCount_); }
    bool operator==(const DrawList& other) const;

  private:
    struct RetainedText {
        std::string text;
        ScreenText placement;  // everything but the text, whose view stays empty
    };
    enum class Kind : uint8_t { Quad, Text };
    // The index in order_ of the last quad that covers the screen opaquely; 0 when none does.
    size_t LastCover(Vector2 screenSize) const;

    Color background_ = Color::black();
    std::vector<Kind> order_;
    std::vector<ScreenQuad> quads_;
    // Only the first textCount_ entries belong to the picture; the rest keep their strings'
    // buffers for the next frame.
    std::vector<RetainedText> texts_;
    size_t textCount_ = 0;
};

}  // namespace vorra::engine
