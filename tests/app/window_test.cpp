#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/sdl/png_image.h"

extern char** environ;

namespace {

using vorra::engine::Image;

int RunVorra(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{VORRA_EXECUTABLE};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> raw;
    for (std::string& arg : argv) {
        raw.push_back(arg.data());
    }
    raw.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, raw[0], nullptr, nullptr, raw.data(), environ) != 0) {
        return -1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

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

TEST(WindowTest, ScreenshotShowsTheStartScreen) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    const auto folder =
        std::filesystem::temp_directory_path() / ("vorra-window-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string shot = (folder / "start.png").string();
    ASSERT_EQ(RunVorra({"--data-dir", folder.string(), "--screenshot", shot, "--frames", "5"}), 0);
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
        {"title", 500, 50, 780, 150, true},
        {"Cyrillic line", 380, 500, 900, 560, true},
        {"version", 450, 660, 830, 700, true},
        {"empty table left of the title", 20, 50, 300, 150, false},
        {"empty table right of the card", 900, 200, 1260, 460, false},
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
    EXPECT_TRUE(std::filesystem::exists(folder / "vorra.log"));
    std::filesystem::remove_all(folder);
}

}  // namespace
