/*
 * Turns the nodes of each layer into quads, texts and particle items in a draw list. Draw walks
 * the layers and their nodes in stored order and reads the matrices, corners, clips and alphas
 * that Finish has written, so Finish must have run first. TextItemOf converts a text from local
 * units to pixels, and DrawFocusRing adds the ring once the nodes of its layer are done. Images,
 * sprites and texts that reach the list are also recorded in `drawn` with the part of them left by
 * the clip.
 */
#include "platform/engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/draw_list.h"
#include "platform/engine/game_object.h"
#include "platform/engine/particle_emitter.h"
#include "platform/engine/render_pass.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/engine/text.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/ui_image.h"
#include "platform/engine/widgets.h"

namespace vorra::engine {
namespace {

Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
// Scales alpha alone; the colour channels are not premultiplied.
Color Faded(Color color, float alpha) {
    color.a *= alpha;
    return color;
}

// The comparisons are strict, so rectangles that merely share an edge, such as x 0..10 and 10..20,
// do not overlap.
bool Overlaps(const Rect& a, const Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

// The scale of a node's axes in pixels per local unit.
float AxisScale(const Matrix4x4& m, int column) {
    // The length of the axis on screen, which rotation and mirroring leave unchanged: an axis of
    // (0, -2) gives 2.
    return std::hypot(m.at(0, column), m.at(1, column));
}

}  // namespace

// Drawing -------------------------------------------------------------------------------------

ScreenText UISystem::TextItemOf(const Node& node, const Text& text) {
    // Colour is copied without the node's alpha and the clip is left unset; Draw fills in both.
    ScreenText item;
    item.text = text.text;
    item.color = text.color;
    item.alignment = text.alignment;
    item.bold = text.bold;
    item.overflow = text.overflow;
    const float scaleX = AxisScale(node.world, 0);
    const float scaleY = AxisScale(node.world, 1);
    // The glyph size follows the vertical scale alone; the horizontal scale affects only the wrap
    // width below.
    item.pixelHeight = text.fontSize * scaleY;
    item.rotationDegrees =
        std::atan2(node.world.at(1, 0), node.world.at(0, 0)) * 180.0f / std::numbers::pi_v<float>;
    if (node.hasBox) {
        const Rect r = node.object->transform().rect();
        const float edge = text.alignment == TextAlignment::Left    ? r.xMin()
                           : text.alignment == TextAlignment::Right ? r.xMax()
                                                                    : r.center().x;
        // The anchor lies halfway up the box, on the edge the alignment names: with local x from
        // -50 to 50, Right anchors at x = 50.
        item.anchor = node.world.MultiplyPoint({edge, r.center().y, 0}).xy();
        item.wrapWidth = r.width * scaleX;
        item.boxHeight = r.height * scaleY;
    } else {
        item.anchor = node.world.MultiplyPoint({0, 0, 0}).xy();
    }
    return item;
}

void UISystem::Draw(DrawList& list, std::vector<DrawnItem>& drawn, const Selectable* focused,
                    bool focusVisible) {
    // Stays null when nothing is to be ringed, and then no node matches it.
    const GameObject* focusObject =
        focused != nullptr && focusVisible ? &focused->gameObject() : nullptr;
    for (const Layer& layer : layers_) {
        const Node* ring = nullptr;
        for (int i = layer.begin; i < layer.end; ++i) {
            const Node& node = nodes_[static_cast<size_t>(i)];
            // Skips this node but not its descendants, since a group below may ignore the alpha it
            // inherits.
            if (!node.visible) {
                continue;
            }
            const ScreenClip clip{node.clip, node.clipped};
            // Decides for what fills the box. A sprite is sized by its own asset, may reach
            // outside the box, and is tested separately.
            const bool culled = node.clipped && node.hasBox && !Overlaps(node.bounds, node.clip);
            const Rect shown = node.clipped ? Intersection(node.bounds, node.clip) : node.bounds;
            // A radius or outline width is one number, so under uneven scaling it takes the
            // smaller axis: at scales 2 and 3 a radius of 4 becomes 8 pixels.
            const float pixels = std::min(AxisScale(node.world, 0), AxisScale(node.world, 1));
            if (node.object == focusObject && node.hasBox && !culled) {
                ring = &node;
            }
            if (const UIImage* image = node.image; image != nullptr && node.hasBox && !culled) {
                ScreenQuad quad;
                quad.corners = node.corners;
                quad.color = Faded(Multiply(image->color, image->tint), node.alpha);
                quad.shape =
                    image->shape == SpriteShape::RoundedRectangle && image->cornerRadius <= 0
                        ? SpriteShape::Rectangle
                        : image->shape;
                quad.cornerRadius = image->cornerRadius * pixels;
                if (image->gradientBottom) {
                    quad.gradientBottom =
                        Faded(Multiply(*image->gradientBottom, image->tint), node.alpha);
                }
                quad.outlineColor = Faded(Multiply(image->outlineColor, image->tint), node.alpha);
                quad.outlineWidth = image->outlineWidth * pixels;
                quad.clip = clip;
                // A transparent top colour can still fade into a visible bottom one, so both ends
                // count. An image with neither fill nor outline is not added or recorded.
                const bool fills =
                    quad.color.a > 0 || (quad.gradientBottom && quad.gradientBottom->a > 0);
                if (fills || (quad.outlineWidth > 0 && quad.outlineColor.a > 0)) {
                    list.AddQuad(quad);
                    drawn.push_back({image, shown});
                }
            }
            if (const SpriteRenderer* sprite = node.sprite;
                sprite != nullptr && sprite->sprite && sprite->color.a > 0) {
                const Vector2 half = sprite->sprite->size * 0.5f;
                ScreenQuad quad;
                // Lower left, upper left, upper right, lower right, the same order Finish uses for
                // a node's corners.
                quad.corners = {node.world.MultiplyPoint({-half.x, -half.y, 0}).xy(),
                                node.world.MultiplyPoint({-half.x, half.y, 0}).xy(),
                                node.world.MultiplyPoint({half.x, half.y, 0}).xy(),
                                node.world.MultiplyPoint({half.x, -half.y, 0}).xy()};
                const Rect bounds = RectAround(quad.corners);
                if (!node.clipped || Overlaps(bounds, node.clip)) {
                    quad.color = Faded(sprite->color, node.alpha);
                    quad.shape = sprite->sprite->shape;
                    quad.cornerRadius = sprite->sprite->cornerRadius * pixels;
                    if (sprite->gradientBottom) {
                        // The quad's alpha already holds the sprite's alpha times the node's, so
                        // gradient and outline fade with both: 0.5 and 0.5 leave a quarter of
                        // their own alpha.
                        quad.gradientBottom = Faded(*sprite->gradientBottom, quad.color.a);
                    }
                    if (sprite->outlineWidth > 0) {
                        quad.outlineColor = Faded(sprite->outlineColor, quad.color.a);
                        quad.outlineWidth = sprite->outlineWidth * pixels;
                    }
                    quad.clip = clip;
                    list.AddQuad(quad);
                    drawn.push_back(
                        {sprite, node.clipped ? Intersection(bounds, node.clip) : bounds});
                }
            }
            if (const ParticleEmitter* emitter = node.particles;
                emitter != nullptr && emitter->IsVisible() && node.alpha > 0) {
                emitter->AppendScreenDrawItems(list, node.alpha);
            }
            if (const Text* text = node.text;
                text != nullptr && !text->text.empty() && text->color.a > 0 && !culled) {
                ScreenText item = TextItemOf(node, *text);
                // Text under half a pixel high is neither drawn nor recorded.
                if (item.pixelHeight >= 0.5f) {
                    item.color = Faded(item.color, node.alpha);
                    item.clip = clip;
                    list.AddText(item);
                    drawn.push_back({text, shown});
                }
            }
        }
        // Drawn after the whole layer, so later siblings in it do not cover the ring, while layers
        // added afterwards still can.
        if (ring != nullptr && layer.canvas->focusRing.enabled) {
            DrawFocusRing(list, *ring, layer.canvas->focusRing, layer.canvas->scale());
        }
    }
}

void UISystem::DrawFocusRing(DrawList& list, const Node& node, const FocusRingStyle& style,
                             float scale) const {
    // The outline lies inside the quad's edge, so the quad grows by the width as well as the
    // padding. With padding 2, width 3 and scale 2 it grows 10 pixels: 6 of outline and a gap of
    // 4.
    const float grow = (style.padding + style.width) * scale;
    const Rect r = node.bounds;
    ScreenQuad quad;
    quad.corners = {
        Vector2(r.xMin() - grow, r.yMin() - grow), Vector2(r.xMin() - grow, r.yMax() + grow),
        Vector2(r.xMax() + grow, r.yMax() + grow), Vector2(r.xMax() + grow, r.yMin() - grow)};
    quad.color = Color::clear();
    quad.shape = style.cornerRadius > 0 ? SpriteShape::RoundedRectangle : SpriteShape::Rectangle;
    quad.cornerRadius = style.cornerRadius * scale;
    quad.outlineColor = Faded(style.color, node.alpha);
    quad.outlineWidth = style.width * scale;
    quad.clip = {node.clip, node.clipped};
    list.AddQuad(quad);
}

}  // namespace vorra::engine
