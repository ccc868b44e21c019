#pragma once

namespace vorra::engine {
class Camera;
}

// Conversions between screen pixels and scene units for the orthographic camera.
class CameraExtensions {
  public:
    // The pixels that one scene unit spans horizontally: a drag of the finger divided by it
    // moves a card by the same distance.
    static float PixelPerWorldUnit(const vorra::engine::Camera& camera);
};
