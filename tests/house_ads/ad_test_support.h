#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/engine/testing/harness.h"

namespace vorra::test {

// A creative as the services serve it, in two languages, with its video length.
inline std::string CreativeJson(int seconds = 15) {
    return R"({"title": {"en": "A joker for you", "de": "Ein Joker für dich"},
               "text": {"en": "Watch to the end and a joker is yours.",
                        "de": "Schau bis zum Ende, und der Joker gehört dir."},
               "background": "#0F4A2C", "foreground": "#F2F0E8", "accent": "#E8B84A",
               "adapter": "TestMediationAdapter", "seconds": )" +
           std::to_string(seconds) + "}";
}

// The house ad service on a free loopback port. /ads/<name>.json answers what was put under
// the name (a status and a body), 404 for other names; "hang" holds its reply until Release()
// (or the server's end). Every request is counted, with its query.
class AdServer {
  public:
    AdServer() {
        server_.Get(R"(/.*)", [this](const httplib::Request& request, httplib::Response& reply) {
            Reply entry{404, "not found"};
            {
                std::unique_lock lock(mutex_);
                ++hits_;
                queries_[request.path] = request.get_param_value("test_device");
                allDevices_[request.path] = request.get_param_value_count("test_device");
                changed_.notify_all();
                const auto found = replies_.find(request.path);
                if (found != replies_.end()) {
                    entry = found->second;
                }
                if (request.path == "/ads/hang.json") {
                    changed_.wait(lock, [this] { return released_; });
                }
            }
            reply.status = entry.status;
            reply.set_content(entry.body, "application/json");
        });
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int round = 0; round < 10000 && !server_.is_running(); ++round) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~AdServer() {
        Release();
        server_.stop();
        thread_.join();
    }
    AdServer(const AdServer&) = delete;
    AdServer& operator=(const AdServer&) = delete;

    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

    void Put(const std::string& unit, int status, std::string body) {
        std::lock_guard lock(mutex_);
        replies_["/ads/" + unit + ".json"] = {status, std::move(body)};
    }
    void Release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    int Hits() {
        std::lock_guard lock(mutex_);
        return hits_;
    }
    // Waits (bounded) until `count` requests have come.
    bool WaitForHits(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return hits_ >= count; });
    }
    // The first test device of the last request for the unit, and how many there were.
    std::pair<std::string, size_t> TestDevices(const std::string& unit) {
        std::lock_guard lock(mutex_);
        const std::string path = "/ads/" + unit + ".json";
        return {queries_[path], allDevices_[path]};
    }

  private:
    struct Reply {
        int status;
        std::string body;
    };
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool released_ = false;
    int hits_ = 0;
    std::map<std::string, Reply> replies_;
    std::map<std::string, std::string> queries_;
    std::map<std::string, size_t> allDevices_;
};

// The events the ad objects raised, each with whether it came on the test's (the main) thread.
class EventLog {
  public:
    struct Entry {
        std::string event;
        std::string detail;
        bool onMainThread;
    };

    explicit EventLog(std::thread::id mainThread = std::this_thread::get_id())
        : main_(mainThread) {}

    void Add(std::string event, std::string detail = {}) {
        std::lock_guard lock(mutex_);
        entries_.push_back(
            {std::move(event), std::move(detail), std::this_thread::get_id() == main_});
    }
    // A handler for one event name.
    std::function<void()> On(const std::string& event) {
        return [this, event] { Add(event); };
    }
    std::function<void(const std::string&)> OnMessage(const std::string& event) {
        return [this, event](const std::string& message) { Add(event, message); };
    }
    std::vector<Entry> Entries() const {
        std::lock_guard lock(mutex_);
        return entries_;
    }
    // The event names in order.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const Entry& entry : Entries()) {
            names.push_back(entry.event);
        }
        return names;
    }
    size_t Count(const std::string& event) const {
        size_t count = 0;
        for (const Entry& entry : Entries()) {
            count += entry.event == event ? 1 : 0;
        }
        return count;
    }
    size_t OnMainThread() const {
        size_t count = 0;
        for (const Entry& entry : Entries()) {
            count += entry.onMainThread ? 1 : 0;
        }
        return count;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        entries_.clear();
    }

  private:
    std::thread::id main_;
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
};

// Runs frames until `condition` holds, giving the network and the event thread real time
// between them; gives up after a bounded while.
inline bool FramesUntil(vorra::engine::testing::Harness& harness,
                        const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        harness.Frames(1);
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

}  // namespace vorra::test
