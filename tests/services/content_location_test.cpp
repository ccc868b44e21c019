#include "tools/vorra-services/content_location.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/prefs/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using vorra::services::detail::ContentFolderFor;

// An installed binary finds the content installed beside it; one in the build tree (where none
// is installed) the source tree's.
TEST(ContentLocation, TheInstalledContentComesFirstThenTheSourceTrees) {
    enum class Found { Installed, Source };
    struct Case {
        const char* what;
        bool installed;
        bool source;
        bool executableKnown;
        Found found;
    };
    const Case cases[] = {
        {"both", true, true, true, Found::Installed},
        {"installed only", true, false, true, Found::Installed},
        {"source only", false, true, true, Found::Source},
        {"neither", false, false, true, Found::Installed},
        {"no executable", true, true, false, Found::Source},
    };
    const fs::path fromBindir = "../share/vorra/content";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const vorra::test::TempFolder root;
        const fs::path executable = root.Path() / "prefix" / "bin" / "vorra-services";
        const fs::path installed = root.Path() / "prefix" / "share" / "vorra" / "content";
        const fs::path source = root.Path() / "source" / "content";
        if (c.installed) {
            fs::create_directories(installed);
        }
        if (c.source) {
            fs::create_directories(source);
        }
        const fs::path found =
            ContentFolderFor(c.executableKnown ? executable : fs::path(), fromBindir, source);
        EXPECT_EQ(found, c.found == Found::Installed ? installed : source);
    }
}

}  // namespace
