#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vorra::services::http {

// A fixed number of threads taking jobs from a bounded queue. A job that finds the queue full
// is refused at once rather than waited for, so the caller can answer "busy" instead of
// stalling.
class WorkerPool {
  public:
    WorkerPool(std::size_t threads, std::size_t maxQueued);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // False when the queue is full or the pool has stopped; the job is then not run.
    bool TryPost(std::function<void()> job);
    // Drops the jobs not yet begun and waits for the running ones. Idempotent.
    void Stop();

  private:
    void Work();

    std::size_t maxQueued_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace vorra::services::http
