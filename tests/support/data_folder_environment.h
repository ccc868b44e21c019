#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "platform/engine/prefs/data_folder.h"
#include "platform/engine/prefs/preferences_store.h"

namespace vorra::test {

// Points the process's data folder (and so the shared preferences store) at a temporary
// folder of this test program for the whole run, and removes it at the end. Register it once
// per program: ::testing::AddGlobalTestEnvironment(new DataFolderEnvironment("name")).
class DataFolderEnvironment : public ::testing::Environment {
  public:
    explicit DataFolderEnvironment(std::string prefix) : prefix_(std::move(prefix)) {}

    void SetUp() override {
        folder_ =
            std::filesystem::temp_directory_path() / (prefix_ + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        vorra::SetDataFolder(folder_);
    }
    void TearDown() override {
        // The shared store writes on a thread of its own: nothing may be under way in the folder.
        vorra::PreferencesStore::Shared().Flush();
        std::filesystem::remove_all(folder_);
    }

  private:
    std::string prefix_;
    std::filesystem::path folder_;
};

}  // namespace vorra::test
