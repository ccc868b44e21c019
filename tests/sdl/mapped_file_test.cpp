/*
 * Writes real files into a temporary folder and checks that a mapping keeps reading the file it
 * opened after another is renamed over the path, and that moved-from or unusable mappings are
 * empty.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "platform/engine/fonts/mapped_file.h"

namespace {

using vorra::engine::fonts::MappedFile;

TEST(MappedFile, HoldsTheFileAsItWasWhenMapped) {
    const auto folder =
        std::filesystem::temp_directory_path() /
        ("vorra-mapped-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "face.ttf").string();
    // The unnamed stream closes at the end of the statement, so all 17 bytes are written out
    // before the mapping opens the file.
    std::ofstream(path, std::ios::binary) << "glyphs and tables";

    MappedFile mapped(path);
    ASSERT_EQ(mapped.size(), 17u);
    // A package update writes a new file and moves it over the old one.
    std::ofstream((folder / "new.ttf").string(), std::ios::binary) << "another font";
    // A lookup by path would now find the 12 bytes of the new file.
    std::filesystem::rename(folder / "new.ttf", path);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(mapped.data()), mapped.size()),
              "glyphs and tables");
    // Given back and mapped again, it still reads the file it opened.
    mapped.Unmap();
    EXPECT_EQ(mapped.data(), nullptr);
    ASSERT_TRUE(mapped.Map());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(mapped.data()), mapped.size()),
              "glyphs and tables");

    MappedFile moved = std::move(mapped);
    // The source gives up its file along with its bytes, so it can't map again.
    EXPECT_TRUE(mapped.empty());
    EXPECT_FALSE(mapped.Map());
    EXPECT_EQ(moved.size(), 17u);

    std::ofstream((folder / "empty.ttf").string(), std::ios::binary);
    for (const std::string& unusable :
         {(folder / "empty.ttf").string(), (folder / "missing.ttf").string(), folder.string()}) {
        SCOPED_TRACE(unusable);
        EXPECT_TRUE(MappedFile(unusable).empty());
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
