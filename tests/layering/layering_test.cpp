/*
 * Tests the include checker at three scales with one set of rules from ProjectRules: short texts
 * against a made-up set of files, a small tree written to a temporary folder, and the project's
 * own sources. The first two prove that violations are found and permitted includes pass, which
 * gives the empty result expected of the last its meaning. The layer order comes in through
 * VORRA_LAYER_ORDER, so the expected refusals depend on that order as well as on the rules added
 * here.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/layering/include_rules.h"
#include "tests/prefs/temp_folder.h"

namespace {

using vorra::layering::IncludeRules;
using vorra::layering::Policy;
using vorra::layering::Violation;

// An empty list gives no items, and a comma at the very end adds none. Blanks around a comma stay
// part of the name and would keep it from matching a folder.
std::vector<std::string> Split(const std::string& list) {
    std::vector<std::string> items;
    std::istringstream in(list);
    for (std::string item; std::getline(in, item, ',');) {
        items.push_back(item);
    }
    return items;
}

// The layer order is the build's own (VORRA_LAYERS of the top CMakeLists.txt); the rules
// beyond the order are these.
IncludeRules ProjectRules() {
    Policy policy;
    policy.order = Split(VORRA_LAYER_ORDER);
    // These folders pass whether or not the order names them: for a folder outside the order
    // LayerOf gives an empty layer, which Refusal lets through, and CheckTree walks only the
    // folders of the order.
    policy.unrestricted = {"tools", "tests", "bench", "fuzz"};
    // The rules build, run and are tested without the engine, a window or a network.
    policy.onlyFrom["model"] = {"platform/core", "platform/dotnet", "model"};
    // The dependency runs one way: ai may use model, while the list of model does not name ai.
    policy.onlyFrom["ai"] = {"platform/core", "platform/dotnet", "model", "ai"};
    return IncludeRules(policy);
}

// Gives one "file:line: message" line per violation, to be shown when an expectation fails.
std::string Describe(const std::vector<Violation>& violations) {
    std::string text;
    for (const Violation& violation : violations) {
        text +=
            violation.file + ":" + std::to_string(violation.line) + ": " + violation.message + "\n";
    }
    return text;
}

// The checker itself, on small sources, so that it cannot pass the tree by seeing nothing.
TEST(Layering, TheCheckerNamesEachIncludeThatBreaksTheRules) {
    const IncludeRules rules = ProjectRules();
    // The file is just a name whose folder and layer count; it need not be in the tree below. The
    // reason is a part of the message, not the whole of it, and stays empty for cases that expect
    // no violation.
    struct Case {
        const char* file;
        const char* text;
        int line;  // of the violation; 0: none
        const char* reason = "";
    };
    const Case cases[] = {
        {"model/card.cpp", "#include \"table/card_view.h\"\n", 1, "model may include only"},
        {"model/card.cpp", "#include <string>\n\n#include \"ai/computer_turn.h\"\n", 3, "not ai"},
        // Below model in the order, yet not among what the rules may use.
        {"model/card.cpp", "#include \"lib/core/list_extensions.h\"\n", 1, "not lib"},
        {"model/card.cpp", "#include \"platform/engine/prefs/preferences_store.h\"\n", 1,
         "not platform/engine/prefs"},
        {"ai/computer_step.cpp", "#include \"model/game.h\"\n#include \"ai/computer_turn.h\"\n", 0},
        {"ai/computer_step.cpp", "#include \"app_state/application_state.h\"\n", 1,
         "ai may include only"},
        {"lib/core/x.cpp", "  #  include   \"app/start_screen.h\"  // why\n", 1,
         "lib may not include app, a layer above it"},
        {"app_state/x.cpp", "#include <model/game.h>\n#include <screens/menu.h>\n", 2,
         "app_state may not include screens"},
        {"model/x.cpp", "#include \"../app/start_screen.h\"\n", 1, "not app"},
        {"model/x.cpp", "#include \"card.h\"\n", 0},
        {"platform/dotnet/x.cpp", "#include \"platform/engine/object.h\"\n", 1,
         "platform/dotnet may not include platform/engine"},
        {"platform/engine/prefs/x.cpp", "#include \"platform/engine/clock.h\"\n", 1,
         "platform/engine/prefs may not include platform/engine"},
        {"platform/engine/engine.cpp", "#include \"platform/engine/prefs/data_folder.h\"\n", 0},
        {"platform/engine/sdl/sdl_backend.cpp", "#include \"platform/engine/engine.h\"\n", 0},
        {"platform/engine/sdl/sdl_backend.cpp", "#include \"lib/engine/dispatcher.h\"\n", 1,
         "platform/engine may not include lib"},
        // The screens' shell lies below the table, the screens themselves above it.
        {"table/table_scene.cpp", "#include \"screens/shell/scene_loader.h\"\n", 0},
        {"table/table_scene.cpp", "#include \"screens/menu.h\"\n", 1,
         "table may not include screens, a layer above it"},
        {"screens/menu.cpp", "#include \"table/card_view.h\"\n", 0},
        {"screens/shell/scene_loader.cpp", "#include \"table/card_view.h\"\n", 1,
         "screens/shell may not include table"},
        {"screens/shell/scene_loader.cpp", "#include \"screens/menu.h\"\n", 1,
         "screens/shell may not include screens"},
        {"screens/texts/i18n_text.cpp", "#include \"screens/shell/scene_loader.h\"\n", 1,
         "screens/texts may not include screens/shell"},
        {"tools/vorra-sim/main.cpp", "#include \"app/start_screen.h\"\n", 0},
        {"tests/ai/x.cpp", "#include \"screens/menu.h\"\n", 0},
        {"model/x.cpp",
         "// #include \"app/a.h\"\n/* #include \"app/b.h\"\n#include \"app/c.h\" */\n", 0},
        {"model/x.cpp", "const char* s = \"/*\";\n#include \"app/d.h\"\n", 2, "not app"},
    };
    // The files of the small tree the cases include; <string> and the like are not in it.
    const std::set<std::string> tree = {"table/card_view.h",
                                        "ai/computer_turn.h",
                                        "lib/core/list_extensions.h",
                                        "platform/engine/prefs/preferences_store.h",
                                        "model/game.h",
                                        "app_state/application_state.h",
                                        "app/start_screen.h",
                                        "model/card.h",
                                        "screens/menu.h",
                                        "screens/shell/scene_loader.h",
                                        "platform/engine/object.h",
                                        "platform/engine/clock.h",
                                        "platform/engine/prefs/data_folder.h",
                                        "platform/engine/engine.h",
                                        "lib/engine/dispatcher.h",
                                        "app/a.h",
                                        "app/b.h",
                                        "app/c.h",
                                        "app/d.h"};
    // Stands in for the disk. An include missing from the set is skipped without a violation, so a
    // new case that expects a refusal needs its target added to the set as well.
    const auto exists = [&tree](const std::string& path) { return tree.count(path) > 0; };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.text);
        const std::vector<Violation> found = rules.CheckSource(c.file, c.text, exists);
        if (c.line == 0) {
            EXPECT_TRUE(found.empty()) << Describe(found);
            continue;
        }
        // Must be an assertion, since the lines below read found[0]; a failure here ends the whole
        // test, not just this case.
        ASSERT_EQ(found.size(), 1u) << Describe(found);
        EXPECT_EQ(found[0].file, c.file);
        EXPECT_EQ(found[0].line, c.line);
        EXPECT_NE(found[0].message.find(c.reason), std::string::npos) << found[0].message;
    }
}

// The walk over a tree: nested layers are checked by their own rules, the unrestricted folders
// are left alone, and each violation names its file and line.
TEST(Layering, TheTreeWalkChecksEveryLayerFolderByItsOwnRules) {
    vorra::test::TempFolder root;
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before the walk reads it. Parent folders are made first because opening a file does not
    // create them.
    const auto write = [&root](const std::string& path, const std::string& text) {
        std::filesystem::create_directories((root.Path() / path).parent_path());
        std::ofstream(root.Path() / path) << text;
    };
    write("app/start_screen.h", "#pragma once\n");
    write("platform/engine/clock.h", "#pragma once\n");
    // The first of the two violations, on the third line of the text. The card.cpp below it
    // includes its neighbour by bare name, which resolves beside it and stays within model.
    write("model/card.h", "#pragma once\n\n#include \"app/start_screen.h\"\n");
    write("model/card.cpp", "#include \"card.h\"\n");
    // The same include is refused here and allowed in the sdl folder below: prefs is a layer of
    // its own under platform/engine, while sdl has no entry and counts as platform/engine.
    write("platform/engine/prefs/store.cpp", "#include \"platform/engine/clock.h\"\n");
    write("platform/engine/sdl/window.cpp", "#include \"platform/engine/clock.h\"\n");
    write("tools/vorra-sim/main.cpp", "#include \"app/start_screen.h\"\n");
    // Breaks the rules in its text but has no source extension, so it is neither read nor counted.
    write("model/notes.txt", "#include \"app/start_screen.h\"\n");

    size_t files = 0;
    const std::vector<Violation> found = ProjectRules().CheckTree(root.Path(), &files);
    ASSERT_EQ(found.size(), 2u) << Describe(found);
    // The order of the two is certain because the walk sorts its paths, and "model" comes before
    // "platform".
    EXPECT_EQ(found[0].file, "model/card.h");
    EXPECT_EQ(found[0].line, 3);
    EXPECT_EQ(found[1].file, "platform/engine/prefs/store.cpp");
    EXPECT_EQ(found[1].line, 1);
    // Two files in model, one in app and three below platform/engine. The store in prefs counts
    // once, although the walks of both platform/engine and platform/engine/prefs come across it.
    // The tools file and the text file are left out.
    EXPECT_EQ(files, 6u);
}

TEST(Layering, EveryFolderIncludesOnlyItsOwnAndLowerLayers) {
    const IncludeRules rules = ProjectRules();
    size_t files = 0;
    const std::vector<Violation> violations = rules.CheckTree(VORRA_SOURCE_DIR, &files);
    EXPECT_TRUE(violations.empty()) << Describe(violations);
    // A wrong root or an empty layer list would find nothing to object to.
    EXPECT_GT(files, 100u);
    // Checks that the order handed in by the build was split into usable names. Without its own
    // entry, the nested prefs path would fall back to platform/engine.
    EXPECT_EQ(rules.LayerOf("model/card.h"), "model");
    EXPECT_EQ(rules.LayerOf("platform/engine/prefs/preferences_store.h"), "platform/engine/prefs");
}

}  // namespace
