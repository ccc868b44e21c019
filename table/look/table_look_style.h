#pragma once

// The table's colours and the world depths of its layers, which the builders (table_look.h)
// and the look's behaviours share.

#include "platform/engine/math/color.h"

namespace vorra::table {

// The table's colours: the felt, the seat plates, the gold accent of the player on turn.
struct TableLookStyle {
    vorra::engine::Color feltCentre = vorra::engine::Color::Rgb(26, 102, 62);
    vorra::engine::Color feltEdge = vorra::engine::Color::Rgb(9, 48, 30);
    vorra::engine::Color plate = vorra::engine::Color::Rgb(14, 24, 22, 150);
    vorra::engine::Color plateOutline = vorra::engine::Color::Rgb(255, 255, 255, 22);
    vorra::engine::Color accent = vorra::engine::Color::Rgb(232, 184, 74);
    vorra::engine::Color text = vorra::engine::Color::Rgb(242, 240, 232);
    vorra::engine::Color mutedText = vorra::engine::Color::Rgb(190, 204, 196);
    vorra::engine::Color slot = vorra::engine::Color::Rgb(0, 0, 0, 46);
};

// World depths of the table's layers (a smaller z is nearer): the decorations lie behind the
// cards (which use z from CARD_Z_NEAREST to 0), the overlays in front of them.
inline constexpr float FELT_Z = 90;
inline constexpr float PLATE_Z = 80;
inline constexpr float SLOT_Z = 70;
inline constexpr float HIGHLIGHT_Z = 60;
inline constexpr float LABEL_Z = 50;
inline constexpr float CARD_Z_NEAREST = -20;
inline constexpr float CONFIRM_Z = -30;
inline constexpr float TUTORIAL_Z = -50;

}  // namespace vorra::table
