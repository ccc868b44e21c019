#pragma once

#include <functional>
#include <memory>
#include <thread>

namespace vorra::services::ads {

// The thread that raises the ad client's events: one small thread with a queue, started with
// the object and joined when it is stopped or destroyed. Events run one at a time in the order
// they were posted; one that throws is logged and the next runs. Stopping lets the event being
// raised finish and drops those still queued, so nothing is raised once the client is gone.
// Runs one event handler; what it throws is logged and goes no further.
void RaiseGuarded(const std::function<void()>& handler);

class AdEventThread {
  public:
    AdEventThread();
    ~AdEventThread();
    AdEventThread(const AdEventThread&) = delete;
    AdEventThread& operator=(const AdEventThread&) = delete;

    // Queues an event; from any thread. After Stop it is dropped.
    void Post(std::function<void()> event);
    // Ends the thread (see above); safe to call twice. Called from one of its own events, it
    // cannot wait for itself: the thread then ends after that event, on its own.
    void Stop();
    // Whether the calling thread is this one.
    bool IsCurrent() const;

  private:
    struct Queue;
    std::shared_ptr<Queue> queue_;
    std::thread thread_;
};

}  // namespace vorra::services::ads
