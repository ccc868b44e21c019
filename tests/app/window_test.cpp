#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/sdl/png_image.h"
#include "tests/app/run_vorra.h"

namespace {

namespace fs = std::filesystem;
using vorra::engine::Image;
using vorra::testing::Outcome;
using vorra::testing::RunVorra;

// How many pixels in the box (x, y from the top left) are light: text on the dark table.
int LightPixels(const Image& image, int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(image.width) +
                              static_cast<size_t>(x)) *
                             4;
            if (image.rgba[i] > 180 && image.rgba[i + 1] > 180 && image.rgba[i + 2] > 150) {
                ++count;
            }
        }
    }
    return count;
}

// The main menu's title and button labels are where they belong, and the felt beside them is
// empty.
void ExpectMainMenu(const std::string& shot) {
    Image image;
    ASSERT_TRUE(vorra::engine::ReadPng(shot, image));
    ASSERT_EQ(image.width, 1280);
    ASSERT_EQ(image.height, 720);

    struct Region {
        const char* what;
        int x0, y0, x1, y1;
        bool hasText;
    };
    const std::vector<Region> regions = {
        {"title", 500, 40, 780, 120, true},
        {"button labels", 450, 220, 830, 580, true},
        {"empty felt left of the buttons", 20, 160, 400, 600, false},
        {"empty felt right of the buttons", 880, 160, 1260, 600, false},
    };
    for (const Region& r : regions) {
        SCOPED_TRACE(r.what);
        const int light = LightPixels(image, r.x0, r.y0, r.x1, r.y1);
        if (r.hasText) {
            EXPECT_GT(light, 200);
        } else {
            EXPECT_EQ(light, 0);
        }
    }
}

class WindowTest : public ::testing::Test {
  protected:
    WindowTest()
        : folder_(fs::temp_directory_path() /
                  ("vorra-window-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        fs::create_directories(folder_);
    }
    ~WindowTest() override { fs::remove_all(folder_); }

    void SetUp() override { ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run"; }

    // The privacy notice of the first start has been answered, so the menu shows on its own.
    void AcceptPrivacyNotice() const {
        std::ofstream(folder_ / "preferences.json")
            << R"({"float": {}, "int": {"kiv.user_consent": 1}, "text": {}})";
    }

    fs::path folder_;
};

// Enough frames for the curtain to have uncovered the first screen.
TEST_F(WindowTest, ScreenshotShowsTheMainMenu) {
    AcceptPrivacyNotice();
    const std::string shot = (folder_ / "menu.png").string();
    const Outcome outcome = RunVorra(
        {"--data-dir", folder_.string(), "--lang", "en", "--screenshot", shot, "--frames", "40"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    ExpectMainMenu(shot);
    EXPECT_TRUE(fs::exists(folder_ / "vorra.log"));
}

TEST_F(WindowTest, AScriptTakesAScreenshot) {
    AcceptPrivacyNotice();
    const std::string shot = (folder_ / "scripted menu.png").string();
    const Outcome outcome =
        RunVorra({"--data-dir", folder_.string(), "--lang", "en", "--script", "-"},
                 "expect-scene main-menu\n"
                 "expect-text Title Vorra\n"
                 "wait 0.5\n"
                 "screenshot " +
                     shot +
                     "\n"
                     "print Title\n");
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "Vorra\n");
    ExpectMainMenu(shot);
}

}  // namespace

namespace {

TEST_F(WindowTest, TheWindowTakesTheAskedSize) {
    const std::string shot = (folder_ / "portrait.png").string();
    const Outcome outcome = RunVorra({"--data-dir", folder_.string(), "--size", "720x1280",
                                      "--screenshot", shot, "--frames", "40"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    Image image;
    ASSERT_TRUE(vorra::engine::ReadPng(shot, image));
    EXPECT_EQ(image.width, 720);
    EXPECT_EQ(image.height, 1280);
    // The title is still drawn, in the upper part of the portrait window.
    EXPECT_GT(LightPixels(image, 0, 0, 720, 640), 200);
}

}  // namespace
