/*
 * Places a short message beside a point on the table, holds it, fades it and switches it off. Show
 * sizes the panel to the text, resets the age and activates the object; Update then counts real
 * time and deactivates it once hold and fade are over. While a message shows, the note may hold
 * one request for the high frame rate, which OnDisable gives back. BuildTableNote wires up panel,
 * label, view and text size, which must be set before the first Show.
 */
#include "table/look/table_note.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/font_metrics.h"
#include "platform/engine/game_object.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/engine/text.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/ui_builder.h"
#include "table/cards/frame_rate_manager.h"
#include "table/look/look_helpers.h"
#include "table/look/table_look_style.h"

namespace vorra::table {

namespace {

// In front of the cards, of a dragged or flying one too.
constexpr float NOTE_Z = -400;

}  // namespace

void TableNote::Show(const std::string& text, vorra::engine::Vector2 near) {
    if (panel == nullptr || label == nullptr || text.empty()) {
        return;
    }
    label->text = text;
    label->fontSize = fontSize;
    const float pad = fontSize * 0.7f;
    // Measured at a hundred times the size, so that rounding to whole points costs nothing.
    vorra::engine::ApproximateFontMetrics metrics;
    // The width is divided by 100 again to undo the enlarged measuring size.
    const float textWidth =
        static_cast<float>(metrics.Width(vorra::engine::FontFace::Regular,
                                         static_cast<int>(fontSize * 100), text)) /
        100;
    // The cap at 90% of the view also keeps the lower bound of the horizontal clamp below its
    // upper one, as std::clamp requires. Longer text is left to the label's Fit overflow.
    const float width = std::min(textWidth + 2 * pad, view.width * 0.9f);
    // At font size 20, pad is 14 and the height 28 + 14 = 42, so the centre starts 50.4 above the
    // point.
    const float height = fontSize * 1.4f + pad;
    // Above the point, so that the card or the finger there does not hide it.
    vorra::engine::Vector2 centre{near.x, near.y + height * 1.2f};
    centre.x = std::clamp(centre.x, view.xMin() + width / 2, view.xMax() - width / 2);
    centre.y = std::clamp(centre.y, view.yMin() + height / 2, view.yMax() - height / 2);
    transform().SetPosition({centre.x, centre.y, NOTE_Z});
    panel->sprite = vorra::engine::Sprite::Create(
        "table-note", {width, height}, vorra::engine::SpriteShape::RoundedRectangle, height * 0.3f);
    label->transform().SetRect({width - pad, height});
    age_ = 0;
    SetAlpha(1);
    gameObject().SetActive(true);
    // The flag limits the note to one request, so a message replacing another does not ask again
    // and a single release is enough.
    if (!highRate_ && FrameRateManager::instance != nullptr) {
        // The fade should run smoothly even on a table at rest.
        FrameRateManager::instance->RequestHighFrameRate();
        highRate_ = true;
    }
}

const std::string& TableNote::Showing() const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string none;
    return label != nullptr && gameObject().activeSelf() ? label->text : none;
}

void TableNote::Update() {
    age_ += vorra::engine::Time::unscaledDeltaTime();
    if (age_ >= SHOW_SECONDS + FADE_SECONDS) {
        gameObject().SetActive(false);
        return;
    }
    if (age_ > SHOW_SECONDS) {
        // At an age of 2.6 s, 0.2 of the 0.4 s fade has passed and alpha is 0.5.
        SetAlpha(1 - (age_ - SHOW_SECONDS) / FADE_SECONDS);
    }
}

void TableNote::OnDisable() {
    ReleaseHighRate();
}

void TableNote::SetAlpha(float alpha) {
    const vorra::engine::UIStyle ui;
    const TableLookStyle style;
    panel->color = look::WithAlpha(ui.panel, alpha);
    label->color = look::WithAlpha(style.text, alpha);
}

void TableNote::ReleaseHighRate() {
    if (highRate_ && FrameRateManager::instance != nullptr) {
        FrameRateManager::instance->RequestLowFrameRate();
    }
    // Cleared even without a manager, so that the next Show can ask afresh.
    highRate_ = false;
}

TableNote& BuildTableNote(vorra::engine::Engine& engine, vorra::engine::Transform& parent,
                          const vorra::engine::Rect& view) {
    vorra::engine::GameObject& root = engine.CreateObject("Note", &parent);
    vorra::engine::SpriteRenderer& panel = root.AddComponent<vorra::engine::SpriteRenderer>();
    // A placeholder, since Show makes a new sprite in the size of its text.
    panel.sprite = vorra::engine::Sprite::Create(
        "table-note", {1, 1}, vorra::engine::SpriteShape::RoundedRectangle, 0.3f);
    vorra::engine::GameObject& text = engine.CreateObject("Text", &root.transform());
    // A smaller z is nearer, so the text lies in front of its panel.
    text.transform().SetLocalPosition({0, 0, -1});
    vorra::engine::Text& label = text.AddComponent<vorra::engine::Text>();
    label.overflow = vorra::engine::TextOverflow::Fit;
    TableNote& note = root.AddComponent<TableNote>();
    note.panel = &panel;
    note.label = &label;
    note.view = view;
    note.fontSize = look::UnitOf(view.size()) * 22;
    root.SetActive(false);
    return note;
}

}  // namespace vorra::table
