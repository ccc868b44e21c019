#include "table/cards/card_look.h"

#include <algorithm>

namespace vorra::table {

namespace {

engine::Color Scaled(engine::Color c, float factor) {
    return {std::clamp(c.r * factor, 0.0f, 1.0f), std::clamp(c.g * factor, 0.0f, 1.0f),
            std::clamp(c.b * factor, 0.0f, 1.0f), c.a};
}

// Relative luminance, to keep text readable on a light panel (yellow).
float Luminance(engine::Color c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

}  // namespace

std::string_view ColorMark(int32_t color) {
    switch (color) {
        case 1:
            return "\u25CF";  // ●
        case 2:
            return "\u25B2";  // ▲
        case 3:
            return "\u25A0";  // ■
        case 4:
            return "\u25C6";  // ◆
        default:
            return "";
    }
}

engine::Color ToColor(Marlix::CardColors::Rgba rgba) {
    return engine::Color::Rgb(rgba.r, rgba.g, rgba.b, rgba.a);
}

CardStyle StyleOf(const Marlix::Card& card, const Marlix::CardColors& colors) {
    const engine::Color own = ToColor(colors.ColorOf(card.color));
    CardStyle style;
    if (!card.IsValueCard()) {
        // The dark fifth style: a slate face around the colour's (dark) panel, framed and
        // lettered in gold.
        const engine::Color gold = engine::Color::Rgb(242, 196, 84);
        style.special = true;
        style.face = engine::Color::Rgb(58, 62, 84);
        style.faceOutline = gold;
        style.panel = own;
        style.panelBottom = Scaled(own, 0.6f);
        style.panelOutline = gold;
        style.centerValue = gold;
        style.cornerValue = gold;
        style.mark = gold;
        style.markGlyph = "";
        if (card.IsWildCard()) {
            style.valueSize = 1.5f;
            style.valueDrop = 0.24f;
        }
        return style;
    }
    style.face = engine::Color::white();
    style.faceOutline = engine::Color::Rgb(178, 182, 192);
    style.panel = own;
    style.panelBottom = Scaled(own, 0.78f);
    style.panelOutline = engine::Color::clear();
    // A light panel (yellow) takes dark text; the others white.
    style.centerValue =
        Luminance(own) > 0.55f ? engine::Color::Rgb(40, 34, 20) : engine::Color::white();
    // The corners are on white: a colour that is too light there is darkened.
    style.cornerValue = Luminance(own) > 0.55f ? Scaled(own, 0.72f) : own;
    style.mark = style.cornerValue;
    style.markGlyph = ColorMark(card.color);
    return style;
}

}  // namespace vorra::table
