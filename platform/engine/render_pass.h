#pragma once

#include <vector>

#include "platform/engine/draw_list.h"

namespace vorra::engine {

class Camera;
class Component;
class Renderer;
class Transform;

// Draws one frame: every active sprite renderer and text of the live scenes, far to near by
// world z (ties in object-tree order), through the main camera. The scene is walked every
// frame into a draw list; the renderer is called only when that list differs from the one it
// drew last or the renderer asked for a redraw, so an unchanged screen costs no drawing.
// Buffers are kept between frames so that a steady scene does not allocate.
class RenderPass {
  public:
    void Draw(const std::vector<Transform*>& sceneRoots,
              const std::vector<Transform*>& persistentRoots, const Camera* camera,
              Renderer& renderer);
    // What the last frame showed, whether it was drawn anew or left on screen.
    int spriteCount() const { return spriteCount_; }
    int textCount() const { return textCount_; }

  private:
    struct Item {
        float z;
        int order;
        const Component* drawable;
    };
    void Collect(Transform& transform);

    std::vector<Item> items_;
    DrawList frame_;  // this frame's picture
    DrawList shown_;  // the picture the renderer drew last
    int spriteCount_ = 0;
    int textCount_ = 0;
};

}  // namespace vorra::engine
