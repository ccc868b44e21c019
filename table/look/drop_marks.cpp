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

// Light enough that the cards and the plate stay readable through it.
constexpr float MARK_ALPHA = 0.22f;

}  // namespace

void DropMarks::Mark(const std::vector<vorra::engine::Rect>& areas) {
    const TableLookStyle style;
    while (patches_.size() < areas.size()) {
        vorra::engine::GameObject& patch =
            engine().CreateObject("Mark" + std::to_string(patches_.size()), &transform());
        vorra::engine::SpriteRenderer& renderer =
            patch.AddComponent<vorra::engine::SpriteRenderer>();
        renderer.sprite = vorra::engine::Sprite::Create(
            "drop-mark", {1, 1}, vorra::engine::SpriteShape::RoundedRectangle, 0.2f);
        renderer.color = look::WithAlpha(style.accent, MARK_ALPHA);
        patches_.push_back(&renderer);
    }
    for (size_t i = 0; i < patches_.size(); i++) {
        vorra::engine::GameObject& patch = patches_[i]->gameObject();
        if (i >= areas.size()) {
            patch.SetActive(false);
            continue;
        }
        const vorra::engine::Rect& area = areas[i];
        patch.transform().SetPosition({area.center().x, area.center().y, HIGHLIGHT_Z - 1});
        patches_[i]->sprite = vorra::engine::Sprite::Create(
            "drop-mark", area.size(), vorra::engine::SpriteShape::RoundedRectangle,
            std::min(area.width, area.height) * 0.12f);
        patch.SetActive(true);
    }
    marked_ = areas;
}

void DropMarks::Clear() {
    Mark({});
}

DropMarks& BuildDropMarks(vorra::engine::Engine& engine, vorra::engine::Transform& parent) {
    return engine.CreateObject("DropMarks", &parent).AddComponent<DropMarks>();
}

}  // namespace vorra::table
