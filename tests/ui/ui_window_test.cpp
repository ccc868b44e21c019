#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render_pass.h"
#include "platform/engine/screen_bounds.h"
#include "platform/engine/sdl/sdl_backend.h"
#include "platform/engine/text.h"
#include "platform/engine/ui/ui_builder.h"
#include "tests/ui/showcase_scene.h"

namespace {

using namespace vorra::engine;

// The showcase drawn on SDL's offscreen driver and read back; pixels addressed with y up.
class ShowcaseFrame : public ::testing::Test {
  protected:
    ShowcaseFrame() {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        SdlOptions options;
        options.hidden = true;
        auto backend = std::make_unique<SdlBackend>(options);
        SdlBackend& window = *backend;
        engine = std::make_unique<Engine>(std::move(backend));
        vorra::engine::testing::BuildShowcase(*engine);
        window.SetCapture(true);
        engine->Run(3);
        EXPECT_TRUE(engine->backend().renderer().ReadPixels(image));
    }
    const uint8_t* At(float x, float y) const {
        const int column = std::clamp(static_cast<int>(x), 0, image.width - 1);
        const int row = std::clamp(image.height - 1 - static_cast<int>(y), 0, image.height - 1);
        return &image.rgba[(static_cast<size_t>(row) * static_cast<size_t>(image.width) +
                            static_cast<size_t>(column)) *
                           4];
    }
    Rect Bounds(const char* path) const {
        const GameObject* object = engine->Find(path);
        EXPECT_NE(object, nullptr) << path;
        const std::optional<Rect> bounds =
            object != nullptr ? ScreenBoundsOf(*object) : std::nullopt;
        EXPECT_TRUE(bounds.has_value()) << path;
        return bounds.value_or(Rect());
    }

    std::unique_ptr<Engine> engine;
    Image image;
};

TEST_F(ShowcaseFrame, TheScrolledTextStaysInsideItsViewport) {
    const Rect viewport = Bounds("UI/Rules/Column/Scroll area/Scroll/Viewport");
    const Rect well = Bounds("UI/Rules/Column/Scroll area/Well");
    ASSERT_GT(viewport.yMin() - well.yMin(), 6);
    // The band between the viewport's bottom edge and the well's: the text goes on below
    // the viewport, but nothing of it is drawn there.
    int bright = 0;
    for (float y = well.yMin() + 2; y < viewport.yMin() - 1; y += 1) {
        for (float x = viewport.xMin(); x < viewport.xMax(); x += 1) {
            bright += At(x, y)[0] > 90 ? 1 : 0;
        }
    }
    EXPECT_EQ(bright, 0);
    // Inside the viewport the text is drawn.
    int lit = 0;
    for (float x = viewport.xMin(); x < viewport.xMax(); x += 1) {
        for (float y = viewport.yMin(); y < viewport.yMax(); y += 4) {
            lit += At(x, y)[0] > 120 ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 100);
    // And the record of the frame cuts the text's box to the viewport too.
    bool recorded = false;
    for (const DrawnItem& item : engine->lastFrame().drawnItems()) {
        if (const auto* text = dynamic_cast<const Text*>(item.source);
            text != nullptr && text->gameObject().name() == "Story") {
            recorded = true;
            EXPECT_GE(item.screenRect.yMin(), viewport.yMin() - 0.01f);
            EXPECT_LE(item.screenRect.yMax(), viewport.yMax() + 0.01f);
        }
    }
    EXPECT_TRUE(recorded);
}

TEST_F(ShowcaseFrame, TheFocusedButtonWearsTheGoldRing) {
    const Rect play = Bounds("UI/Rules/Column/Buttons/Play");
    const Rect cancel = Bounds("UI/Rules/Column/Buttons/Cancel");
    const UIStyle style;
    // The ring lies 3 to 6 pixels outside the focused button, in the accent colour; the
    // other button has none.
    const uint8_t* ring = At(play.xMax() + 4.5f, play.center().y);
    const uint8_t* none = At(cancel.xMin() - 4.5f, cancel.center().y);
    const auto near = [](const uint8_t* pixel, Color color) {
        return std::abs(pixel[0] - color.r * 255) < 40 && std::abs(pixel[1] - color.g * 255) < 40 &&
               std::abs(pixel[2] - color.b * 255) < 40;
    };
    EXPECT_TRUE(near(ring, style.accent));
    EXPECT_FALSE(near(none, style.accent));
}

}  // namespace
