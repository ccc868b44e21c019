#pragma once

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
    // The engine's former call; it finds the engine from the camera or a root.
    void Draw(const std::vector<Transform*>& sceneRoots,
              const std::vector<Transform*>& persistentRoots, const Camera* camera,
              Renderer& renderer);

    // What the last frame showed, whether it was drawn anew or left on screen.
    int spriteCount() const { return spriteCount_; }
    int textCount() const { return textCount_; }
    const std::vector<DrawnItem>& drawnItems() const { return drawn_; }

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
    void CollectWorld(Engine& engine);
    void DrawWorldFocus(Engine& engine, const Camera& camera);

    std::unique_ptr<UISystem> ui_;
    std::vector<Item> items_;
    DrawList frame_;  // this frame's picture
    DrawList shown_;  // the picture the renderer drew last
    std::vector<DrawnItem> drawn_;
    int spriteCount_ = 0;
    int textCount_ = 0;
};

}  // namespace vorra::engine
