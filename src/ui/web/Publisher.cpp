#include "ui/web/Publisher.h"

#include <utility>

#include "ui/Desktop.h"
#include "ui/ListBox.h"
#include "ui/web/Snapshot.h"

namespace zvr {

namespace {

// Enough for a page a few passes behind; an older one gets the whole state.
constexpr std::size_t kKeptPatches = 32;

} // namespace

Publisher::Publisher(Desktop& desktop) : desktop_(desktop) {
    desktop_.SetPublishHook([this](bool repaint) { Publish(repaint); });
    Publish();
}

Publisher::~Publisher() {
    desktop_.SetPublishHook(nullptr);
    StopWaiting();
}

nlohmann::json Publisher::Outline() {
    return BuildSnapshot(desktop_, [](TCustomListBox& list, const nlohmann::json&) {
        return nlohmann::json::array({reinterpret_cast<std::uintptr_t>(&list), list.Revision()});
    });
}

nlohmann::json Publisher::Snapshot() {
    for (auto& [list, painted] : painted_) {
        painted.Seen = false;
    }
    nlohmann::json snapshot = BuildSnapshot(desktop_, [this](TCustomListBox& list, const nlohmann::json& own) {
        // What an entry draws depends on the list's own fields (font, colour, size) as well as its entries.
        std::string key = std::to_string(list.Revision()) + own.dump();
        PaintedList& painted = painted_[&list];
        painted.Seen = true;
        if (painted.Key != key || painted.Items.is_null()) {
            painted.Items = ListItemsSnapshot(list);
            painted.Key = std::move(key);
        }
        return painted.Items;
    });
    std::erase_if(painted_, [](const auto& entry) { return !entry.second.Seen; });
    return snapshot;
}

void Publisher::Publish(bool repaint) {
    // A snapshot paints owner-drawn lists, whose handlers may run the loop again.
    if (publishing_) {
        return;
    }
    publishing_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{publishing_};

    if (repaint) {
        painted_.clear();
    }
    nlohmann::json outline = Outline();
    bool changed = repaint || outline != outline_;
    if (changed) {
        outline_ = std::move(outline);
    }
    std::uint64_t version;
    if (!changed && !published_.is_null()) {
        std::lock_guard lock(stateMutex_);
        version = state_.Version;
    } else {
        nlohmann::json snapshot = Snapshot();
        std::lock_guard lock(stateMutex_);
        if (snapshot != published_ || state_.Json.empty()) {
            std::string patch;
            if (!published_.is_null()) {
                patch = nlohmann::json::diff(published_, snapshot).dump();
                patch = patch.substr(1, patch.size() - 2);
            }
            published_ = snapshot;
            ++state_.Version;
            patchBytes_ += patch.size();
            patches_.emplace_back(state_.Version, std::move(patch));
            snapshot["version"] = state_.Version;
            state_.Json = snapshot.dump();
            // Patches that together outweigh the whole state are cheaper sent as the state.
            while (patches_.size() > kKeptPatches || (!patches_.empty() && patchBytes_ > state_.Json.size())) {
                patchBytes_ -= patches_.front().second.size();
                patches_.pop_front();
            }
            stateChanged_.notify_all();
        }
        version = state_.Version;
    }
    auto callbacks = std::exchange(whenPublished_, {});
    for (auto& callback : callbacks) {
        callback(version);
    }
}

Publisher::State Publisher::CurrentState() const {
    std::lock_guard lock(stateMutex_);
    return state_;
}

Publisher::State Publisher::WaitForChanges(std::uint64_t since, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(stateMutex_);
    stateChanged_.wait_for(lock, timeout, [&] { return state_.Version > since || stopWaiting_; });
    // The first kept patch leads from the version before it (the first version has none).
    // A page that is up to date gets an empty patch, so a quiet long-poll costs no whole state.
    const bool current = since == state_.Version && since > 0;
    if (!current && (since > state_.Version || patches_.empty() || patches_.front().first > since + 1 ||
                     (patches_.front().first == since + 1 && since == 0))) {
        return state_;
    }
    std::string ops;
    for (const auto& [version, patch] : patches_) {
        if (version > since && !patch.empty()) {
            ops += ops.empty() ? "" : ",";
            ops += patch;
        }
    }
    return State{state_.Version, "{\"patch\":[" + ops + "],\"since\":" + std::to_string(since) +
                                     ",\"version\":" + std::to_string(state_.Version) + "}"};
}

Publisher::State Publisher::WaitForState(std::uint64_t since, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(stateMutex_);
    stateChanged_.wait_for(lock, timeout, [&] { return state_.Version > since || stopWaiting_; });
    return state_;
}

void Publisher::StopWaiting() {
    {
        std::lock_guard lock(stateMutex_);
        stopWaiting_ = true;
    }
    stateChanged_.notify_all();
}

void Publisher::WhenPublished(std::function<void(std::uint64_t)> callback) {
    whenPublished_.push_back(std::move(callback));
}

} // namespace zvr
