#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/prefs/temp_folder.h"
#include "tests/support/services_process.h"
#include "tools/vorra-services/command_line.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

using vorra::services::EXIT_CANNOT_START;
using vorra::services::EXIT_USAGE;
using vorra::services::ParseListenAddress;
using vorra::services::RunServicesTool;

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Outcome {
    int code = -1;
    std::string out;
    std::string err;
};

Outcome RunInProcess(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "vorra-services");
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    std::ostringstream out;
    std::ostringstream err;
    Outcome outcome;
    outcome.code = RunServicesTool(static_cast<int>(argv.size()), argv.data(), out, err);
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
}

TEST(ListenAddress, TakesHostAndPortAndRefusesTheRest) {
    struct Case {
        const char* text;
        const char* host;  // nullptr: refused
        int port = 0;
    };
    const Case cases[] = {
        {"127.0.0.1:8787", "127.0.0.1", 8787},
        {"0.0.0.0:0", "0.0.0.0", 0},
        {"localhost:65535", "localhost", 65535},
        {"[::1]:80", "::1", 80},
        {"[::]:8787", "::", 8787},
        {"::1:80", nullptr},
        {"127.0.0.1", nullptr},
        {"127.0.0.1:", nullptr},
        {":8787", nullptr},
        {"[]:8787", nullptr},
        {"127.0.0.1:65536", nullptr},
        {"127.0.0.1:-1", nullptr},
        {"127.0.0.1:-0", nullptr},
        {"127.0.0.1:+80", nullptr},
        {"127.0.0.1:80x", nullptr},
        {"127.0.0.1: 80", nullptr},
        {"127.0.0.1:000080", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto address = ParseListenAddress(c.text);
        if (c.host == nullptr) {
            EXPECT_FALSE(address) << address->host << " " << address->port;
            continue;
        }
        ASSERT_TRUE(address);
        EXPECT_EQ(address->host, c.host);
        EXPECT_EQ(address->port, c.port);
    }
}

TEST(ServicesCommandLine, UsageErrorsExitWithTwoAndTheHelp) {
    const std::vector<std::vector<std::string>> cases = {
        {"--listen", "127.0.0.1"},
        {"--listen", "127.0.0.1:99999"},
        {"--listen"},
        {"--db"},
        {"--port", "80"},
        {"extra"},
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments.front());
        const Outcome outcome = RunInProcess(arguments);
        EXPECT_EQ(outcome.code, EXIT_USAGE);
        EXPECT_TRUE(outcome.out.empty());
        EXPECT_EQ(outcome.err.rfind("vorra-services: ", 0), 0U) << outcome.err;
        EXPECT_NE(outcome.err.find("--listen"), std::string::npos);
    }
    const Outcome help = RunInProcess({"--help"});
    EXPECT_EQ(help.code, 0);
    for (const char* option : {"--listen", "--db", "--notices", "--remote-config", "--ads",
                               "127.0.0.1:8787", "/remote-config.json", "/ads/UNIT.json"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    // The defaults of the content options show where they are looked for.
    EXPECT_NE(help.out.find((fs::path(VORRA_CONTENT_DIR) / "ads").string()), std::string::npos)
        << help.out;
}

TEST(ServicesCommandLine, AStoreOrAnAddressItCannotUseStopsTheStart) {
    const vorra::test::TempFolder folder;
    const Outcome noFolder =
        RunInProcess({"--listen", "127.0.0.1:0", "--db", (folder.Path() / "no" / "x.db").string()});
    EXPECT_EQ(noFolder.code, EXIT_CANNOT_START);
    EXPECT_TRUE(noFolder.out.empty());
    EXPECT_NE(noFolder.err.find("x.db"), std::string::npos) << noFolder.err;

    // A port that is already taken.
    httplib::Server holder;
    const int taken = holder.bind_to_any_port("127.0.0.1");
    ASSERT_GT(taken, 0);
    const Outcome busy = RunInProcess({"--listen", "127.0.0.1:" + std::to_string(taken), "--db",
                                       (folder.Path() / "x.db").string()});
    EXPECT_EQ(busy.code, EXIT_CANNOT_START);
    EXPECT_TRUE(busy.out.empty());
    EXPECT_NE(busy.err.find("cannot listen"), std::string::npos) << busy.err;
}

TEST(ServicesBinary, AnnouncesItsPortServesAndStopsCleanlyOnEitherSignal) {
    const vorra::test::TempFolder folder;
    const std::string database = (folder.Path() / "ranks.db").string();
    const std::string log = (folder.Path() / "err.txt").string();
    std::filesystem::create_directory(folder.Path() / "notices");
    std::ofstream(folder.Path() / "notices" / "debug.json") << R"({"exitApp":true})";
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        vorra::test::ServicesProcess process(VORRA_SERVICES_EXECUTABLE,
                                             {"--listen", "127.0.0.1:0", "--db", database,
                                              "--notices", (folder.Path() / "notices").string()},
                                             log);
        const std::optional<std::string> line = process.ReadLine();
        ASSERT_TRUE(line);
        const std::string prefix = "vorra-services listening on http://127.0.0.1:";
        ASSERT_EQ(line->rfind(prefix, 0), 0U) << *line;
        const std::string digits = line->substr(prefix.size());
        ASSERT_TRUE(!digits.empty() && digits.size() <= 5 &&
                    digits.find_first_not_of("0123456789") == std::string::npos)
            << *line;
        const int port = std::stoi(digits);
        EXPECT_GT(port, 0);

        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(30, 0);
        const httplib::Result rank =
            client.Post("/rank", httplib::Params{{"cid", "0,25"}, {"score", "4"}});
        ASSERT_TRUE(rank) << httplib::to_string(rank.error());
        EXPECT_EQ(rank->body, "1");
        const httplib::Result notice = client.Get("/debug.json");
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->body, R"({"exitApp":true})");

        process.Signal(signal);
        EXPECT_EQ(process.Wait(), 0);
        std::ifstream errors(log);
        const std::string text((std::istreambuf_iterator<char>(errors)),
                               std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("POST /rank 200"), std::string::npos) << text;
        EXPECT_NE(text.find("stopped"), std::string::npos) << text;
    }
}

// Without options the binary serves the content folder that ships with it (from the build tree,
// the source tree's); the options name other places.
TEST(ServicesBinary, ServesTheShippedContentUnlessToldOtherwise) {
    const vorra::test::TempFolder folder;
    const fs::path ownConfig = folder.Path() / "config.json";
    const fs::path ownAds = folder.Path() / "own-ads";
    std::ofstream(ownConfig) << R"({"AdMediator_settings": "{}"})";
    fs::create_directory(ownAds);
    std::ofstream(ownAds / "house.json") << R"({"adapter": "HouseAdsAdapter"})";
    struct Case {
        const char* what;
        std::vector<std::string> options;
        fs::path remoteConfig;
        fs::path ads;
        fs::path notices;
    };
    const fs::path shipped = VORRA_CONTENT_DIR;
    const fs::path ownNotices = folder.Path() / "own-notices";
    fs::create_directory(ownNotices);
    std::ofstream(ownNotices / "debug.json") << R"({"androidIdentifier": "torvane.other"})";
    const Case cases[] = {
        {"defaults", {}, shipped / "remote-config.json", shipped / "ads", shipped / "notices"},
        {"options",
         {"--remote-config", ownConfig.string(), "--ads", ownAds.string(), "--notices",
          ownNotices.string()},
         ownConfig,
         ownAds,
         ownNotices},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> arguments = {"--listen", "127.0.0.1:0", "--db",
                                              (folder.Path() / "ranks.db").string()};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const std::string log = (folder.Path() / "err.txt").string();
        vorra::test::ServicesProcess process(VORRA_SERVICES_EXECUTABLE, arguments, log);
        const std::optional<std::string> address = process.WaitUntilListening();
        ASSERT_TRUE(address) << ReadFile(log);
        httplib::Client client(*address);
        client.set_read_timeout(30, 0);

        const httplib::Result config = client.Get("/remote-config.json");
        ASSERT_TRUE(config);
        EXPECT_EQ(config->status, 200);
        EXPECT_EQ(config->body, ReadFile(c.remoteConfig));
        int ads = 0;
        for (const auto& entry : fs::directory_iterator(c.ads)) {
            const std::string name = entry.path().filename().string();
            SCOPED_TRACE(name);
            const httplib::Result ad = client.Get("/ads/" + name);
            ASSERT_TRUE(ad);
            EXPECT_EQ(ad->status, 200);
            EXPECT_EQ(ad->body, ReadFile(entry.path()));
            ++ads;
        }
        EXPECT_GT(ads, 0);
        const httplib::Result notice = client.Get("/debug.json");
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->status, 200);
        EXPECT_EQ(notice->body, ReadFile(c.notices / "debug.json"));
        process.Signal(SIGTERM);
        EXPECT_EQ(process.Wait(), 0);
    }
}

}  // namespace
