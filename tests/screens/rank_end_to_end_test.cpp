// The world rank end to end: the built game, headless, asks the built reference service on a
// free loopback port and shows the rank it answers; the address given once is kept for the next
// start. Also the services option's checks on the command line.
#include <gtest/gtest.h>
#include <poll.h>

#include <array>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/run_vorra.h"
#include "tests/support/missing_prerequisite.h"
#include "tests/support/services_process.h"

namespace {

namespace fs = std::filesystem;
using vorra::testing::Outcome;
using vorra::testing::RunVorra;

// A folder of this test's own, removed at the end.
class TemporaryFolder {
  public:
    TemporaryFolder() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = fs::temp_directory_path() /
                ("vorra-rank-" + std::to_string(::getpid()) + "-" + test->name());
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TemporaryFolder() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(RankEndToEnd, TheStatisticsScreenShowsTheRankTheReferenceServiceAnswers) {
#ifndef VORRA_SERVICES_EXECUTABLE
    VORRA_MISSING_PREREQUISITE("vorra-services is not built");
#else
    TemporaryFolder folder;
    vorra::test::ServicesProcess services(
        VORRA_SERVICES_EXECUTABLE,
        {"--listen", "127.0.0.1:0", "--db", (folder.path() / "ranks.db").string()},
        (folder.path() / "services.log").string());
    const std::optional<std::string> address = services.WaitUntilListening();
    ASSERT_TRUE(address) << ReadAll(folder.path() / "services.log");
    ASSERT_EQ(address->rfind("http://127.0.0.1:", 0), 0u) << *address;

    // The virtual clock runs far ahead of the network: ten minutes of game time give the
    // request a good fraction of a real second on a busy machine.
    const std::string script =
        "expect-scene PlayerStatistics\n"
        "wait 600\n"
        "expect-text WorldRankValue 1\n";
    const std::string data = (folder.path() / "data").string();
    const Outcome first = RunVorra({"--headless", "--data-dir", data, "--services", *address,
                                    "--scene", "PlayerStatistics", "--script", "-"},
                                   script);
    EXPECT_EQ(first.exitCode, 0) << first.err << ReadAll(folder.path() / "services.log");

    // The address given once is kept: the next start asks the same service by itself.
    const Outcome second = RunVorra(
        {"--headless", "--data-dir", data, "--scene", "PlayerStatistics", "--script", "-"}, script);
    EXPECT_EQ(second.exitCode, 0) << second.err << ReadAll(folder.path() / "services.log");
    EXPECT_NE(ReadAll(fs::path(data) / "preferences.json").find(*address), std::string::npos);
#endif
}

TEST(RankEndToEnd, TheServicesOptionTakesOnlyHttpAndHttpsAddresses) {
    TemporaryFolder folder;
    const std::string data = (folder.path() / "data").string();
    for (const std::string url :
         {"ftp://127.0.0.1:8787", "127.0.0.1:8787", "http://", "http:///x", "file:///etc/passwd",
          "http://127.0.0.1:8787/?q=1", "http://exämple.test"}) {
        SCOPED_TRACE(url);
        const Outcome run =
            RunVorra({"--headless", "--data-dir", data, "--services", url, "--frames", "1"});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("services address"), std::string::npos) << run.err;
    }
    // Nothing was started, so nothing was kept.
    EXPECT_FALSE(fs::exists(fs::path(data) / "preferences.json"));

    const Outcome run = RunVorra({"--headless", "--data-dir", data, "--services",
                                  "https://games.example/vorra/", "--frames", "1"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(ReadAll(fs::path(data) / "preferences.json").find("https://games.example/vorra"),
              std::string::npos);
}

}  // namespace
