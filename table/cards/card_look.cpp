#include "table/cards/card_look.h"

#include <algorithm>
#include <cmath>

namespace vorra::table {

namespace {

engine::Color Scaled(engine::Color c, float factor) {
    return {std::clamp(c.r * factor, 0.0f, 1.0f), std::clamp(c.g * factor, 0.0f, 1.0f),
            std::clamp(c.b * factor, 0.0f, 1.0f), c.a};
}

// Text and marks keep at least the contrast that large text needs to read.
constexpr float READABLE = 3.2f;
const engine::Color INK = engine::Color::Rgb(34, 30, 24);

float Linear(float c) {
    return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
float Luminance(engine::Color c) {
    return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b);
}
float Contrast(engine::Color a, engine::Color b) {
    const float la = Luminance(a);
    const float lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}
// The preferred colour where it reads on the background, else the dark ink.
engine::Color ReadableOn(engine::Color background, engine::Color preferred) {
    return Contrast(preferred, background) >= READABLE ? preferred : INK;
}
// The colour itself, darkened until it reads on the background (a light colour on white).
engine::Color DarkenedOn(engine::Color background, engine::Color color) {
    for (int step = 0; step < 20 && Contrast(color, background) < READABLE; ++step) {
        color = Scaled(color, 0.92f);
    }
    return color;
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
        style.centerValue = ReadableOn(style.panel, gold);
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
    style.centerValue = ReadableOn(own, engine::Color::white());
    // The corners are on white: a colour that is too light there is darkened.
    style.cornerValue = DarkenedOn(style.face, own);
    style.mark = style.cornerValue;
    style.markGlyph = ColorMark(card.color);
    return style;
}

}  // namespace vorra::table
