#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/math/geometry.h"
#include "platform/engine/math/vector.h"

namespace vorra::engine {
class Engine;
class SpriteRenderer;
class Text;
class Transform;
}  // namespace vorra::engine

namespace vorra::table {

// A short message on the table, near where the player acted: a dark rounded label in front of
// everything, shown for a few seconds and then faded out, after which it is inactive and costs
// nothing. A new message replaces the one showing.
class TableNote final : public vorra::engine::Component {
  public:
    // How long a message stays fully shown, and how long it takes to fade, in real seconds.
    static constexpr float SHOW_SECONDS = 2.4f;
    static constexpr float FADE_SECONDS = 0.4f;

    vorra::engine::SpriteRenderer* panel = nullptr;
    vorra::engine::Text* label = nullptr;
    // The table's view in world units, which the note stays inside, and its text size.
    vorra::engine::Rect view;
    float fontSize = 20;

    // Shows the text centred above `near` (moved inside the view where it would stick out).
    void Show(const std::string& text, vorra::engine::Vector2 near);
    // The text showing now, empty when none.
    const std::string& Showing() const;

    void Update() override;
    void OnDisable() override;

  private:
    void SetAlpha(float alpha);
    void ReleaseHighRate();

    float age_ = 0;
    bool highRate_ = false;
};

// The note, "Note" under `parent` (inactive until it shows a message).
TableNote& BuildTableNote(vorra::engine::Engine& engine, vorra::engine::Transform& parent,
                          const vorra::engine::Rect& view);

}  // namespace vorra::table
