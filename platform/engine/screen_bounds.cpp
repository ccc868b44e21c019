/*
 * Works out the pixel rectangle of an object or component by one of two routes. Under a canvas,
 * world positions already are screen pixels, so the corners or the text's anchor are used
 * directly. In the world, points go through a camera first, and the result is the axis-aligned box
 * around them. Text without a rectangle is measured with the renderer through the UI system's
 * measures, so its box follows the size at which it is set.
 */
#include "platform/engine/screen_bounds.h"

#include <algorithm>
#include <array>

#include "platform/engine/backend.h"
#include "platform/engine/camera.h"
#include "platform/engine/draw_items.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/physics2d.h"
#include "platform/engine/render_pass.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/engine/text.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/ui_system.h"

namespace vorra::engine {
namespace {

bool UnderCanvas(const GameObject& object) {
    // The walk starts at the object itself, so an object that carries the Canvas counts as under
    // it.
    for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
        if (t->gameObject().GetComponent<Canvas>() != nullptr) {
            return true;
        }
    }
    return false;
}

// A text's box around its anchor, as wide and high as the renderer sets it.
Rect TextBox(const Text& text, const ScreenText& item) {
    Engine& engine = text.engine();
    const Vector2 size =
        engine.renderPass().ui().measures().Measure(&text, 3, item, engine.backend().renderer());
    // The alignment says which part of the text sits on the anchor: with the anchor at x 200 and a
    // width of 100, the left edge is 200 for Left, 100 for Right and 150 otherwise.
    const float left = item.alignment == TextAlignment::Left    ? item.anchor.x
                       : item.alignment == TextAlignment::Right ? item.anchor.x - size.x
                                                                : item.anchor.x - size.x / 2;
    return {left, item.anchor.y - size.y / 2, size.x, size.y};
}

Rect WorldRectOfCorners(const std::array<Vector3, 4>& corners, const Camera& camera) {
    std::array<Vector2, 4> screen;
    for (size_t i = 0; i < 4; ++i) {
        screen[i] = camera.WorldToScreenPoint(corners[i]).xy();
    }
    return RectAround(screen);
}

}  // namespace

Rect WorldScreenRect(const Component& component, const Camera& camera) {
    // A sprite renderer with no sprite set falls through to the point at the end.
    if (const auto* sprite = dynamic_cast<const SpriteRenderer*>(&component);
        sprite != nullptr && sprite->sprite) {
        return RectAround(SpriteQuad(*sprite, camera).corners);
    }
    if (const auto* text = dynamic_cast<const Text*>(&component)) {
        // A text with a layout rectangle reports that rectangle, whatever the size of its words;
        // only one without is measured.
        if (text->transform().hasRect()) {
            return WorldRectOfCorners(text->transform().GetWorldCorners(), camera);
        }
        return TextBox(*text, TextItem(*text, camera));
    }
    const Vector2 at = camera.WorldToScreenPoint(component.transform().position()).xy();
    return {at.x, at.y, 0, 0};
}

std::optional<Rect> ScreenBoundsOf(const GameObject& object) {
    const Transform& transform = object.transform();
    // Decided before the camera is looked up, so canvas objects have bounds even when there is no
    // main camera.
    if (UnderCanvas(object)) {
        if (transform.hasRect()) {
            // World space under a canvas is the screen.
            const auto corners = transform.GetWorldCorners();
            return RectAround(corners);
        }
        if (const Text* text = object.GetComponent<Text>()) {
            ScreenText item;
            item.text = text->text;
            // The absolute value keeps the height positive for a flipped object: size 20 at a y
            // scale of -1.5 gives 30 pixels.
            item.pixelHeight = text->fontSize * std::abs(transform.lossyScale().y);
            item.alignment = text->alignment;
            item.anchor = transform.position().xy();
            return TextBox(*text, item);
        }
        // Colliders and sprites are not considered under a canvas.
        return std::nullopt;
    }
    const Camera* camera = object.engine().mainCamera();
    if (camera == nullptr) {
        return std::nullopt;
    }
    // The first enabled collider in component order decides, and it wins over a sprite or text on
    // the same object. Disabled ones are passed over.
    for (const auto& component : object.components()) {
        if (const auto* collider = dynamic_cast<const Collider2D*>(component.get());
            collider != nullptr && collider->enabled()) {
            const Bounds b = collider->bounds();
            const Vector2 low = camera->WorldToScreenPoint(b.min()).xy();
            const Vector2 high = camera->WorldToScreenPoint(b.max()).xy();
            return Rect::MinMaxRect(low.x, low.y, high.x, high.y);
        }
    }
    if (const auto* sprite = object.GetComponent<SpriteRenderer>();
        sprite != nullptr && sprite->sprite) {
        return WorldScreenRect(*sprite, *camera);
    }
    if (const auto* text = object.GetComponent<Text>()) {
        return WorldScreenRect(*text, *camera);
    }
    return std::nullopt;
}

}  // namespace vorra::engine
