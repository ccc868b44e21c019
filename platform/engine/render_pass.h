#pragma once

#include <vector>

namespace vorra::engine {

class Camera;
class Component;
class Renderer;
class Transform;

// Draws one frame: every active sprite renderer and text of the live scenes, far to near by
// world z (ties in object-tree order), through the main camera. Buffers are kept between
// frames so that a steady scene draws without allocating.
class RenderPass {
  public:
    void Draw(const std::vector<Transform*>& sceneRoots,
              const std::vector<Transform*>& persistentRoots, const Camera* camera,
              Renderer& renderer);
    // What the last frame drew.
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
    int spriteCount_ = 0;
    int textCount_ = 0;
};

}  // namespace vorra::engine
