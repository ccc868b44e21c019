#pragma once

#include <string_view>

#include "model/card.h"
#include "model/card_colors.h"
#include "platform/engine/math/color.h"

namespace vorra::table {

// How a card reads at a glance: the colours of its face, centre panel and texts, and the mark
// of its colour. Number cards have a white face, their colour on the centre panel and in the
// corners, and a mark of their own per colour (so that colour-blind players tell them apart);
// jokers and skip cards have a dark face with a light frame and gold values, unmistakable among
// the number cards.
struct CardStyle {
    engine::Color face;
    engine::Color faceOutline;
    engine::Color panel;
    engine::Color panelBottom;  // the panel's gradient
    engine::Color panelOutline;
    engine::Color centerValue;
    engine::Color cornerValue;
    engine::Color mark;
    std::string_view markGlyph;
    // The values' size and their shift down, both as factors of their usual size: the
    // asterisk of a joker is a small glyph that sits high.
    float valueSize = 1;
    float valueDrop = 0;
    bool special = false;  // joker or skip card
};

// The mark of a colour number: red ●, yellow ▲, green ■, blue ◆; none for the others.
std::string_view ColorMark(int32_t color);
engine::Color ToColor(Marlix::CardColors::Rgba rgba);
CardStyle StyleOf(const Marlix::Card& card, const Marlix::CardColors& colors);

}  // namespace vorra::table
