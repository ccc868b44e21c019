#pragma once

#include "platform/engine/backend.h"

namespace vorra::engine {

class Camera;
class SpriteRenderer;
class Text;

// How one drawable component appears on screen through a camera: the conversion from world
// placement and component fields to the renderer's screen-space items.
ScreenQuad SpriteQuad(const SpriteRenderer& renderer, const Camera& camera);
ScreenText TextItem(const Text& text, const Camera& camera);

}  // namespace vorra::engine
