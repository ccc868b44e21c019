#pragma once

namespace vorra::engine {
class Transform;
class UIBuilder;
}  // namespace vorra::engine

namespace vorra::services::ads {

// The game's mark above a fullscreen ad's title: a small fan of value cards in the four colours,
// white faces with a coloured centre and the colour's own sign, as they lie on the table; a video's
// ends with the joker it gives, in the dark style of the table's jokers.
// It is "Emblem", a child of `parent` sized for a row or column.
void BuildAdEmblem(vorra::engine::UIBuilder& ui, vorra::engine::Transform& parent, bool joker);

}  // namespace vorra::services::ads
