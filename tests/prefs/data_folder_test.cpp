/*
 * Checks how the data folder is chosen and when that choice becomes fixed. The first tests pass
 * the candidates in directly or change the environment and current folder, with guards that put
 * both back. The chosen folder is state of the whole process, so a test that sets it must clear it
 * again. Tests that fix it for good, or expect preparation to fail, run in a child process and
 * report through the exit code.
 */
#include "platform/engine/prefs/data_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>

#include "platform/core/log.h"
#include "platform/engine/prefs/preferences_store.h"
#include "tests/prefs/temp_folder.h"

namespace {

using vorra::PreferencesStore;

// Sets environment variables for one test and restores them after it.
class EnvironmentGuard {
  public:
    ~EnvironmentGuard() {
        for (const auto& [name, value] : saved_) {
            // A saved entry without a value means the variable did not exist, so it is removed
            // again; setting it to some text would leave the environment different from before.
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }
    void Set(const std::string& name, const char* value) {
        // Only the first change of a name records the old value. A test that sets HOME three times
        // in a loop still gets the original HOME back, not the second setting.
        if (saved_.count(name) == 0) {
            const char* old = std::getenv(name.c_str());
            // The value is copied at once, because the pointer from getenv may stop being valid
            // when setenv or unsetenv changes the variable.
            saved_[name] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value != nullptr) {
            setenv(name.c_str(), value, 1);
        } else {
            unsetenv(name.c_str());
        }
    }

  private:
    std::map<std::string, std::optional<std::string>> saved_;
};

// Works in another folder for one test.
class CurrentFolderGuard {
  public:
    explicit CurrentFolderGuard(const std::filesystem::path& folder)
        : saved_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~CurrentFolderGuard() {
        // The overload with an error code is used because an exception leaving a destructor would
        // end the process.
        std::error_code ignored;
        std::filesystem::current_path(saved_, ignored);
    }
    CurrentFolderGuard(const CurrentFolderGuard&) = delete;
    CurrentFolderGuard& operator=(const CurrentFolderGuard&) = delete;

  private:
    std::filesystem::path saved_;
};

TEST(DataFolder, FallsBackFromXdgToHomeToTheAccountAndNeverToTheCurrentFolder) {
    struct Case {
        const char* name;
        const char* xdg;
        const char* home;
        std::optional<std::filesystem::path> account;
        std::optional<std::filesystem::path> expected;  // none: no folder at all
    };
    const Case cases[] = {
        {"XDG_DATA_HOME first", "/srv/data", "/home/ana", "/home/acct", "/srv/data/vorra"},
        {"a relative XDG_DATA_HOME is ignored", "relative/data", "/home/ana", "/home/acct",
         "/home/ana/.local/share/vorra"},
        {"an empty XDG_DATA_HOME is ignored", "", "/home/ana", "/home/acct",
         "/home/ana/.local/share/vorra"},
        {"no HOME", nullptr, nullptr, "/home/acct", "/home/acct/.local/share/vorra"},
        {"an empty HOME", nullptr, "", "/home/acct", "/home/acct/.local/share/vorra"},
        {"a relative HOME", nullptr, "ana", "/home/acct", "/home/acct/.local/share/vorra"},
        {"no home anywhere", nullptr, nullptr, std::nullopt, std::nullopt},
        {"a relative account home", nullptr, ".", std::filesystem::path("acct"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counts the calls of the account lookup, so the test sees not just the resulting folder
        // but also whether the lookup was made at all.
        int asked = 0;
        const auto account = [&] {
            asked++;
            return c.account;
        };
        if (c.expected) {
            EXPECT_EQ(vorra::detail::DefaultDataFolder(c.xdg, c.home, account), *c.expected);
            // The account database is asked only when HOME does not answer.
            EXPECT_EQ(asked, c.home != nullptr && c.home[0] == '/' ? 0 : 1);
        } else {
            EXPECT_THROW(vorra::detail::DefaultDataFolder(c.xdg, c.home, account),
                         vorra::DataFolderError);
        }
    }
}

TEST(DataFolder, WithoutHomeTheAccountsHomeIsUsed) {
    // The expected path is built from this same lookup, so the test needs an account with an
    // absolute home and is skipped otherwise.
    const std::optional<std::filesystem::path> account = vorra::detail::AccountHome();
    if (!account || !account->is_absolute()) {
        GTEST_SKIP() << "this account has no home folder";
    }
    vorra::test::TempFolder folder;
    // Declared after the temporary folder and therefore destroyed before it: the process has left
    // the folder by the time the folder object goes away.
    const CurrentFolderGuard inside(folder.Path());
    EnvironmentGuard environment;
    environment.Set("XDG_DATA_HOME", nullptr);
    // The cast gives all three entries the type const char*. A bare nullptr has its own type, and
    // the braced list could then not be deduced.
    for (const char* home : {static_cast<const char*>(nullptr), "", "relative"}) {
        SCOPED_TRACE(home == nullptr ? "unset" : home);
        environment.Set("HOME", home);
        EXPECT_EQ(vorra::DataFolder(), *account / ".local/share/vorra");
        EXPECT_EQ(PreferencesStore::DefaultFile(),
                  *account / ".local/share/vorra/preferences.json");
    }
}

TEST(DataFolder, TheOverrideWinsAndARelativeOneIsTakenFromTheCurrentFolder) {
    EnvironmentGuard environment;
    environment.Set("XDG_DATA_HOME", "/srv/data");
    EXPECT_EQ(vorra::DataFolder(), std::filesystem::path("/srv/data/vorra"));

    // The override is taken as the folder itself: no "vorra" is added, unlike below XDG_DATA_HOME,
    // and the trailing slash is dropped.
    EXPECT_TRUE(vorra::SetDataFolder("/tmp/chosen/"));
    EXPECT_EQ(vorra::DataFolder(), std::filesystem::path("/tmp/chosen"));
    EXPECT_EQ(PreferencesStore::DefaultFile(),
              std::filesystem::path("/tmp/chosen/preferences.json"));

    vorra::test::TempFolder folder;
    {
        const CurrentFolderGuard inside(folder.Path());
        EXPECT_TRUE(vorra::SetDataFolder("saves/../data"));
    }
    // The guard has already restored the old current folder, so this holds only if the relative
    // path was made absolute when it was set. "saves/.." cancels out, although no "saves" folder
    // was made here.
    EXPECT_EQ(vorra::DataFolder(), folder.Path() / "data");

    // Drops the override, so XDG_DATA_HOME decides again. It also keeps the choice from reaching
    // later tests in this process.
    EXPECT_TRUE(vorra::SetDataFolder(""));
    EXPECT_EQ(vorra::DataFolder(), std::filesystem::path("/srv/data/vorra"));
}

// Fixing the folder lasts for the rest of the process, so these run in a child process.
TEST(DataFolderDeathTest, TheSharedStoreUsesTheFolderSetBeforeItAndTheFolderThenStays) {
    vorra::test::TempFolder folder;
    const auto chosen = folder.Path() / "chosen";
    const auto other = folder.Path() / "other";
    // The child leaves through std::exit, which does not destroy local objects, so its copy of the
    // temporary folder object removes nothing. The parent can then read what the child wrote.
    EXPECT_EXIT(
        {
            vorra::SetDataFolder(chosen);
            const bool prepared =
                vorra::PrepareDataFolder() == chosen && std::filesystem::is_directory(chosen);
            PreferencesStore& store = PreferencesStore::Shared();
            store.SetInt("players", 3);
            store.Flush();
            vorra::LogCapture log;
            const bool moved = vorra::SetDataFolder(other);
            const bool refusalLogged =
                !log.Lines().empty() && log.Lines()[0].level == vorra::LogLevel::Error &&
                log.Lines()[0].text.find("already in use") != std::string::npos;
            const bool stayed = vorra::DataFolder() == chosen &&
                                store.File() == chosen / "preferences.json" &&
                                &PreferencesStore::Shared() == &store;
            store.SetInt("players", 4);  // written at exit by the store's destructor
            std::exit(prepared && !moved && refusalLogged && stayed ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // The child flushed 3 and then merely set 4, so finding 4 shows that the last change was
    // written during exit.
    EXPECT_EQ(PreferencesStore::ReadFile(chosen / "preferences.json").at("players").intValue, 4);
    EXPECT_FALSE(std::filesystem::exists(other));
}

TEST(DataFolderDeathTest, PreparingAFolderThatCannotBeCreatedThrows) {
    vorra::test::TempFolder folder;
    // A regular file takes the place of the parent folder, so no folder can be created below it.
    std::ofstream(folder.Path() / "blocker") << "a file";
    EXPECT_EXIT(
        {
            vorra::SetDataFolder(folder.Path() / "blocker" / "vorra");
            try {
                vorra::PrepareDataFolder();
            } catch (const vorra::DataFolderError& error) {
                // Exit code 1 means the error had another message, and 2, further down, means
                // nothing was thrown; just 0 passes.
                std::exit(
                    std::string(error.what()).starts_with("cannot create the data folder") ? 0 : 1);
            }
            std::exit(2);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
