#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace zvr {

class Desktop;
class TCustomListBox;

// Publishes what a desktop shows, for the page: after every loop pass that ran a task or a timer, whenever a
// modal loop starts and whenever the desktop is told to, it looks whether anything shown changed, and when
// it did it raises the version and wakes the threads waiting for it.
// A long list is what makes a change expensive, so lists are kept apart from the rest: the published tree
// holds a marker where a list's entries go, and each list keeps its entries dumped one by one. A pass
// compares the small tree and each list's revision; only then are the entries that changed painted again
// (a selection click: the few it touched), and the change goes out as JSON Patch operations for the tree
// and for single entries. The whole state is written out only when someone asks for it, and not kept.
// WaitForState, WaitForChanges, CurrentState, StopWaiting and WakeWaits are the only members other threads
// may call.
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
    // Ends the waits going on now: they answer as their time-out would (a page's socket that closed
    // lets go of its wait so).
    void WakeWaits() const;
    // Called with the version of the next publication (GUI thread); this is how the answer to an event waits
    // for its effect.
    void WhenPublished(std::function<void(std::uint64_t version)> callback);

  private:
    // A list's entries as published.
    struct PublishedList {
        std::uint64_t Id = 0;
        // What the entries' drawing depends on besides the entries: the list's own fields.
        std::string PaintKey;
        unsigned long long Revision = 0;
        std::vector<std::string> Entries;
        std::size_t Bytes = 0;
        // The entries from the first on that went out as the list now is; the rest (missing or as before)
        // still to come.
        std::size_t Fresh = 0;
        // How many entries the list had then.
        std::size_t Count = 0;
    };
    struct ListInPass;

    // A list longer than this goes out in two parts when painted whole: first its entries up to
    // kFirstPartBeyondView beyond the screenful it shows (FirstPartEnd), at once, and the rest in the
    // next pass. What a change shows is then on the page without waiting for thousands of entries.
    static constexpr std::size_t kPartsAbove = 1024;
    static constexpr std::size_t kFirstPartBeyondView = 256;
    static std::size_t FirstPartEnd(const TCustomListBox& list);

    // Paints what changed and publishes tree, the new snapshot with its lists' markers.
    void Update(nlohmann::json tree, std::vector<ListInPass>& pass, bool repaint);
    // Makes published's entries those of the list reshaped: kept ones moved along, painted ones in their
    // places. With at (the list's place in the tree), the JSON Patch operations that do the same on the page
    // go to ops.
    static void ApplyReshape(PublishedList& published, const std::vector<int>& sources,
                             std::vector<std::pair<int, std::string>> painted, const std::string* at,
                             std::string& ops);
    // Writes value as JSON with every list marker replaced by that list's entries.
    void Write(const nlohmann::json& value, std::string& out) const;
    std::string StateJsonLocked() const;

    Desktop& desktop_;
    bool publishing_ = false;
    std::uint64_t nextListId_ = 1;
    std::vector<std::function<void(std::uint64_t)>> whenPublished_;

    // Written by the GUI thread under the mutex, read by it without and by the others under it.
    nlohmann::json published_;
    std::unordered_map<const TCustomListBox*, PublishedList> lists_;

    mutable std::mutex stateMutex_;
    mutable std::condition_variable stateChanged_;
    std::uint64_t version_ = 0;
    // About how long the whole state is when written out, and its tree without the lists' entries when it
    // was last weighed.
    std::size_t stateBytes_ = 0;
    std::size_t treeBytes_ = 0;
    // The JSON Patch operations that led to each of the last versions, dumped without the brackets.
    std::deque<std::pair<std::uint64_t, std::string>> patches_;
    std::size_t patchBytes_ = 0;
    bool stopWaiting_ = false;
    mutable std::uint64_t wakes_ = 0;
};

} // namespace zvr
