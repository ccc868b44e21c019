#include "tools/vorra-services/services_server.h"

#include <httplib.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <cctype>
#include <string_view>
#include <thread>
#include <utility>

#include "tools/vorra-services/notice_folder.h"
#include "tools/vorra-services/rank_store.h"
#include "tools/vorra-services/report_fields.h"

namespace vorra::services {

namespace {

constexpr const char* kText = "text/plain; charset=utf-8";
constexpr std::string_view kFormType = "application/x-www-form-urlencoded";
// Longest request path written to the log; the rest is cut.
constexpr std::size_t kMaxLoggedPath = 120;

void Refuse(httplib::Response& res, int status, const std::string& message) {
    res.status = status;
    res.set_content(message + "\n", kText);
}

// "application/x-www-form-urlencoded", in any case, with or without parameters.
bool IsFormType(std::string_view contentType) {
    if (contentType.size() < kFormType.size()) {
        return false;
    }
    for (std::size_t i = 0; i < kFormType.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(contentType[i])) != kFormType[i]) {
            return false;
        }
    }
    const std::string_view rest = contentType.substr(kFormType.size());
    return rest.empty() || rest.front() == ';' || rest.front() == ' ';
}

bool HasBody(const httplib::Request& req) {
    return req.method == "POST" || req.method == "PUT" || req.method == "PATCH" ||
           req.method == "DELETE" || req.method == "PRI";
}

// The log must stay one line per request whatever the path holds once decoded.
std::string Printable(std::string_view text) {
    std::string out;
    for (const char c : text.substr(0, kMaxLoggedPath)) {
        out += c >= 0x20 && c < 0x7f ? c : '?';
    }
    if (text.size() > kMaxLoggedPath) {
        out += "...";
    }
    return out;
}

const char* DefaultMessage(int status) {
    switch (status) {
        case 400:
            return "bad request";
        case 404:
            return "not found";
        case 405:
            return "method not allowed";
        case 411:
            return "a request body needs a Content-Length";
        case 413:
            return "request too large";
        case 414:
            return "request path too long";
        default:
            return status >= 500 ? "server error" : "request refused";
    }
}

}  // namespace

struct ServicesServer::State {
    State(RankStore& rankStore, std::optional<std::filesystem::path> folder,
          ServicesLimits givenLimits)
        : store(rankStore), limits(givenLimits) {
        if (folder) {
            notices.emplace(std::move(*folder), limits.maxNoticeBytes);
        }
    }

    void Problem(const std::string& text) const {
        if (problemLog) {
            problemLog(text);
        }
    }

    // Refuses, before anything is read, a body that has no declared length (chunked or until
    // the connection closes): its size would be known only once it is in memory. One that
    // declares more than the limit the library itself answers with 413 and skips unstored.
    httplib::Server::HandlerResponse Screen(const httplib::Request& req, httplib::Response& res) {
        if (!HasBody(req)) {
            return httplib::Server::HandlerResponse::Unhandled;
        }
        if (!req.has_header("Content-Length")) {
            // The body is still on the wire; the connection cannot be used for another request.
            res.set_header("Connection", "close");
            Refuse(res, 411, DefaultMessage(411));
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    }

    void Rank(const httplib::Request& req, httplib::Response& res) {
        if (!IsFormType(req.get_header_value("Content-Type"))) {
            Refuse(res, 400, "expected an HTML form (application/x-www-form-urlencoded)");
            return;
        }
        httplib::Params fields = req.params;
        // The library decodes the form only under the media type in lower case; the type is
        // case-insensitive, so the body is decoded here in the other spellings.
        if (req.get_header_value("Content-Type").rfind(kFormType, 0) != 0) {
            httplib::detail::parse_query_text(req.body, fields);
        }
        if (fields.count("cid") != 1 || fields.count("score") != 1) {
            Refuse(res, 400, "expected the fields cid and score, once each");
            return;
        }
        const std::string& clientId = fields.find("cid")->second;
        if (!IsValidClientId(clientId)) {
            Refuse(res, 400, "bad cid: expected 1 to 64 letters, digits or the characters . , - _");
            return;
        }
        const std::optional<std::int32_t> score = ParseScore(fields.find("score")->second);
        if (!score) {
            Refuse(res, 400, "bad score: expected a whole number from 0 to 2147483647");
            return;
        }
        std::int64_t above = 0;
        try {
            store.Upsert(clientId, *score);
            above = store.CountAbove(*score);
        } catch (const RankStoreError& error) {
            Problem(std::string("rank store: ") + error.what());
            Refuse(res, 503, "the rank store is unavailable");
            return;
        }
        res.set_header("Cache-Control", "no-store");
        res.set_content(std::to_string(above + 1), kText);
    }

    void Notice(const httplib::Request& req, httplib::Response& res) {
        const std::string_view path = req.path;
        const std::string_view fileName = path.substr(1);
        if (!notices || !NoticeFolder::IsNoticeFileName(fileName)) {
            Refuse(res, 404, DefaultMessage(404));
            return;
        }
        NoticeFolder::Lookup lookup = notices->Read(fileName);
        switch (lookup.outcome) {
            case NoticeFolder::Outcome::Absent:
                Refuse(res, 404, DefaultMessage(404));
                return;
            case NoticeFolder::Outcome::TooLarge:
                Problem("notice " + std::string(fileName) + " is larger than " +
                        std::to_string(limits.maxNoticeBytes) + " bytes; not served");
                Refuse(res, 500, "the notice is too large");
                return;
            case NoticeFolder::Outcome::Unreadable:
                Problem("notice " + std::string(fileName) + " cannot be read");
                Refuse(res, 500, "the notice cannot be read");
                return;
            case NoticeFolder::Outcome::Found:
                break;
        }
        // A broken document is the host's mistake: say so here rather than in every game.
        if (!nlohmann::json::accept(lookup.content)) {
            Problem("notice " + std::string(fileName) + " is not valid JSON; not served");
            Refuse(res, 500, "the notice is not valid JSON");
            return;
        }
        res.set_header("Cache-Control", "no-cache");
        res.set_content(std::move(lookup.content), "application/json");
    }

    RankStore& store;
    ServicesLimits limits;
    std::optional<NoticeFolder> notices;
    std::function<void(const std::string&)> requestLog;
    std::function<void(const std::string&)> problemLog;
    httplib::Server server;
    bool bound = false;
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> serving{false};
};

ServicesServer::ServicesServer(RankStore& store, std::optional<std::filesystem::path> noticeFolder,
                               ServicesLimits limits)
    : state_(std::make_unique<State>(store, std::move(noticeFolder), limits)) {
    State& state = *state_;
    httplib::Server& server = state.server;
    // The library's default also sets SO_REUSEPORT, with which a second server on a taken port
    // binds without a word and takes half the requests. SO_REUSEADDR alone still allows a
    // restart while the last connections linger.
    server.set_socket_options([](int sock) {
        const int on = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    });
    // The reply's header and body go out in separate writes; with Nagle's algorithm the body
    // would wait for the client's delayed acknowledgement, some 40 ms on every request.
    server.set_tcp_nodelay(true);
    server.set_payload_max_length(limits.maxRequestBytes);
    server.set_read_timeout(limits.readTimeoutSeconds, 0);
    server.set_write_timeout(limits.readTimeoutSeconds, 0);
    server.set_pre_routing_handler([&state](const httplib::Request& req, httplib::Response& res) {
        return state.Screen(req, res);
    });
    server.Post("/rank", [&state](const httplib::Request& req, httplib::Response& res) {
        state.Rank(req, res);
    });
    server.Get("/rank", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Allow", "POST");
        Refuse(res, 405, "use POST with the fields cid and score");
    });
    // Every other single-part path is a notice name or nothing; the path arrives decoded, so
    // "%2F" and "%2E" have become what they stand for before the name is checked.
    server.Get(R"(/[^/]*)", [&state](const httplib::Request& req, httplib::Response& res) {
        state.Notice(req, res);
    });
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty()) {
            res.set_content(std::string(DefaultMessage(res.status)) + "\n", kText);
        }
    });
    server.set_exception_handler(
        [&state](const httplib::Request&, httplib::Response& res, std::exception_ptr thrown) {
            std::string what = "unknown error";
            try {
                std::rethrow_exception(std::move(thrown));
            } catch (const std::exception& error) {
                what = error.what();
            } catch (...) {
            }
            state.Problem("request failed: " + what);
            Refuse(res, 500, DefaultMessage(500));
        });
    server.set_logger([&state](const httplib::Request& req, const httplib::Response& res) {
        if (state.requestLog) {
            state.requestLog(req.remote_addr + " " + Printable(req.method) + " " +
                             Printable(req.path) + " " + std::to_string(res.status));
        }
    });
}

ServicesServer::~ServicesServer() {
    Stop();
}

std::optional<int> ServicesServer::Bind(const std::string& host, int port) {
    State& state = *state_;
    if (state.bound) {
        return std::nullopt;
    }
    int bound = -1;
    if (port == 0) {
        bound = state.server.bind_to_any_port(host);
    } else if (state.server.bind_to_port(host, port)) {
        bound = port;
    }
    if (bound < 0) {
        return std::nullopt;
    }
    state.bound = true;
    return bound;
}

bool ServicesServer::Serve() {
    State& state = *state_;
    if (!state.bound) {
        return false;
    }
    state.serving = true;
    bool served = false;
    if (!state.stopRequested) {
        served = state.server.listen_after_bind();
    }
    state.serving = false;
    return served;
}

void ServicesServer::Stop() {
    State& state = *state_;
    state.stopRequested = true;
    // The server's own stop is ignored until its loop runs; Serve may be just about to start it.
    while (state.serving && !state.server.is_running()) {
        std::this_thread::yield();
    }
    state.server.stop();
}

void ServicesServer::SetRequestLog(std::function<void(const std::string&)> log) {
    state_->requestLog = std::move(log);
}

void ServicesServer::SetProblemLog(std::function<void(const std::string&)> log) {
    state_->problemLog = std::move(log);
}

}  // namespace vorra::services
