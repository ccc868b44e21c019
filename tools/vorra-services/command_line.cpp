/*
 * Turns a command line into a running services server and sees it through to its end. Options are
 * parsed first, then the database is opened for the rank and purchase stores, stop signals are
 * blocked, and the server is built and bound. Serving takes place on the calling thread, while a
 * watcher thread turns SIGINT or SIGTERM into a stop. The order matters: the stores and the signal
 * mask must exist before the server and outlast it. Usage errors and failures to start have
 * separate exit codes.
 */
#include "tools/vorra-services/command_line.h"

#include <pthread.h>
#include <signal.h>

#include <CLI/CLI.hpp>

#include <atomic>
#include <charconv>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <ostream>
#include <thread>

#include "tools/vorra-services/content_location.h"
#include "tools/vorra-services/database_location.h"
#include "tools/vorra-services/purchase_store.h"
#include "tools/vorra-services/rank_store.h"
#include "tools/vorra-services/services_server.h"

namespace vorra::services {

namespace {

constexpr int kMaxPort = 65535;
// As many as the most worker threads the server chooses for itself, so none waits for one.
constexpr std::size_t kDatabaseConnections = 16;

// Blocks SIGINT and SIGTERM in this thread, and so in every thread started from it (the
// server's workers among them), for as long as it lives; a watcher thread takes them instead.
class StopSignals {
  public:
    StopSignals() {
        sigemptyset(&set_);
        sigaddset(&set_, SIGINT);
        sigaddset(&set_, SIGTERM);
        // Keeps the mask that was in force before, so the destructor puts back exactly that one.
        // While blocked, a signal stays pending until sigtimedwait takes it.
        pthread_sigmask(SIG_BLOCK, &set_, &previous_);
    }
    ~StopSignals() {
        // A signal that came after the watcher ended must not be lost on the way out: it is
        // taken here and ends nothing more, the server having stopped already.
        timespec none{};
        // With a zero timeout the call returns at once, so the loop ends as soon as nothing is
        // pending.
        while (sigtimedwait(&set_, nullptr, &none) > 0) {
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Waits up to a fifth of a second for one of them; true when one came.
    bool Wait() const {
        // The limit is 200 million nanoseconds, short enough for the watcher to notice soon that
        // serving has ended. An interrupted wait also counts as false, and the caller simply tries
        // again.
        timespec fifth{0, 200'000'000};
        return sigtimedwait(&set_, nullptr, &fifth) > 0;
    }

  private:
    sigset_t set_{};
    sigset_t previous_{};
};

std::string UrlHost(const std::string& host) {
    // A colon means an IPv6 address, which a URL writes in brackets: "::1" becomes "[::1]".
    // ParseListenAddress took them off.
    return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

}  // namespace

std::optional<ListenAddress> ParseListenAddress(std::string_view text) {
    // Splits at the last colon, because an IPv6 host has colons of its own: "[::1]:8080" gives
    // host "::1" and port 8080. Without brackets, "::1:8080" leaves a host with colons and is
    // refused.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view host = text.substr(0, colon);
    const std::string_view port = text.substr(colon + 1);
    // The size is tested first because front() and back() need a non-empty view. "[]" passes here,
    // but its empty host is refused below.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    } else if (host.find(':') != std::string_view::npos) {
        return std::nullopt;  // an IPv6 address needs its brackets
    }
    // Digits only: from_chars alone would take "-0" for port 0.
    if (host.empty() || port.empty() || port.size() > 5 ||
        port.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    ListenAddress address{std::string(host), 0};
    // At most five digits get this far, so the value cannot overflow an int. The range check still
    // matters for 65536 to 99999, and port 0 is accepted.
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), address.port);
    if (error != std::errc{} || end != port.data() + port.size() || address.port < 0 ||
        address.port > kMaxPort) {
        return std::nullopt;
    }
    return address;
}

int RunServicesTool(int argc, const char* const argv[], std::ostream& out, std::ostream& err) {
    std::string listen = "127.0.0.1:8787";
    std::string database = "vorra-services.db";
    const std::filesystem::path content = DefaultContentFolder();
    std::filesystem::path notices = content / "notices";
    std::filesystem::path remoteConfig = content / "remote-config.json";
    std::filesystem::path ads = content / "ads";
    std::filesystem::path storeCatalogue = content / "store" / "catalogue.json";
    bool quiet = false;
    CLI::App app{
        "Reference server of the game's web services: the world rank (POST /rank), the update "
        "notices (GET /NAME.json), the remote configuration (GET /remote-config.json), the "
        "ad creatives (GET /ads/UNIT.json) and a sandbox store (/store/...).",
        "vorra-services"};
    app.add_option("--listen", listen,
                   "ADDRESS:PORT to listen on ([ADDRESS]:PORT for IPv6; port 0: any free one)")
        ->capture_default_str();
    app.add_option("--db", database,
                   "SQLite file of the ranks and purchases, created when missing, or a "
                   "PostgreSQL database: postgresql://USER@HOST/NAME or postgres:KEY=VALUE ...")
        ->capture_default_str();
    app.add_option("--notices", notices,
                   "Folder of the update notices NAME.json (default: notices of the content "
                   "folder)")
        ->capture_default_str();
    app.add_option("--remote-config", remoteConfig,
                   "JSON file of the remote configuration, the ad mediation's settings (default: "
                   "remote-config.json of the content folder)")
        ->capture_default_str();
    app.add_option("--ads", ads,
                   "Folder of the ad creatives UNIT.json (default: ads of the content folder)")
        ->capture_default_str();
    app.add_option("--store-catalogue", storeCatalogue,
                   "JSON file of the sandbox store's products (default: store/catalogue.json of "
                   "the content folder)")
        ->capture_default_str();
    app.add_flag("--quiet", quiet, "No line per request");
    std::optional<ListenAddress> address;
    try {
        app.parse(argc, argv);
        address = ParseListenAddress(listen);
        if (!address) {
            // Thrown inside the try block so that a malformed address ends like any other usage
            // error, with a message and the help text.
            throw CLI::ValidationError("--listen", "expected ADDRESS:PORT, not " + listen);
        }
    } catch (const CLI::CallForHelp&) {
        // Asking for help is also a ParseError in CLI11, so its handler has to come first to
        // return 0.
        out << app.help();
        return 0;
    } catch (const CLI::ParseError& error) {
        err << "vorra-services: " << error.what() << "\n" << app.help();
        return EXIT_USAGE;
    }
    // The log lines come from the server's worker threads.
    auto logMutex = std::make_shared<std::mutex>();
    // Copies of this function share one mutex through the pointer, so lines from different threads
    // do not mix. The stream is held by reference and must outlive the server.
    auto logLine = [&err, logMutex](const std::string& line) {
        const std::lock_guard<std::mutex> lock(*logMutex);
        err << line << std::endl;
    };

    std::unique_ptr<SqlRankStore> store;
    std::unique_ptr<SqlPurchaseStore> purchases;
    try {
        // Both stores share this one database object and its connections.
        const std::shared_ptr<SqlDatabase> opened = OpenDatabase(database, kDatabaseConnections);
        store = std::make_unique<SqlRankStore>(opened);
        purchases = std::make_unique<SqlPurchaseStore>(opened);
    } catch (const SqlError& error) {
        err << "vorra-services: " << error.what() << "\n";
        return EXIT_CANNOT_START;
    } catch (const RankStoreError& error) {
        err << "vorra-services: " << error.what() << "\n";
        return EXIT_CANNOT_START;
    } catch (const PurchaseStoreError& error) {
        err << "vorra-services: " << error.what() << "\n";
        return EXIT_CANNOT_START;
    }
    // Has to come before the server is built, as threads inherit the mask they are started under.
    // Being declared earlier also means it is destroyed after the server.
    const StopSignals signals;
    ServicesServer server(*store, purchases.get(),
                          {.notices = notices,
                           .remoteConfig = remoteConfig,
                           .ads = ads,
                           .storeCatalogue = storeCatalogue});
    if (!quiet) {
        server.SetRequestLog(logLine);
    }
    // Set even with --quiet, which silences just the request lines.
    server.SetProblemLog([logLine](const std::string& line) { logLine("problem: " + line); });
    const std::optional<int> port = server.Bind(address->host, address->port);
    if (!port) {
        err << "vorra-services: cannot listen on " << listen
            << " (the port is taken, or the address is not one of this machine's)\n";
        return EXIT_CANNOT_START;
    }
    // Prints the port that Bind returned, which differs from the requested one when that was 0.
    // The flush lets a program reading the output learn it at once.
    out << "vorra-services listening on http://" << UrlHost(address->host) << ":" << *port
        << std::endl;

    std::atomic<bool> served{false};
    // Uses local variables by reference, which holds because the thread is joined before they go
    // out of scope.
    std::thread watcher([&server, &signals, &served] {
        while (!served) {
            if (signals.Wait()) {
                server.Stop();
                return;
            }
        }
    });
    const bool ran = server.Serve();
    // Lets the watcher end when serving stopped without a signal; the join then waits about a
    // fifth of a second at most.
    served = true;
    watcher.join();
    if (!ran) {
        logLine("vorra-services: the server stopped unexpectedly");
        return EXIT_CANNOT_START;
    }
    logLine("vorra-services stopped");
    return 0;
}

}  // namespace vorra::services
