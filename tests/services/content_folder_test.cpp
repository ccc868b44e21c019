#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <stdio.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/prefs/temp_folder.h"
#include "tools/vorra-services/content_folder.h"

namespace {

namespace fs = std::filesystem;
using vorra::services::ContentFolder;
using vorra::services::ContentLookup;
using vorra::services::ContentOutcome;

// A folder inside the content folder is swapped, again and again, with a link that leads out of
// it, while a document that passes through it is read. A check made before the open would now
// and then let the read through to the outside; the open itself must refuse it every time.
TEST(ContentFolder, AFolderSwappedForALinkOutsideNeverLeadsOut) {
    const vorra::test::TempFolder root;
    const fs::path outside = root.Path() / "outside";
    const fs::path notices = root.Path() / "notices";
    fs::create_directories(outside);
    fs::create_directories(notices / "sub");
    std::ofstream(outside / "n.json") << R"({"secret":true})";
    std::ofstream(notices / "sub" / "n.json") << R"({"inside":true})";
    fs::create_symlink("sub/n.json", notices / "alias.json");
    fs::create_symlink("../outside", notices / "swap");

    std::atomic<bool> swapping{true};
    std::thread swapper([&] {
        const std::string sub = (notices / "sub").string();
        const std::string swap = (notices / "swap").string();
        while (swapping) {
            renameat2(AT_FDCWD, sub.c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE);
        }
    });
    const ContentFolder folder(notices, 1024);
    int inside = 0;
    int outsideReads = 0;
    for (int i = 0; i < 20000; ++i) {
        const ContentLookup lookup = folder.Read("alias.json");
        if (lookup.content.find("secret") != std::string::npos) {
            ++outsideReads;
        } else if (lookup.outcome == ContentOutcome::Found) {
            ++inside;
        }
    }
    swapping = false;
    swapper.join();
    EXPECT_EQ(outsideReads, 0);
    EXPECT_GT(inside, 0);  // the link inside was followed whenever it stayed inside
}

}  // namespace
