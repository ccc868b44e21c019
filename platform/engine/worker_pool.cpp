/*
 * Runs submitted actions on a fixed set of threads fed from one queue. Workers take actions in the
 * order of submission and run them with the mutex released, so several can run at once and finish
 * in a different order. The destructor blocks until the queue is drained and the workers have
 * ended.
 */
#include "platform/engine/worker_pool.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/core/log.h"

namespace vorra::engine {

WorkerPool::WorkerPool(unsigned threads) {
    for (unsigned i = 0; i < std::max(1u, threads); ++i) {
        threads_.emplace_back([this] { Work(); });
    }
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
}

WorkerPool& WorkerPool::Shared() {
    // Half the hardware threads, held between 2 and 4: 6 give 3, and 0 (count unknown) gives 2.
    static WorkerPool pool(std::clamp(std::thread::hardware_concurrency() / 2, 2u, 4u));
    return pool;
}

void WorkerPool::Submit(std::function<void()> action) {
    if (!action) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(action));
    }
    wake_.notify_one();
}

void WorkerPool::Work() {
    for (;;) {
        std::function<void()> action;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Queued work still runs on shutdown; only an empty queue ends a worker.
            if (queue_.empty()) {
                return;
            }
            action = std::move(queue_.front());
            queue_.pop_front();
        }
        // An exception that left the thread's function would end the process through
        // std::terminate.
        try {
            action();
        } catch (const std::exception& e) {
            vorra::Log::Exception(std::string("worker task failed: ") + e.what());
        } catch (...) {
            vorra::Log::Exception("worker task failed with an unknown error");
        }
    }
}

}  // namespace vorra::engine
