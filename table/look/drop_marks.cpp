/*
 * Turns a list of areas into rectangles, one per area or four per area in frame mode, and shows
 * each with a patch from a pool. The pool grows to the largest number needed so far, and patches
 * left over are deactivated for later reuse. Clearing is marking an empty list, so both go through
 * the same path.
 */
#include "table/look/drop_marks.h"

#include <algorithm>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/engine/transform.h"
#include "table/look/look_helpers.h"
#include "table/look/table_look_style.h"

namespace vorra::table {

namespace {

// The four bars of a frame `width` wide just outside the area.
std::vector<vorra::engine::Rect> FrameOf(const vorra::engine::Rect& area, float width) {
    // The bottom and top bars take the corners and the side bars only the area's height, so the
    // translucent bars never overlap and darken. An area 100 by 50 at the origin with width 4 gets
    // bars 108 by 4 and 4 by 50.
    const float x0 = area.xMin() - width;
    const float y0 = area.yMin() - width;
    const float w = area.width + 2 * width;
    return {vorra::engine::Rect(x0, y0, w, width), vorra::engine::Rect(x0, area.yMax(), w, width),
            vorra::engine::Rect(x0, area.yMin(), width, area.height),
            vorra::engine::Rect(area.xMax(), area.yMin(), width, area.height)};
}

}  // namespace

void DropMarks::Mark(const std::vector<vorra::engine::Rect>& areas) {
    // Equal areas leave the patches alone, so a new frameWidth or depth shows only once the areas
    // change.
    if (areas == marked_) {
        return;
    }
    marked_ = areas;
    std::vector<vorra::engine::Rect> pieces;
    for (const vorra::engine::Rect& area : areas) {
        if (frameWidth > 0) {
            const std::vector<vorra::engine::Rect> bars = FrameOf(area, frameWidth);
            pieces.insert(pieces.end(), bars.begin(), bars.end());
        } else {
            pieces.push_back(area);
        }
    }
    while (patches_.size() < pieces.size()) {
        vorra::engine::GameObject& patch =
            engine().CreateObject("Mark" + std::to_string(patches_.size()), &transform());
        vorra::engine::SpriteRenderer& renderer =
            patch.AddComponent<vorra::engine::SpriteRenderer>();
        renderer.sprite = vorra::engine::Sprite::Create(
            "drop-mark", {1, 1}, vorra::engine::SpriteShape::RoundedRectangle, 0.2f);
        // The colour is applied only at creation; set it before the first Mark.
        renderer.color = color;
        patches_.push_back(&renderer);
    }
    for (size_t i = 0; i < patches_.size(); i++) {
        vorra::engine::GameObject& patch = patches_[i]->gameObject();
        if (i >= pieces.size()) {
            patch.SetActive(false);
            continue;
        }
        const vorra::engine::Rect& piece = pieces[i];
        patch.transform().SetPosition({piece.center().x, piece.center().y, depth});
        // Frame bars keep square corners so that they join; a patch of 100 by 50 gets radius 6.
        const float radius = frameWidth > 0 ? 0 : std::min(piece.width, piece.height) * 0.12f;
        patches_[i]->sprite = vorra::engine::Sprite::Create(
            "drop-mark", piece.size(), vorra::engine::SpriteShape::RoundedRectangle, radius);
        patch.SetActive(true);
    }
}

void DropMarks::Clear() {
    Mark({});
}

DropMarks& BuildDropMarks(vorra::engine::Engine& engine, vorra::engine::Transform& parent,
                          const std::string& name) {
    return engine.CreateObject(name, &parent).AddComponent<DropMarks>();
}

}  // namespace vorra::table
