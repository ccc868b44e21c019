#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/fonts/ttf_fonts.h"
#include "platform/engine/headless/recording_renderer.h"
#include "platform/engine/sdl/sdl_renderer.h"
#include "tests/sdl/offscreen.h"

namespace {

using namespace vorra::engine;

struct ParityCase {
    const char* name;
    const char* text;
    float pixelHeight;
    float wrapWidth;
    float boxHeight;
    TextOverflow overflow;
    bool bold;
    size_t minLines;  // so that the case wraps, fits or cuts for real
};

TEST(TextParityTest, TheHeadlessRecorderSetsTextsAsTheWindowDoes) {
    auto backend = vorra::engine::testing::OffscreenBackend("dummy");
    SdlRenderer& window = backend->sdlRenderer();
    RecordingRenderer recorder(fonts::DefaultFonts());
    ASSERT_TRUE(fonts::DefaultFonts()->HasFile(FontFace::Regular));
    ASSERT_TRUE(fonts::DefaultFonts()->HasFile(FontFace::Bold));

    const ParityCase cases[] = {
        {"German wraps", "Überspringen: der nächste Spieler setzt aus", 20, 180, 0,
         TextOverflow::Wrap, false, 2},
        {"French wraps in bold", "Phase réussie ! Vous posez vos cartes", 22, 200, 0,
         TextOverflow::Wrap, true, 2},
        {"Russian breaks a long word", "Переподготовительный", 30, 120, 0, TextOverflow::Wrap,
         false, 2},
        {"the skip sign", "Ø Ø Ø Ø Ø Ø Ø Ø Ø Ø Ø Ø", 24, 100, 0, TextOverflow::Wrap, false, 2},
        {"fit shrinks a title", "Neues Spiel starten", 40, 160, 40, TextOverflow::Fit, true, 1},
        {"fit shrinks a paragraph", "Вы уверены, что хотите выйти из игры в главное меню?", 24, 200,
         60, TextOverflow::Fit, false, 2},
        {"ellipsis cuts a button label", "Récompense : regarder une vidéo", 20, 150, 20,
         TextOverflow::Ellipsis, false, 1},
        {"ellipsis cuts two lines", "Der Computer legt seine Phase aus und wirft eine Karte ab", 18,
         160, 40, TextOverflow::Ellipsis, true, 2},
    };
    for (const ParityCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenText text;
        text.text = c.text;
        text.pixelHeight = c.pixelHeight;
        text.wrapWidth = c.wrapWidth;
        text.boxHeight = c.boxHeight;
        text.overflow = c.overflow;
        text.bold = c.bold;
        const TextLayout drawn = window.MeasureText(text);
        const TextLayout recorded = recorder.MeasureText(text);
        EXPECT_EQ(recorded.lines, drawn.lines);
        EXPECT_FLOAT_EQ(recorded.pixelHeight, drawn.pixelHeight);
        EXPECT_FLOAT_EQ(recorded.width, drawn.width);
        EXPECT_EQ(recorded.truncated, drawn.truncated);
        EXPECT_GE(drawn.lines.size(), c.minLines);
        if (c.overflow != TextOverflow::Wrap) {
            EXPECT_TRUE(drawn.fits);
            EXPECT_LE(drawn.width, c.wrapWidth);
            EXPECT_LE(drawn.height, c.boxHeight + 0.01f);
        }
        EXPECT_EQ(drawn.truncated, c.overflow == TextOverflow::Ellipsis);
        if (c.overflow == TextOverflow::Fit) {
            EXPECT_LT(drawn.pixelHeight, c.pixelHeight);
        }
    }
}

TEST(TextParityTest, BoldIsWiderThanRegularWithTheRealFaces) {
    fonts::TtfFonts& fonts = *fonts::DefaultFonts();
    const int regular = fonts.Width(FontFace::Regular, 24, "Phase 10");
    EXPECT_GT(fonts.Width(FontFace::Bold, 24, "Phase 10"), regular);
    // Not the approximation's figure.
    ApproximateFontMetrics approximate;
    EXPECT_NE(regular, approximate.Width(FontFace::Regular, 24, "Phase 10"));
}

TEST(TextParityTest, MissingFontFilesFallBackToTheApproximation) {
    auto regularOnly = std::make_shared<fonts::TtfFonts>(
        fonts::FontFiles{fonts::FontFiles{}.regular, "/nonexistent/vorra-bold.ttf"});
    EXPECT_FALSE(regularOnly->HasFile(FontFace::Bold));
    EXPECT_EQ(regularOnly->Width(FontFace::Bold, 20, "Karte"),
              regularOnly->Width(FontFace::Regular, 20, "Karte"));

    auto none = std::make_shared<fonts::TtfFonts>(
        fonts::FontFiles{"/nonexistent/vorra.ttf", "/nonexistent/vorra-bold.ttf"});
    EXPECT_FALSE(none->HasFile(FontFace::Regular));
    EXPECT_EQ(none->Font(FontFace::Regular, 20), nullptr);
    ApproximateFontMetrics approximate;
    EXPECT_EQ(none->Width(FontFace::Regular, 20, "Karte"),
              approximate.Width(FontFace::Regular, 20, "Karte"));
    RecordingRenderer recorder(none);
    ScreenText text;
    text.text = "eine ziemlich lange Zeile";
    text.pixelHeight = 20;
    text.wrapWidth = 120;
    EXPECT_GE(recorder.MeasureText(text).lines.size(), 2u);
}

}  // namespace
