#include "platform/services/remote_config/serial_worker.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "platform/core/log.h"

namespace vorra::services {

struct SerialWorker::Queue {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> tasks;  // guarded by mutex
    bool stopping = false;                    // guarded by mutex
    bool ended = false;                       // guarded by mutex
    std::thread thread;

    // The next task; none once stopping with nothing left, and then the queue has ended.
    std::function<void()> Next(bool wait) {
        std::unique_lock lock(mutex);
        if (wait) {
            wake.wait(lock, [this] { return stopping || !tasks.empty(); });
        }
        if (tasks.empty()) {
            ended = true;
            return {};
        }
        std::function<void()> task = std::move(tasks.front());
        tasks.pop_front();
        return task;
    }

    // Runs tasks until Next() gives none; waits for more until stopping when `wait`.
    void RunAll(bool wait) {
        while (std::function<void()> task = Next(wait)) {
            try {
                task();
            } catch (const std::exception& error) {
                Log::Error(std::string("a worker task failed: ") + error.what());
            } catch (...) {
                Log::Error("a worker task failed");
            }
        }
    }
};

SerialWorker::SerialWorker() : queue_(std::make_shared<Queue>()) {
    queue_->thread = std::thread([queue = queue_] { queue->RunAll(true); });
}

SerialWorker::~SerialWorker() {
    Stop();
}

void SerialWorker::Submit(std::function<void()> task) {
    {
        std::lock_guard lock(queue_->mutex);
        if (queue_->ended) {
            return;
        }
        queue_->tasks.push_back(std::move(task));
    }
    queue_->wake.notify_one();
}

void SerialWorker::Stop() {
    {
        std::lock_guard lock(queue_->mutex);
        queue_->stopping = true;
    }
    queue_->wake.notify_one();
    if (!queue_->thread.joinable()) {
        return;
    }
    if (queue_->thread.get_id() == std::this_thread::get_id()) {
        // A thread cannot wait for itself: the rest runs here, inside the task that stops it.
        queue_->RunAll(false);
        queue_->thread.detach();
        return;
    }
    queue_->thread.join();
}

}  // namespace vorra::services
