#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

#include <httplib.h>

namespace zvr {

// The web server's connections each on a thread of their own, up to `limit` at once; more wait for a free
// one. With a fixed pool, a handful of connections that another local process opens and leaves idle, or
// feeds a byte at a time, would hold every worker and leave the page's own requests queued behind them.
class ConnectionThreads : public httplib::TaskQueue {
  public:
    explicit ConnectionThreads(std::size_t limit) : limit_(limit) {}
    ~ConnectionThreads() override;

    void enqueue(std::function<void()> fn) override;
    // Waits until every connection, waiting ones included, has been served.
    void shutdown() override;

  private:
    // Serves fn and then waiting connections until none is left.
    void Serve(std::function<void()> fn);
    // Joins the threads that have ended (under the lock).
    void Reap();

    const std::size_t limit_;
    std::mutex mutex_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> waiting_;
    std::list<std::thread> threads_;
    std::vector<std::thread::id> ended_;
    std::size_t running_ = 0;
};

} // namespace zvr
