/*
 * Answers HTTP requests for ranks, the sandbox store and published JSON documents. The HTTP server
 * passes each request to State::Handle, which turns an exception into a 500, and Route picks the
 * answer by path, with the notice folder as the fallback. A rank report is checked field by field
 * before it reaches the RankStore, while files go through Document, which serves only what was
 * found and parses as JSON. Worker threads share one State without a lock here, so Bind and both
 * log setters belong before Serve.
 */
#include "tools/vorra-services/services_server.h"

#include <nlohmann/json.hpp>

#include <string_view>
#include <utility>

#include "tools/vorra-services/content_folder.h"
#include "tools/vorra-services/form_request.h"
#include "tools/vorra-services/http/http_server.h"
#include "tools/vorra-services/rank_store.h"
#include "tools/vorra-services/report_fields.h"
#include "tools/vorra-services/store_routes.h"

namespace vorra::services {

namespace {

using http::HttpRequest;
using http::HttpResponse;

// Longest request path written to the log; the rest is cut.
constexpr std::size_t kMaxLoggedPath = 120;
constexpr std::string_view kRemoteConfigPath = "/remote-config.json";
constexpr std::string_view kAdsPrefix = "/ads/";
constexpr std::string_view kStorePrefix = "/store/";

// The log must stay one line per request whatever the path holds once decoded.
std::string Printable(std::string_view text) {
    if (text.empty()) {
        return "-";
    }
    std::string out;
    for (const char c : text.substr(0, kMaxLoggedPath)) {
        out += c >= 0x20 && c < 0x7f ? c : '?';
    }
    // A path of 130 characters is logged as its first 120 and "...", 123 in all.
    if (text.size() > kMaxLoggedPath) {
        out += "...";
    }
    return out;
}

// The request deadline bounds both reading a request and writing its answer; the idle timeout
// stays separate.
http::ServerLimits ServerLimitsFor(const ServicesLimits& limits) {
    http::ServerLimits server;
    server.request.maxBodyBytes = limits.maxRequestBytes;
    server.requestDeadline = limits.requestDeadline;
    server.idleTimeout = limits.idleTimeout;
    server.writeDeadline = limits.requestDeadline;
    server.maxConnections = limits.maxConnections;
    server.workerThreads = limits.workerThreads;
    return server;
}

}  // namespace

// Everything the worker threads share. Members are initialised in the order they are declared, not
// as listed in the constructor: shop comes before limits, so it takes its size limit from the
// parameter givenLimits. The callbacks given to shop and server keep a pointer to this State, so
// it must stay at one address, which the unique_ptr in ServicesServer ensures.
struct ServicesServer::State {
    State(RankStore& rankStore, PurchaseStore* purchases, ServedContent content,
          ServicesLimits givenLimits)
        : store(rankStore),
          shop(purchases, content.storeCatalogue, givenLimits.maxDocumentBytes,
               [this](const std::string& line) { Problem(line); }),
          limits(givenLimits),
          remoteConfig(std::move(content.remoteConfig)),
          server([this](const HttpRequest& request) { return Handle(request); },
                 ServerLimitsFor(givenLimits)) {
        if (content.notices) {
            notices.emplace(std::move(*content.notices), limits.maxDocumentBytes);
        }
        if (content.ads) {
            ads.emplace(std::move(*content.ads), limits.maxDocumentBytes);
        }
    }

    // Worker threads may call this at the same time, so the log function itself must cope with
    // concurrent calls.
    void Problem(const std::string& text) const {
        if (problemLog) {
            problemLog(text);
        }
    }

    // The last stop for exceptions: the detail goes to the problem log, the client gets a fixed
    // text. Something thrown that is not a std::exception is logged as "unknown error".
    HttpResponse Handle(const HttpRequest& request) {
        std::string what = "unknown error";
        try {
            return Route(request);
        } catch (const std::exception& error) {
            what = error.what();
        } catch (...) {
        }
        Problem("request failed: " + what);
        return Refuse(500, "server error");
    }

    HttpResponse Route(const HttpRequest& request) {
        const bool reads = request.method == "GET" || request.method == "HEAD";
        if (request.path == "/rank") {
            if (request.method == "POST") {
                return Rank(request);
            }
            // HTTP requires a 405 to name the allowed methods in Allow. GET and HEAD on /rank end
            // here too.
            HttpResponse response = Refuse(405, "use POST with the fields cid and score");
            response.SetHeader("Allow", "POST");
            return response;
        }
        // Comes before the test for reading methods, because the store also takes POST.
        if (request.path.starts_with(kStorePrefix)) {
            return shop.Route(request);
        }
        if (!reads) {
            return Refuse(404, "not found");
        }
        if (request.path == kRemoteConfigPath) {
            if (!remoteConfig) {
                return Refuse(404, "not found");
            }
            return Document("the remote configuration " + remoteConfig->string(),
                            ReadContentFile(*remoteConfig, limits.maxDocumentBytes));
        }
        // The path arrives decoded, so "%2F" and "%2E" have become what they stand for before
        // the name is checked: a name with a separator is never a document's.
        const std::string_view path = request.path;
        // "/ads/banner.json" asks the ads folder for "banner.json"; "/debug.json" falls through
        // and asks the notice folder for "debug.json".
        if (path.starts_with(kAdsPrefix)) {
            return FromFolder("ad creative", ads, path.substr(kAdsPrefix.size()));
        }
        return FromFolder("notice", notices, path.substr(1));
    }

    // Each check answers 400 with its own reason, and nothing is stored until both fields have
    // passed.
    HttpResponse Rank(const HttpRequest& request) {
        const std::optional<FormFields> form = BodyForm(request);
        if (!form) {
            return Refuse(400, "expected an HTML form (application/x-www-form-urlencoded)");
        }
        const std::optional<std::string> clientId = form->Once("cid");
        const std::optional<std::string> scoreText = form->Once("score");
        if (!clientId || !scoreText) {
            return Refuse(400, "expected the fields cid and score, once each");
        }
        if (!IsValidClientId(*clientId)) {
            return Refuse(400,
                          "bad cid: expected 1 to 64 letters, digits or the characters . , - _");
        }
        const std::optional<std::int32_t> score = ParseScore(*scoreText);
        if (!score) {
            return Refuse(400, "bad score: expected a whole number from 0 to 2147483647");
        }
        std::int64_t above = 0;
        // Only the store's own error becomes a 503; any other exception goes on to Handle and
        // becomes a 500.
        try {
            above = store.Report(*clientId, *score);
        } catch (const RankStoreError& error) {
            Problem(std::string("rank store: ") + error.what());
            return Refuse(503, "the rank store is unavailable");
        }
        HttpResponse response;
        // The rank can change with any other client's report, so no cache may keep it.
        response.SetHeader("Cache-Control", "no-store");
        // The store counts the clients above: 0 above is rank 1, 3 above is rank 4.
        response.SetContent(std::to_string(above + 1), "text/plain; charset=utf-8");
        return response;
    }

    HttpResponse FromFolder(const std::string& kind, const std::optional<ContentFolder>& folder,
                            std::string_view fileName) const {
        // The name is checked before Read, so a name that breaks the folder's rules gets the same
        // 404 as a missing document.
        if (!folder || !ContentFolder::IsDocumentFileName(fileName)) {
            return Refuse(404, "not found");
        }
        return Document(kind + " " + std::string(fileName), folder->Read(fileName));
    }

    // `what` names the document in the problem lines ("notice debug.json").
    HttpResponse Document(const std::string& what, ContentLookup lookup) const {
        // Every outcome but Found returns inside the switch, so the content is used only when the
        // file was read whole. An absent document is an ordinary 404 and leaves no problem line.
        switch (lookup.outcome) {
            case ContentOutcome::Absent:
                return Refuse(404, "not found");
            case ContentOutcome::TooLarge:
                Problem(what + " is larger than " + std::to_string(limits.maxDocumentBytes) +
                        " bytes; not served");
                return Refuse(500, "the document is too large");
            case ContentOutcome::Unreadable:
                Problem(what + " cannot be read");
                return Refuse(500, "the document cannot be read");
            case ContentOutcome::Found:
                break;
        }
        // A broken document is the host's mistake: say so here rather than in every game.
        if (!nlohmann::json::accept(lookup.content)) {
            Problem(what + " is not valid JSON; not served");
            return Refuse(500, "the document is not valid JSON");
        }
        HttpResponse response;
        // A cache may keep the document but must ask again before using it, so an edited file
        // shows on the next request.
        response.SetHeader("Cache-Control", "no-cache");
        response.SetContent(std::move(lookup.content), "application/json");
        return response;
    }

    // Held by reference: the caller's store must outlive the server.
    RankStore& store;
    StoreRoutes shop;
    ServicesLimits limits;
    std::optional<std::filesystem::path> remoteConfig;
    std::optional<ContentFolder> notices;
    std::optional<ContentFolder> ads;
    std::function<void(const std::string&)> problemLog;
    // Declared last, so it is built after the members its handler uses and destroyed before them.
    http::HttpServer server;
};

ServicesServer::ServicesServer(RankStore& store, ServedContent content, ServicesLimits limits)
    : ServicesServer(store, nullptr, std::move(content), limits) {}

ServicesServer::ServicesServer(RankStore& store, PurchaseStore* purchases, ServedContent content,
                               ServicesLimits limits)
    : state_(std::make_unique<State>(store, purchases, std::move(content), limits)) {}

ServicesServer::~ServicesServer() {
    // Stops the serving before state_ and what the handlers use are destroyed.
    Stop();
}

std::optional<int> ServicesServer::Bind(const std::string& host, int port) {
    return state_->server.Bind(host, port);
}

bool ServicesServer::Serve() {
    return state_->server.Serve();
}

void ServicesServer::Stop() {
    state_->server.Stop();
}

void ServicesServer::SetRequestLog(std::function<void(const std::string&)> log) {
    // An empty function is passed on as nullptr; wrapped in the lambda below, it would throw
    // std::bad_function_call at the first answer.
    if (!log) {
        state_->server.SetAnswerLog(nullptr);
        return;
    }
    state_->server.SetAnswerLog(
        [log = std::move(log)](const HttpRequest& request, const HttpResponse& response) {
            // Method and path come from the client, so both go through Printable.
            log((request.remoteAddress.empty() ? "-" : request.remoteAddress) + " " +
                Printable(request.method) + " " + Printable(request.path) + " " +
                std::to_string(response.status));
        });
}

void ServicesServer::SetProblemLog(std::function<void(const std::string&)> log) {
    // A plain assignment without a lock, while workers read problemLog in Problem: set it before
    // Serve().
    state_->problemLog = std::move(log);
}

}  // namespace vorra::services
