#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vorra::services {

class PurchaseStore;
class RankStore;

struct ServicesLimits {
    // A rank report or a store form is a few short fields; anything larger is refused before it
    // is read.
    std::size_t maxRequestBytes = 4 * 1024;
    // A notice, an ad creative or the remote configuration; well below what the game accepts
    // as a reply (256 KiB).
    std::size_t maxDocumentBytes = 64 * 1024;
    // A whole request, head and body, must arrive within this, however steadily it trickles.
    std::chrono::milliseconds requestDeadline{5000};
    // A kept-alive connection that starts no request within this is closed.
    std::chrono::milliseconds idleTimeout{5000};
    // Open connections beyond this are answered 503 at once.
    std::size_t maxConnections = 1024;
    // Threads that answer complete requests; 0 chooses from the machine's cores.
    std::size_t workerThreads = 0;
};

// Where the documents the server publishes lie; each one that is unset serves nothing (404).
struct ServedContent {
    std::optional<std::filesystem::path> notices;       // folder of NAME.json
    std::optional<std::filesystem::path> remoteConfig;  // one file
    std::optional<std::filesystem::path> ads;           // folder of UNIT.json
    // The sandbox store's products, one file (see StoreCatalogue); it has a default, so an
    // initialiser that names only the documents is complete.
    std::optional<std::filesystem::path> storeCatalogue = std::nullopt;
};

// The reference server of the game's web services, over HTTP:
// - POST /rank with the form fields "cid" and "score" in its body stores the client's games
//   won (its latest report replaces the earlier one) and answers its rank as decimal text:
//   1 + the number of clients with more games won, so ties share a rank. Bad fields are 400,
//   a body over the limit 413, a failing store 503.
// - GET /remote-config.json answers the remote configuration file, the values the game's ad
//   mediation reads (an object of texts; the server checks only that it is JSON).
// - GET /ads/UNIT.json answers the ad creative UNIT.json of the ads folder.
// - GET /store/products, POST /store/purchases, GET /store/purchases and
//   POST /store/purchases/confirm are the sandbox store of StoreRoutes: the products of the
//   store catalogue, and purchases recorded in the PurchaseStore until the game confirms them.
// - GET /NAME.json answers the update-notice document NAME.json of the notice folder (a
//   notice named "remote-config.json" is never served: that path is the configuration's).
// Each document is served as application/json, read anew on every request: 404 when there is
// none, 500 and a problem line when it is too large, unreadable or not JSON. The folders' names
// follow ContentFolder's rules, and nothing outside a folder is ever served.
// Error replies are a short line of text/plain that never reads as a number, so a client that
// parses every reply as a rank cannot mistake one for a rank. Requests are read without
// blocking, each within its deadline, and answered on a pool of worker threads; Stop() may be
// called from any thread, also before Serve() has begun.
class ServicesServer {
  public:
    // Without a purchase store (nullptr) the store's purchase routes answer 503.
    ServicesServer(RankStore& store, PurchaseStore* purchases, ServedContent content,
                   ServicesLimits limits = {});
    ServicesServer(RankStore& store, ServedContent content, ServicesLimits limits = {});
    ~ServicesServer();
    ServicesServer(const ServicesServer&) = delete;
    ServicesServer& operator=(const ServicesServer&) = delete;

    // Binds to host:port and starts listening (port 0 picks a free one); answers the bound
    // port, or nullopt when the address cannot be used. Connections queue from here on.
    std::optional<int> Bind(const std::string& host, int port);
    // Answers requests until Stop(); false when it could not run (not bound, stopped before).
    bool Serve();
    void Stop();

    // One line per answered request ("127.0.0.1 POST /rank 200"); none when unset. Called on
    // the worker threads; set it before Serve().
    void SetRequestLog(std::function<void(const std::string&)> log);
    // Problems a host should see (a document that is too large, a failing store); none when
    // unset.
    void SetProblemLog(std::function<void(const std::string&)> log);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace vorra::services
