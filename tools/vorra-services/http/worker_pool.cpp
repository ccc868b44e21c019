/*
 * Runs posted jobs, begun in the order they were posted, on threads that the constructor starts.
 * TryPost, Stop and the workers share the queue and the stopping flag under one mutex, and a
 * condition variable wakes waiting workers when either changes.
 */
#include "tools/vorra-services/http/worker_pool.h"

#include <utility>

namespace vorra::services::http {

WorkerPool::WorkerPool(std::size_t threads, std::size_t maxQueued) : maxQueued_(maxQueued) {
    threads_.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) {
        threads_.emplace_back([this] { Work(); });
    }
}

WorkerPool::~WorkerPool() {
    Stop();
}

bool WorkerPool::TryPost(std::function<void()> job) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Only waiting jobs count towards the limit, as a worker removes a job before running it.
        if (stopping_ || jobs_.size() >= maxQueued_) {
            return false;
        }
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

void WorkerPool::Stop() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) {
        if (thread.joinable()) {
            thread.join();
        }
    }
}

void WorkerPool::Work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) {
                return;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs without the lock, so a long job holds up neither TryPost nor the other workers.
        job();
    }
}

}  // namespace vorra::services::http
