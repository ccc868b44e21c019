/*
 * Draws quads and texts on a hidden window, once per driver, and judges them by the pixels read
 * back and by the counters of the text cache and the fonts. A Frame runs one whole capture, and
 * the tests then probe single pixels or count lit and half-lit ones. Where pixels are counted, the
 * drawing is white on black, so the red channel alone tells how far a pixel is covered. The cache
 * and memory tests depend on the order of their frames: each step starts from the textures and
 * open font sizes the last one left.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "platform/engine/fonts/ttf_fonts.h"
#include "platform/engine/fonts/ttf_library.h"
#include "platform/engine/sdl/sdl_renderer.h"
#include "platform/engine/text_layout.h"
#include "tests/sdl/offscreen.h"

namespace {

using namespace vorra::engine;

constexpr int WIDTH = 320;
constexpr int HEIGHT = 200;

// One frame drawn on a driver and read back; pixels are addressed with y up, like the items.
class Frame {
  public:
    // Capture is switched on before the frame begins and the pixels are read only after it has
    // ended. A failed read fails the test but doesn't stop it.
    Frame(SdlRenderer& renderer, const std::function<void(SdlRenderer&)>& draw) {
        renderer.SetCapture(true);
        renderer.BeginFrame(Color::black());
        draw(renderer);
        renderer.EndFrame();
        EXPECT_TRUE(renderer.ReadPixels(image_));
    }
    const uint8_t* At(int x, int y) const {
        // Image rows run from the top down, so y = 0 is row 199 of a 200 pixel high image. Nothing
        // checks the range: x and y must lie inside the image.
        const int row = image_.height - 1 - y;
        return &image_.rgba[(static_cast<size_t>(row) * static_cast<size_t>(image_.width) +
                             static_cast<size_t>(x)) *
                            4];
    }
    // Pixels whose red channel is neither background nor full.
    int CountPartial() const {
        int count = 0;
        for (int y = 0; y < image_.height; ++y) {
            for (int x = 0; x < image_.width; ++x) {
                const int red = At(x, y)[0];
                count += red > 24 && red < 232 ? 1 : 0;
            }
        }
        return count;
    }
    // With the default threshold a white edge pixel counts once it is a little more than half
    // covered, so the count comes close to the shape's area.
    int CountLit(int threshold = 128) const {
        int count = 0;
        for (int y = 0; y < image_.height; ++y) {
            for (int x = 0; x < image_.width; ++x) {
                count += At(x, y)[0] > threshold ? 1 : 0;
            }
        }
        return count;
    }
    // The largest x of a lit pixel, or -1.
    int RightmostLit() const {
        int right = -1;
        for (int y = 0; y < image_.height; ++y) {
            for (int x = 0; x < image_.width; ++x) {
                // The limit is lower than in CountLit so that the faint last column of a glyph
                // still counts.
                if (At(x, y)[0] > 64) {
                    right = std::max(right, x);
                }
            }
        }
        return right;
    }

    const std::vector<uint8_t>& pixels() const { return image_.rgba; }

  private:
    Image image_;
};

// A shape of `size` pixels centred on `centre`, turned by `degrees`.
ScreenQuad Turned(Vector2 centre, Vector2 size, float degrees, SpriteShape shape,
                  float radius = 0) {
    // u and v are half the width and half the height along the turned axes. At 0 degrees the
    // corners come out bottom left, top left, top right, bottom right, the same order as the quads
    // written out by hand below.
    const float a = degrees * std::numbers::pi_v<float> / 180;
    const Vector2 u{std::cos(a) * size.x / 2, std::sin(a) * size.x / 2};
    const Vector2 v{-std::sin(a) * size.y / 2, std::cos(a) * size.y / 2};
    ScreenQuad quad;
    quad.corners = {centre - u - v, centre - u + v, centre + u + v, centre + u - v};
    quad.color = Color::white();
    quad.shape = shape;
    quad.cornerRadius = radius;
    return quad;
}

class SdlRendererTest : public ::testing::TestWithParam<const char*> {
  protected:
    SdlRendererTest()
        : backend(vorra::engine::testing::OffscreenBackend(GetParam(), WIDTH, HEIGHT)),
          renderer(backend->sdlRenderer()) {}
    std::unique_ptr<SdlBackend> backend;
    // Borrowed from the backend, which has to be declared first because members are initialised in
    // order of declaration.
    SdlRenderer& renderer;
};

TEST_P(SdlRendererTest, TurnedShapesHaveSmoothEdgesAndStraightOnesStayCrisp) {
    struct Case {
        const char* name;
        ScreenQuad quad;
        float perimeter;
    };
    // The perimeters are rough lengths in pixels; for the rectangle 2 * (120 + 80) = 400, which
    // allows between 240 and 1000 partly covered pixels.
    const Case cases[] = {
        {"rectangle at 30 degrees", Turned({160, 100}, {120, 80}, 30, SpriteShape::Rectangle), 400},
        {"card at 17 degrees", Turned({160, 100}, {80, 120}, 17, SpriteShape::RoundedRectangle, 12),
         370},
        {"ellipse", Turned({160, 100}, {150, 90}, 0, SpriteShape::Ellipse), 380},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Frame frame(renderer, [&](SdlRenderer& r) { r.DrawQuad(c.quad); });
        EXPECT_EQ(frame.At(160, 100)[0], 255);
        EXPECT_EQ(frame.At(2, 2)[0], 0);
        // Stair steps would leave no pixel half covered; a smooth edge leaves about one per
        // pixel of its length.
        EXPECT_GT(frame.CountPartial(), static_cast<int>(c.perimeter * 0.6f));
        // The upper bound catches an edge that is blurred over several pixels.
        EXPECT_LT(frame.CountPartial(), static_cast<int>(c.perimeter * 2.5f));
    }
    ScreenQuad straight;
    straight.corners = {Vector2(40, 40), Vector2(40, 140), Vector2(240, 140), Vector2(240, 40)};
    const Frame frame(renderer, [&](SdlRenderer& r) { r.DrawQuad(straight); });
    // Half a pixel of softening along a perimeter of 2 * (200 + 100) = 600 can shift the count by
    // about 300.
    EXPECT_NEAR(frame.CountLit(), 200 * 100, 300);
    // The GPU samples pixel centres, so a rectangle on whole pixels has no soft edge at all;
    // SDL's software rasteriser places vertices on half pixels and softens it by half a pixel.
    if (renderer.driverName() != "software") {
        EXPECT_EQ(frame.CountPartial(), 0);
        EXPECT_EQ(frame.CountLit(), 200 * 100);
    }
}

TEST_P(SdlRendererTest, OutlineGradientAndClipLandWhereTheySay) {
    ScreenQuad outlined;
    outlined.corners = {Vector2(20, 20), Vector2(20, 120), Vector2(120, 120), Vector2(120, 20)};
    outlined.shape = SpriteShape::RoundedRectangle;
    outlined.cornerRadius = 10;
    outlined.color = Color(1, 0, 0);
    outlined.outlineColor = Color(0, 0, 1);
    outlined.outlineWidth = 6;
    ScreenQuad gradient;
    gradient.corners = {Vector2(200, 20), Vector2(200, 180), Vector2(240, 180), Vector2(240, 20)};
    gradient.color = Color(0, 1, 0);
    gradient.gradientBottom = Color(0, 0, 0);
    ScreenQuad clipped;
    clipped.corners = {Vector2(260, 20), Vector2(260, 180), Vector2(310, 180), Vector2(310, 20)};
    clipped.color = Color::white();
    // The clip spans x from 250 to 285 and so cuts through the quad, which runs from 260 to 310: x
    // = 270 is drawn, x = 300 is not.
    clipped.clip = {Rect(250, 0, 35, 200), true};
    const Frame frame(renderer, [&](SdlRenderer& r) {
        r.DrawQuad(outlined);
        r.DrawQuad(gradient);
        r.DrawQuad(clipped);
    });
    const auto red = [&](int x, int y) { return frame.At(x, y)[0]; };
    const auto green = [&](int x, int y) { return frame.At(x, y)[1]; };
    const auto blue = [&](int x, int y) { return frame.At(x, y)[2]; };
    EXPECT_EQ(red(70, 70), 255);
    EXPECT_EQ(blue(70, 70), 0);
    // The ring lies inside the edge: pixels 1 to 5 from it are outline, none outside.
    EXPECT_EQ(blue(23, 70), 255);
    EXPECT_EQ(red(23, 70), 0);
    EXPECT_EQ(blue(70, 117), 255);
    EXPECT_EQ(blue(17, 70), 0);
    // Eight pixels in from the left edge at 20 is past the outline's width of 6, so the fill shows
    // again.
    EXPECT_EQ(red(28, 70), 255);
    // Rounded corner: the square's very corner stays background.
    EXPECT_EQ(blue(21, 21) + red(21, 21), 0);
    // The gradient runs from its top colour down to its bottom one.
    EXPECT_GT(green(220, 178), 240);
    // y = 100 is halfway between 20 and 180, hence half of full green.
    EXPECT_NEAR(green(220, 100), 128, 12);
    EXPECT_LT(green(220, 22), 15);
    // Only the part inside the clip is drawn.
    EXPECT_EQ(red(270, 100), 255);
    EXPECT_EQ(red(300, 100), 0);
}

TEST_P(SdlRendererTest, TextDrawsInsideItsLayoutAndBoldIsHeavier) {
    ScreenText text;
    text.text = "Жёлтый Ø";
    text.pixelHeight = 28;
    text.anchor = {20, 100};
    text.alignment = TextAlignment::Left;
    text.color = Color::white();
    const TextLayout layout = renderer.MeasureText(text);
    const Frame regular(renderer, [&](SdlRenderer& r) { r.DrawText(text); });
    EXPECT_GT(regular.CountLit(), 100);
    // The text starts at x = 20 and runs right, so its last lit column must match the measured
    // width: at most one pixel beyond it, and at most four short of it for the blank space beside
    // the last glyph.
    EXPECT_LE(regular.RightmostLit(), 20 + static_cast<int>(std::ceil(layout.width)) + 1);
    EXPECT_GE(regular.RightmostLit(), 20 + static_cast<int>(layout.width) - 4);
    text.bold = true;
    const Frame bold(renderer, [&](SdlRenderer& r) { r.DrawText(text); });
    // Bold has to light over a fifth more pixels, so drawing the regular face twice would fail.
    EXPECT_GT(bold.CountLit(), regular.CountLit() * 6 / 5);
}

TEST_P(SdlRendererTest, TextTexturesStayWithinTheirBytesAndGrowingTextReusesThem) {
    constexpr size_t capacity = 96 * 1024;
    renderer.SetTextCacheCapacity(capacity);
    ScreenText text;
    text.pixelHeight = 24;
    text.anchor = {160, 100};
    std::string value;
    for (int frame = 0; frame < 40; ++frame) {
        renderer.BeginFrame(Color::black());
        for (int i = 0; i < 10; ++i) {
            // Each number occurs once, from 0 to 399, so no text can reuse an earlier texture and
            // the cache has to evict to stay within its capacity.
            value = "Runde " + std::to_string(frame * 10 + i);
            text.text = value;
            renderer.DrawText(text);
        }
        renderer.EndFrame();
        ASSERT_LE(renderer.textCacheStats().bytes, capacity) << frame;
    }
    EXPECT_GT(renderer.textCacheStats().evicted, 0u);

    // Back to the default capacity, so that evictions under the small one don't add to the
    // renderings counted next.
    renderer.SetTextCacheCapacity(SdlRenderer::DEFAULT_TEXT_CACHE_BYTES);
    const uint64_t before = renderer.textCacheStats().rendered;
    text.text = "12";
    for (int frame = 0; frame <= 120; ++frame) {
        renderer.BeginFrame(Color::black());
        // Grows evenly from 40 at frame 0 through 60 at frame 60 to 80 at frame 120, which makes
        // 121 different sizes for at most 10 renderings.
        text.pixelHeight = 40 + 40 * static_cast<float>(frame) / 120;
        renderer.DrawText(text);
        renderer.EndFrame();
    }
    // From 40 to 80 pixels: one octave of the ladder, not one texture per frame.
    EXPECT_LE(renderer.textCacheStats().rendered - before, 10u);
}

TEST_P(SdlRendererTest, ReleasingFrameMemoryChangesNothingTheNextFramesDraw) {
    auto fonts = vorra::engine::fonts::DefaultFonts();
    // Shared by the frames that are compared byte for byte. It draws four lines, the second and
    // fourth in bold, each turned 5 degrees further than the one before, so four textures are
    // needed.
    const auto draw = [](SdlRenderer& r) {
        r.DrawQuad(Turned({100, 100}, {120, 60}, 12, SpriteShape::RoundedRectangle, 10));
        ScreenText text;
        text.pixelHeight = 22;
        text.color = Color::white();
        for (int i = 0; i < 4; ++i) {
            const std::string value = "Phase " + std::to_string(i + 1);
            text.text = value;
            text.bold = i % 2 == 1;
            text.anchor = {160, 40 + 40 * static_cast<float>(i)};
            text.rotationDegrees = static_cast<float>(i) * 5;
            r.DrawText(text);
            r.DrawQuad(Turned({240, text.anchor.y}, {30, 20}, 0, SpriteShape::Ellipse));
        }
    };
    const Frame before(renderer, draw);
    // Without an open size here, the zero expected after the release would prove nothing.
    ASSERT_GT(fonts->openSizes(), 0u);

    renderer.ReleaseFrameMemory();
    EXPECT_EQ(fonts->openSizes(), 0u);
    // Comes after the frame memory, whose release has just closed the open sizes.
    renderer.ReleaseFontLibrary();
    EXPECT_FALSE(vorra::engine::fonts::TtfLoaded());  // nothing holds the font library
    const Frame again(renderer, draw);
    EXPECT_TRUE(again.pixels() == before.pixels());

    // Texts rendered anew open their sizes again and look the same.
    renderer.ReleaseFrameMemory();
    // Dropping the textures as well forces the next frame to render its texts from the fonts; the
    // frame before could draw from the textures that were kept.
    renderer.ForgetTextures();
    const Frame rerendered(renderer, draw);
    EXPECT_GT(fonts->openSizes(), 0u);
    EXPECT_TRUE(vorra::engine::fonts::TtfLoaded());
    EXPECT_TRUE(rerendered.pixels() == before.pixels());

    // Only the lines the last frame drew keep their textures.
    const uint64_t rendered = renderer.textCacheStats().rendered;
    // This line matches the first one of the shared drawing in text, size and face, so it reuses
    // that texture and the count stays at four.
    const Frame other(renderer, [](SdlRenderer& r) {
        ScreenText text;
        text.text = "Phase 1";
        text.pixelHeight = 22;
        text.anchor = {160, 40};
        r.DrawText(text);
    });
    ASSERT_EQ(renderer.textCacheStats().textures, 4u);
    renderer.ReleaseFrameMemory();
    EXPECT_EQ(renderer.textCacheStats().textures, 1u);
    const Frame afterOther(renderer, draw);
    EXPECT_TRUE(afterOther.pixels() == before.pixels());
    // Only the three lines whose textures were released are rendered again. The count was taken
    // before the single-line frame, so this also shows that frame rendered nothing.
    EXPECT_EQ(renderer.textCacheStats().rendered - rendered, 3u);

    // Without a frame presented since, there is nothing to give back.
    renderer.ReleaseFrameMemory();
    // Opens one size directly, without a frame. The release after it must leave that size open,
    // while the one before it, which followed a frame, had closed all the others; hence exactly
    // one.
    ASSERT_NE(fonts->Font(FontFace::Regular, 30), nullptr);
    renderer.ReleaseFrameMemory();
    EXPECT_EQ(fonts->openSizes(), 1u);
}

// Each value reaches the fixture through GetParam() and becomes the video driver of that run's
// window.
INSTANTIATE_TEST_SUITE_P(Drivers, SdlRendererTest, ::testing::Values("offscreen", "dummy"));

}  // namespace
