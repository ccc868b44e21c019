#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/draw_list.h"
#include "platform/engine/math/geometry.h"
#include "platform/engine/ui/canvas.h"

namespace vorra::engine {

class Camera;
class Component;
class Drawable;
class Engine;
class Renderer;
class Transform;
class UISystem;

// One thing the last frame drew: the component it came from and where it appeared on screen
// (pixels, origin bottom-left; cut to its clip, if any).
struct DrawnItem {
    const Component* source = nullptr;
    Rect screenRect;
};

// Draws one frame: first the world, every active Drawable (sprite renderers, texts, particle
// emitters) outside the canvases through the main camera, far to near by DrawDepth with ties
// in object-tree order; then the screen-space canvases (see UISystem) bottom to top by sort
// order, each in tree order, with the keyboard focus ring of the focused widget. The frame is
// built into a draw list each time; the renderer is called only when that list differs from
// the one it drew last or the renderer asked for a redraw, so an unchanged screen costs no
// drawing. Buffers are kept between frames so that a steady scene does not allocate.
//
// drawnItems() is the record of what the last frame showed, back to front (scripted play finds
// texts and visibility through it). The sources are valid until the objects change; read it
// between frames.
class RenderPass {
  public:
    RenderPass();
    ~RenderPass();
    RenderPass(const RenderPass&) = delete;
    RenderPass& operator=(const RenderPass&) = delete;

    void Draw(Engine& engine, Renderer& renderer);

    // Off for a run that shows its frames to nobody (headless): each frame then does only what
    // input needs (the canvases' layout, the focus, the world objects' states) and the picture
    // is built when something asks what it shows (drawnItems, the counts), never drawn. On by
    // default.
    void SetPresenting(bool presenting) { presenting_ = presenting; }
    // At the start of a frame: a picture not built by now is of objects that may be gone.
    void BeginFrame();

    // What the last frame showed, whether it was drawn anew or left on screen.
    int spriteCount() const {
        BuildIfAsked();
        return spriteCount_;
    }
    int textCount() const {
        BuildIfAsked();
        return textCount_;
    }
    // How many frames the renderer was called for, since the start.
    int64_t redrawCount() const { return redrawCount_; }
    // How many frames in a row were built equal to the one shown (0 after a redraw).
    int unchangedFrames() const { return unchangedFrames_; }
    // The world items' rectangles are worked out when first asked for: most frames nobody
    // reads them.
    const std::vector<DrawnItem>& drawnItems() const;

    // The screen-space layer stack.
    UISystem& ui() { return *ui_; }
    const UISystem& ui() const { return *ui_; }
    // The focus ring of a focused widget in the world (sizes in pixels).
    FocusRingStyle worldFocusRing;

  private:
    struct Item {
        float depth;
        int order;
        const Drawable* drawable;
        const Component* source;
    };
    void Prepare(Engine& engine);
    void Build(Engine& engine);
    void BuildIfAsked() const;
    void CollectWorld(Engine& engine);
    void DrawWorldFocus(Engine& engine, const Camera& camera);

    std::unique_ptr<UISystem> ui_;
    std::vector<Item> items_;
    DrawList frame_;  // this frame's picture
    DrawList shown_;  // the picture the renderer drew last
    mutable std::vector<DrawnItem> drawn_;
    // Indices into drawn_ of world items whose rectangle is still to be worked out, through
    // the camera of the frame that drew them.
    mutable std::vector<size_t> unmeasured_;
    const Camera* drawnCamera_ = nullptr;
    int spriteCount_ = 0;
    int textCount_ = 0;
    int64_t redrawCount_ = 0;
    int unchangedFrames_ = 0;
    bool presenting_ = true;
    // Not presenting: the engine of the last frame, whose picture is still to be built.
    Engine* unbuilt_ = nullptr;
};

}  // namespace vorra::engine
