/*
 * Runs each task handed to enqueue on its own thread while fewer than limit_ are running, and
 * queues the rest. A thread that finishes a task takes the next queued one itself, so queued work
 * starts without a new thread. A thread that finds the queue empty records its id for a later Reap
 * under the lock. shutdown waits until running_ is zero, then joins whatever threads remain.
 */
#include "ui/web/ConnectionThreads.h"

#include <algorithm>
#include <utility>

namespace zvr {

ConnectionThreads::~ConnectionThreads() {
    shutdown();
}

void ConnectionThreads::enqueue(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    Reap();
    if (running_ >= limit_) {
        waiting_.push_back(std::move(fn));
        return;
    }
    ++running_;
    threads_.emplace_back([this, fn = std::move(fn)]() mutable { Serve(std::move(fn)); });
}

void ConnectionThreads::Serve(std::function<void()> fn) {
    for (;;) {
        fn();
        std::lock_guard lock(mutex_);
        if (waiting_.empty()) {
            --running_;
            // A thread cannot join itself, so its id waits here until the next enqueue or shutdown
            // joins it.
            ended_.push_back(std::this_thread::get_id());
            idle_.notify_all();
            return;
        }
        fn = std::move(waiting_.front());
        waiting_.pop_front();
    }
}

void ConnectionThreads::Reap() {
    for (auto it = threads_.begin(); it != threads_.end();) {
        auto ended = std::find(ended_.begin(), ended_.end(), it->get_id());
        if (ended == ended_.end()) {
            ++it;
            continue;
        }
        ended_.erase(ended);
        it->join();
        it = threads_.erase(it);
    }
}

void ConnectionThreads::shutdown() {
    std::list<std::thread> threads;
    {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [&] { return running_ == 0; });
        threads.swap(threads_);
        ended_.clear();
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
}

} // namespace zvr
