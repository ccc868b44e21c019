#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "tools/vorra-services/rank_store.h"
#include "tools/vorra-services/services_server.h"

namespace vorra::test {

inline std::string LoopbackUrl(int port) {
    return "http://127.0.0.1:" + std::to_string(port);
}

// The reference server in-process on a free loopback port, serving `remoteConfig` as
// GET /remote-config.json and counting those requests through its request log.
class ReferenceServer {
  public:
    ReferenceServer(const std::filesystem::path& database, std::filesystem::path remoteConfig)
        : store_(database), server_(store_, Serving(std::move(remoteConfig))) {
        server_.SetRequestLog([this](const std::string& line) {
            if (line.find(" GET /remote-config.json ") != std::string::npos) {
                const std::lock_guard lock(mutex_);
                ++requests_;
            }
        });
        port_ = server_.Bind("127.0.0.1", 0).value_or(-1);
        thread_ = std::thread([this] { server_.Serve(); });
    }
    ~ReferenceServer() {
        server_.Stop();
        thread_.join();
    }
    ReferenceServer(const ReferenceServer&) = delete;
    ReferenceServer& operator=(const ReferenceServer&) = delete;

    std::string Url() const { return LoopbackUrl(port_); }
    // Logged before the reply goes out, so a fetch that has ended is counted.
    int Requests() {
        const std::lock_guard lock(mutex_);
        return requests_;
    }

  private:
    static vorra::services::ServedContent Serving(std::filesystem::path remoteConfig) {
        vorra::services::ServedContent content;
        content.remoteConfig = std::move(remoteConfig);
        return content;
    }

    vorra::services::SqliteRankStore store_;
    vorra::services::ServicesServer server_;
    int port_ = -1;
    std::thread thread_;
    std::mutex mutex_;
    int requests_ = 0;
};

// A server answering GET /remote-config.json exactly as told, for the replies the reference
// server never gives (a document that is not JSON, a redirect); held, it keeps the reply until
// released (bounded by the server's end).
class StubServer {
  public:
    struct Reply {
        Reply(int givenStatus, std::string givenBody, std::string givenLocation = {})
            : status(givenStatus), body(std::move(givenBody)), location(std::move(givenLocation)) {}
        int status;
        std::string body;
        std::string location;  // a redirect's target when set
    };

    StubServer() {
        server_.Get("/remote-config.json", [this](const httplib::Request&, httplib::Response& out) {
            std::unique_lock lock(mutex_);
            ++requests_;
            changed_.notify_all();
            changed_.wait_for(lock, std::chrono::seconds(30), [this] { return !held_; });
            out.status = reply_.status;
            out.set_content(reply_.body, "application/json");
            if (!reply_.location.empty()) {
                out.set_header("Location", reply_.location);
            }
        });
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() ends only a server that runs.
        for (int round = 0; round < 10000 && !server_.is_running(); ++round) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~StubServer() {
        Release();
        server_.stop();
        thread_.join();
    }
    StubServer(const StubServer&) = delete;
    StubServer& operator=(const StubServer&) = delete;

    std::string Url() const { return LoopbackUrl(port_); }
    void Answer(Reply reply) {
        const std::lock_guard lock(mutex_);
        reply_ = std::move(reply);
    }
    void Hold() {
        const std::lock_guard lock(mutex_);
        held_ = true;
    }
    void Release() {
        const std::lock_guard lock(mutex_);
        held_ = false;
        changed_.notify_all();
    }
    // Waits until `count` requests have come; bounded.
    bool WaitForRequests(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(30),
                                 [&] { return requests_ >= count; });
    }
    int Requests() {
        const std::lock_guard lock(mutex_);
        return requests_;
    }

  private:
    httplib::Server server_;
    int port_ = -1;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    Reply reply_{404, "nothing to answer yet"};
    bool held_ = false;
    int requests_ = 0;
};

}  // namespace vorra::test
