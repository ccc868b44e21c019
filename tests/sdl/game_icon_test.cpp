#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <set>

#include "platform/engine/fonts/ttf_fonts.h"
#include "platform/engine/sdl/game_icon.h"

namespace {

using vorra::engine::DrawGameIcon;
using vorra::engine::GAME_ICON_SIZE;
using vorra::engine::Image;

struct Rgba {
    int r;
    int g;
    int b;
    int a;
};

Rgba PixelAt(const Image& image, int x, int y) {
    const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// The pixel under a point given in the picture's units (a square of 128), on a card turned by
// `degrees` about the fan's centre below the middle.
Rgba OnCard(const Image& image, float degrees, float x, float y) {
    const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
    const float scale = static_cast<float>(image.width) / 128.0f;
    const float px = 64 + x * std::cos(radians) - y * std::sin(radians);
    const float py = 104 + x * std::sin(radians) + y * std::cos(radians);
    return PixelAt(image, static_cast<int>(px * scale), static_cast<int>(py * scale));
}

int WhitePixels(const Image& image) {
    int white = 0;
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        // The card faces are cream (blue 222), so only the digits pass.
        white += image.rgba[i] > 240 && image.rgba[i + 1] > 240 && image.rgba[i + 2] > 240;
    }
    return white;
}

TEST(GameIcon, ShowsTheFannedCardsOnTheFelt) {
    vorra::engine::fonts::TtfFonts fonts;
    const Image icon = DrawGameIcon(GAME_ICON_SIZE, fonts);
    ASSERT_EQ(icon.width, GAME_ICON_SIZE);
    ASSERT_EQ(icon.height, GAME_ICON_SIZE);
    ASSERT_EQ(icon.rgba.size(), static_cast<size_t>(GAME_ICON_SIZE * GAME_ICON_SIZE * 4));

    struct Case {
        const char* where;
        Rgba pixel;
        Rgba expected;
    };
    const int last = GAME_ICON_SIZE - 1;
    const Case cases[] = {
        {"top left corner, outside the rounded felt", PixelAt(icon, 0, 0), {0, 0, 0, 0}},
        {"bottom right corner", PixelAt(icon, last, last), {0, 0, 0, 0}},
        // The felt darkens outwards from #1f7a4d towards #0e3c26.
        {"felt at the bottom", PixelAt(icon, last / 2, last - 5), {0x11, 0x47, 0x2d, 255}},
        {"felt at the left", PixelAt(icon, 4, last / 2), {0x12, 0x4a, 0x2f, 255}},
        {"blue field of the left card", OnCard(icon, -24, 0, -68), {0x2f, 0x6f, 0xc0, 255}},
        {"yellow field of the middle card", OnCard(icon, 0, 0, -72), {0xe0, 0xb4, 0x3c, 255}},
        {"red field of the right card", OnCard(icon, 24, 0, -68), {0xc2, 0x3b, 0x32, 255}},
        {"cream face of the middle card", OnCard(icon, 0, -16.5f, -50), {0xf4, 0xee, 0xde, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(c.pixel.a, c.expected.a);
        if (c.expected.a > 0) {
            EXPECT_NEAR(c.pixel.r, c.expected.r, 12);
            EXPECT_NEAR(c.pixel.g, c.expected.g, 12);
            EXPECT_NEAR(c.pixel.b, c.expected.b, 12);
        }
    }

    // Not one colour: the felt, the faces, the fields and the smoothed edges between them.
    std::set<uint32_t> colours;
    for (size_t i = 0; i < icon.rgba.size(); i += 4) {
        colours.insert(static_cast<uint32_t>(icon.rgba[i]) << 24 | icon.rgba[i + 1] << 16 |
                       icon.rgba[i + 2] << 8 | icon.rgba[i + 3]);
    }
    EXPECT_GT(colours.size(), 100u);
}

TEST(GameIcon, TheCardsCarryTheirDigitsInTheBoldFace) {
    vorra::engine::fonts::TtfFonts fonts;
    ASSERT_TRUE(fonts.HasFile(vorra::engine::FontFace::Bold)) << "DejaVu Sans Bold is missing";
    EXPECT_GT(WhitePixels(DrawGameIcon(128, fonts)), 60);
    // Without the face the picture is the same but for the digits.
    vorra::engine::fonts::TtfFonts missing({"/no/such/regular.ttf", "/no/such/bold.ttf"});
    const Image bare = DrawGameIcon(128, missing);
    EXPECT_EQ(WhitePixels(bare), 0);
    EXPECT_EQ(PixelAt(bare, 64, 64).a, 255);
}

}  // namespace
