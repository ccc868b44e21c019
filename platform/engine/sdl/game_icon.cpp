/*
 * Paints the game's icon in software and hands it to SDL for the window. Drawing first places the
 * cards, working out each one's rotation and rasterising its digit at the resolution of the sample
 * grid, then averages a block of point samples for each pixel. A sample finds its colour in design
 * units, where y grows downwards: felt first, then the cards in list order. Colours stay
 * premultiplied while they are summed and become straight RGBA only when the pixel is written.
 */
#include "platform/engine/sdl/game_icon.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/engine/fonts/ttf_fonts.h"
#include "platform/engine/fonts/ttf_library.h"

namespace vorra::engine {
namespace {

// The picture is laid out in the units of app/vorra.svg: a square of 128.
constexpr float DESIGN_SIZE = 128.0f;
// Samples per pixel side; their average smooths the edges.
constexpr int SAMPLES = 4;
// In design units. At 64 pixels there are 256 samples across 128 units, 2 per unit, so SetDigit
// asks for the font at size 40.
constexpr float DIGIT_SIZE = 20.0f;

struct Point {
    float x;
    float y;
};

// Premultiplied colour.
struct Paint {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;
};

Paint Opaque(uint32_t rgb) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f,
            static_cast<float>((rgb >> 8) & 0xff) / 255.0f, static_cast<float>(rgb & 0xff) / 255.0f,
            1.0f};
}

void Over(Paint& below, const Paint& above) {
    const float keep = 1.0f - above.a;
    below = {above.r + below.r * keep, above.g + below.g * keep, above.b + below.b * keep,
             above.a + below.a * keep};
}

Paint Mix(const Paint& from, const Paint& to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
            from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
}

struct Box {
    float left;
    float top;
    float right;
    float bottom;
    float radius;

    // The box grown (or, for a negative amount, shrunk) on every side, its corners with it.
    Box Grown(float amount) const {
        return {left - amount, top - amount, right + amount, bottom + amount, radius + amount};
    }
    // Measures how far the point lies beyond the inner rectangle that joins the corner centres and
    // compares that with the radius. For FELT this rectangle reaches 60 - 22 = 38 from the centre:
    // the corner (4, 4) gives dx = dy = 22, and 968 exceeds 484, so it is outside, while the edge
    // point (4, 64) gives exactly 484 and is inside.
    bool Contains(Point p) const {
        const float dx =
            std::max(std::abs(p.x - (left + right) / 2) - ((right - left) / 2 - radius), 0.0f);
        const float dy =
            std::max(std::abs(p.y - (top + bottom) / 2) - ((bottom - top) / 2 - radius), 0.0f);
        return dx * dx + dy * dy <= radius * radius;
    }
};

// The felt: a rounded square lit a little above its middle.
constexpr Box FELT{4, 4, 124, 124, 22};
constexpr Point FELT_LIGHT{64, 58};
constexpr float FELT_REACH = 72;
constexpr uint32_t FELT_INNER = 0x1f7a4d;
constexpr uint32_t FELT_OUTER = 0x0e3c26;

// The cards turn about a point below the felt's middle; in a card's own units the face is
// FACE with an outline OUTLINE wide, the coloured field FIELD, the digit's baseline at
// DIGIT_BASELINE. The middle card stands LIFT higher than the other two.
constexpr Point FAN_CENTRE{64, 104};
constexpr Box FACE{-19, -78, 19, -22, 5};
constexpr Box FIELD{-14, -73, 14, -27, 3};
constexpr float OUTLINE = 1.5f;
constexpr float DIGIT_BASELINE = -43;
constexpr uint32_t FACE_COLOUR = 0xf4eede;
constexpr uint32_t OUTLINE_COLOUR = 0x0b2a1b;

struct Card {
    float degrees;
    float lift;
    uint32_t field;
    const char* digit;
};
// From back to front, since PaintAt lets a later card cover an earlier one. Positive degrees lean
// a card to the right.
constexpr Card CARDS[] = {
    {-24, 0, 0x2f6fc0, "3"},
    {0, 4, 0xe0b43c, "4"},
    {24, 0, 0xc23b32, "5"},
};

// A digit's coverage, white on nothing, set at the sample grid's resolution.
struct Glyph {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> alpha;
    Point origin{};  // its top left corner in the card's units
};

// Returns an empty glyph when the bold file is absent or the digit cannot be rendered; Coverage
// reads that as no ink, so the card is still drawn. samplesPerUnit must be the value later given
// to Coverage.
Glyph SetDigit(fonts::TtfFonts& fonts, const char* digit, float samplesPerUnit, float baseline) {
    Glyph glyph;
    if (!fonts.HasFile(FontFace::Bold)) {
        return glyph;
    }
    TTF_Font* font = fonts.Font(
        FontFace::Bold, std::max(1, static_cast<int>(std::lround(DIGIT_SIZE * samplesPerUnit))));
    SDL_Surface* drawn = font != nullptr ? fonts.library()->TTF_RenderUTF8_Blended(
                                               font, digit, SDL_Color{255, 255, 255, 255})
                                         : nullptr;
    // RGBA32 fixes the order of the bytes in memory on every platform, so the alpha is always byte
    // 3 of a pixel.
    SDL_Surface* surface =
        drawn != nullptr ? SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    SDL_FreeSurface(drawn);
    if (surface == nullptr) {
        return glyph;
    }
    glyph.width = surface->w;
    glyph.height = surface->h;
    glyph.alpha.resize(static_cast<size_t>(glyph.width) * glyph.height);
    const auto* pixels = static_cast<const uint8_t*>(surface->pixels);
    for (int y = 0; y < glyph.height; ++y) {
        for (int x = 0; x < glyph.width; ++x) {
            glyph.alpha[static_cast<size_t>(y) * glyph.width + x] =
                pixels[static_cast<size_t>(y) * surface->pitch + x * 4 + 3];
        }
    }
    // Centred on the card's middle line, as wide as its advance, standing on the baseline.
    glyph.origin = {
        -static_cast<float>(glyph.width) / 2 / samplesPerUnit,
        baseline - static_cast<float>(fonts.library()->TTF_FontAscent(font)) / samplesPerUnit};
    SDL_FreeSurface(surface);
    return glyph;
}

float Coverage(const Glyph& glyph, Point p, float samplesPerUnit) {
    // Rounds down, not towards zero: a point 0.3 samples left of the glyph must give -1 and miss,
    // where a plain cast would give column 0.
    const int x = static_cast<int>(std::floor((p.x - glyph.origin.x) * samplesPerUnit));
    const int y = static_cast<int>(std::floor((p.y - glyph.origin.y) * samplesPerUnit));
    if (x < 0 || y < 0 || x >= glyph.width || y >= glyph.height) {
        return 0.0f;
    }
    return static_cast<float>(glyph.alpha[static_cast<size_t>(y) * glyph.width + x]) / 255.0f;
}

struct PlacedCard {
    float cos;
    float sin;
    Box face;
    Box field;
    Paint fieldPaint;
    Glyph digit;

    // The point in the card's own units.
    Point Local(Point p) const {
        // Turns the offset from the pivot back by the card's angle, so that the boxes can be
        // tested upright. For the card at 24 degrees, the point (84.3, 58.3) has the offset (20.3,
        // -45.7) and comes out near (0, -50), on the card's middle line.
        const float dx = p.x - FAN_CENTRE.x;
        const float dy = p.y - FAN_CENTRE.y;
        return {dx * cos + dy * sin, -dx * sin + dy * cos};
    }
};

// The lift is applied before the turn, so a card rises along its own axis. For the middle card
// FACE goes from -78..-22 to -82..-26, and the digit's baseline has to move by the same amount.
Box Lifted(Box box, float lift) {
    box.top -= lift;
    box.bottom -= lift;
    return box;
}

Paint PaintAt(Point p, const std::vector<PlacedCard>& cards, float samplesPerUnit) {
    Paint paint;
    if (FELT.Contains(p)) {
        const float t =
            std::min(std::hypot(p.x - FELT_LIGHT.x, p.y - FELT_LIGHT.y) / FELT_REACH, 1.0f);
        paint = Mix(Opaque(FELT_INNER), Opaque(FELT_OUTER), t);
    }
    for (const PlacedCard& card : cards) {
        const Point local = card.Local(p);
        // The outline straddles the edge of the face, 0.75 units on each side; a point between the
        // two resized boxes gets the outline's colour.
        if (!card.face.Grown(OUTLINE / 2).Contains(local)) {
            continue;
        }
        paint = card.face.Grown(-OUTLINE / 2).Contains(local) ? Opaque(FACE_COLOUR)
                                                              : Opaque(OUTLINE_COLOUR);
        if (card.field.Contains(local)) {
            paint = card.fieldPaint;
        }
        const float white = Coverage(card.digit, local, samplesPerUnit);
        Over(paint, Paint{white, white, white, white});
    }
    return paint;
}

uint8_t Byte(float value) {
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

Image DrawGameIcon(int size, fonts::TtfFonts& fonts) {
    const float unitsPerSample = DESIGN_SIZE / static_cast<float>(size * SAMPLES);
    const float samplesPerUnit = 1.0f / unitsPerSample;
    std::vector<PlacedCard> cards;
    for (const Card& card : CARDS) {
        const float radians = card.degrees * std::numbers::pi_v<float> / 180.0f;
        cards.push_back({std::cos(radians), std::sin(radians), Lifted(FACE, card.lift),
                         Lifted(FIELD, card.lift), Opaque(card.field),
                         SetDigit(fonts, card.digit, samplesPerUnit, DIGIT_BASELINE - card.lift)});
    }

    Image image;
    image.width = size;
    image.height = size;
    image.rgba.resize(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            Paint sum;
            for (int sy = 0; sy < SAMPLES; ++sy) {
                for (int sx = 0; sx < SAMPLES; ++sx) {
                    // The half puts each sample in the middle of its cell. At size 64 a cell is
                    // 0.5 units, so the first pixel's samples lie at 0.25, 0.75, 1.25 and 1.75.
                    const Point p{(static_cast<float>(x * SAMPLES + sx) + 0.5f) * unitsPerSample,
                                  (static_cast<float>(y * SAMPLES + sy) + 0.5f) * unitsPerSample};
                    const Paint sample = PaintAt(p, cards, samplesPerUnit);
                    sum = {sum.r + sample.r, sum.g + sample.g, sum.b + sample.b, sum.a + sample.a};
                }
            }
            uint8_t* pixel = &image.rgba[(static_cast<size_t>(y) * size + x) * 4];
            const float alpha = sum.a / (SAMPLES * SAMPLES);
            // Dividing by the summed alpha undoes the premultiplication. When 8 of 16 samples hit
            // the felt, the colour is the mean of those 8 and only the alpha drops, to 128.
            // Without any paint the division is skipped and the colour stays zero.
            if (alpha > 0.0f) {
                pixel[0] = Byte(sum.r / sum.a);
                pixel[1] = Byte(sum.g / sum.a);
                pixel[2] = Byte(sum.b / sum.a);
            }
            pixel[3] = Byte(alpha);
        }
    }
    return image;
}

void SetGameIcon(SDL_Window& window, fonts::TtfFonts& fonts) {
    Image icon = DrawGameIcon(GAME_ICON_SIZE, fonts);
    // The surface borrows the pixels of icon instead of owning them, so it has to be freed before
    // icon goes out of scope.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        icon.rgba.data(), icon.width, icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        vorra::Log::Warning(std::string("cannot make the window's icon: ") + SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(&window, surface);  // the window keeps a copy
    SDL_FreeSurface(surface);
}

}  // namespace vorra::engine
