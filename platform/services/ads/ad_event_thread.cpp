/*
 * Runs posted events one at a time, in order, on a single thread. The loop takes an event out
 * under the lock and runs it after releasing it, so a handler may itself call Post. Stop drops the
 * events still waiting and, unless called from the thread itself, waits for a running one to
 * finish.
 */
#include "platform/services/ads/ad_event_thread.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <utility>

#include "platform/core/log.h"

namespace vorra::services::ads {

// Shared with the thread itself, so that a thread that has to end on its own (stopped from
// one of its events) never reads a queue that is gone.
struct AdEventThread::Queue {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> events;
    bool stopping = false;
};

void RaiseGuarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        Log::Error(std::string("ad event handler failed: ") + e.what());
    } catch (...) {
        Log::Error("ad event handler failed with an unknown exception");
    }
}

AdEventThread::AdEventThread() : queue_(std::make_shared<Queue>()) {
    // Captures the shared queue and not `this`, because a detached thread can outlive the
    // AdEventThread object.
    thread_ = std::thread([queue = queue_] {
        while (true) {
            std::function<void()> event;
            {
                std::unique_lock lock(queue->mutex);
                queue->wake.wait(lock, [&] { return queue->stopping || !queue->events.empty(); });
                // Checked before taking an event, so stopping wins over anything still queued.
                if (queue->stopping) {
                    return;
                }
                event = std::move(queue->events.front());
                queue->events.pop_front();
            }
            RaiseGuarded(event);
        }
    });
}

AdEventThread::~AdEventThread() {
    Stop();
}

void AdEventThread::Post(std::function<void()> event) {
    if (!event) {
        return;
    }
    {
        std::lock_guard lock(queue_->mutex);
        if (queue_->stopping) {
            return;
        }
        queue_->events.push_back(std::move(event));
    }
    queue_->wake.notify_one();
}

void AdEventThread::Stop() {
    // Destroyed only after the lock is released, so a destructor of something an event captured
    // can call Post without deadlocking.
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(queue_->mutex);
        queue_->stopping = true;
        dropped.swap(queue_->events);
    }
    queue_->wake.notify_one();
    // A second Stop, such as the destructor's after an explicit one, ends here.
    if (!thread_.joinable()) {
        return;
    }
    if (IsCurrent()) {
        Log::Error("the ad client was stopped from one of its own event handlers");
        // A thread cannot join itself; once the current event returns, the loop sees `stopping`
        // and ends.
        thread_.detach();
        return;
    }
    thread_.join();
}

bool AdEventThread::IsCurrent() const {
    return std::this_thread::get_id() == thread_.get_id();
}

}  // namespace vorra::services::ads
