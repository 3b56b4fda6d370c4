#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace zvr {

class Desktop;
class TCustomListBox;

// Publishes what a desktop shows, for the page: after every loop pass that ran a task or a timer, whenever a
// modal loop starts and whenever the desktop is told to, it takes a snapshot (ui/web/Snapshot.h), and when
// that differs from the last one it raises the version and wakes the threads waiting for it.
// Most passes change nothing (a timer that polls and finds nothing to do), so each pass first takes an
// outline, in which a list's entries stand as its revision; only when the outline differs from the last
// one is the snapshot taken, and only lists whose revision or own fields changed are painted again.
// WaitForState, CurrentState and StopWaiting are the only members other threads may call.
class Publisher {
  public:
    // Hooks into the desktop and publishes its first snapshot; the desktop must outlive the publisher.
    explicit Publisher(Desktop& desktop);
    ~Publisher();
    Publisher(const Publisher&) = delete;
    Publisher& operator=(const Publisher&) = delete;

    // The desktop whose snapshots this publishes.
    Desktop& Source() const { return desktop_; }

    struct State {
        std::uint64_t Version = 0;
        std::string Json;
    };
    // Publishes what changed; with repaint, every owner-drawn list is painted again, for what its
    // entries' objects draw may have changed without the list knowing.
    void Publish(bool repaint = false);
    State CurrentState() const;
    // Blocks until the version is greater than since, the timeout passes or StopWaiting was called; returns
    // the state then.
    State WaitForState(std::uint64_t since, std::chrono::milliseconds timeout) const;
    // As WaitForState, but when the versions after since are all still kept, the answer carries only
    // the changes: {"version": V, "since": since, "patch": [JSON Patch operations]}.
    State WaitForChanges(std::uint64_t since, std::chrono::milliseconds timeout) const;
    void StopWaiting();
    // Called with the version of the next publication (GUI thread); this is how the answer to an event waits
    // for its effect.
    void WhenPublished(std::function<void(std::uint64_t version)> callback);

  private:
    struct PaintedList {
        std::string Key;
        nlohmann::json Items;
        bool Seen = false;
    };
    nlohmann::json Outline();
    nlohmann::json Snapshot();

    Desktop& desktop_;
    bool publishing_ = false;
    nlohmann::json outline_;
    nlohmann::json published_;
    std::unordered_map<const TCustomListBox*, PaintedList> painted_;
    std::vector<std::function<void(std::uint64_t)>> whenPublished_;

    mutable std::mutex stateMutex_;
    mutable std::condition_variable stateChanged_;
    State state_;
    // The JSON Patch operations that led to each of the last versions, dumped without the brackets.
    std::deque<std::pair<std::uint64_t, std::string>> patches_;
    std::size_t patchBytes_ = 0;
    bool stopWaiting_ = false;
};

} // namespace zvr
