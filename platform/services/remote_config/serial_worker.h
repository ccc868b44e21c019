#pragma once

#include <functional>
#include <memory>

namespace vorra::services {

// One thread of its own that runs the tasks given to it one after another, in the order given.
// A task that throws is logged and the next one runs. Stop() (and so the destructor) lets the
// thread run what is queued, tasks queued meanwhile included, and waits until it has ended;
// called from one of the thread's own tasks, it runs them at once right there, and the thread
// ends by itself when that task returns. A task given once the thread has ended is dropped.
class SerialWorker {
  public:
    SerialWorker();
    ~SerialWorker();
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    // Safe from any thread.
    void Submit(std::function<void()> task);
    // From the owner (or one of the tasks), once.
    void Stop();

  private:
    // Shared with the thread, which may outlive this object by the end of a task when Stop()
    // is called from that task.
    struct Queue;
    std::shared_ptr<Queue> queue_;
};

}  // namespace vorra::services
