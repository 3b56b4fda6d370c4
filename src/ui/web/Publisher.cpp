#include "ui/web/Publisher.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <span>
#include <unordered_set>
#include <utility>

#include "ui/Desktop.h"
#include "ui/ListBox.h"
#include "ui/web/ListItemJson.h"
#include "ui/web/Snapshot.h"

namespace zvr {

namespace {

using nlohmann::json;

// Enough for a page a few passes behind; an older one gets the whole state.
constexpr std::size_t kKeptPatches = 32;
// Entries painted and written out at a time.
constexpr std::size_t kPiece = 256;

// A list's entries stand in the published tree as a binary value holding the list's id: no text of the
// program's can look like one.
json ListMarker(std::uint64_t id) {
    std::vector<std::uint8_t> bytes(8);
    for (std::size_t i = 0; i < 8; ++i) {
        bytes[i] = static_cast<std::uint8_t>(id >> (8 * i));
    }
    return json::binary(std::move(bytes));
}

std::uint64_t MarkedList(const json& marker) {
    const auto& bytes = marker.get_binary();
    std::uint64_t id = 0;
    for (std::size_t i = 0; i < bytes.size() && i < 8; ++i) {
        id |= std::uint64_t{bytes[i]} << (8 * i);
    }
    return id;
}

// The list's own fields that what its entries draw depends on: not where it stands, which entry has the
// caret or where it is scrolled to (entries are drawn in their own coordinates).
std::string PaintKey(json own) {
    for (const char* field : {"left", "top", "visible", "hint", "showHint", "cursor", "tabStop", "itemIndex",
                              "topIndex", "selCount"}) {
        own.erase(field);
    }
    return own.dump();
}

std::string EscapePointerToken(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

void FindMarkers(const json& value, std::string& path,
                 std::unordered_map<std::uint64_t, std::string>& found) {
    if (value.is_binary()) {
        found[MarkedList(value)] = path;
        return;
    }
    const std::size_t length = path.size();
    if (value.is_object()) {
        for (const auto& [key, child] : value.items()) {
            if (child.is_structured() || child.is_binary()) {
                path += '/';
                path += EscapePointerToken(key);
                FindMarkers(child, path, found);
                path.resize(length);
            }
        }
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (value[i].is_structured() || value[i].is_binary()) {
                path += '/';
                path += std::to_string(i);
                FindMarkers(value[i], path, found);
                path.resize(length);
            }
        }
    }
}

void AddMarkers(const json& value, std::unordered_set<std::uint64_t>& found) {
    if (value.is_binary()) {
        found.insert(MarkedList(value));
    } else if (value.is_structured()) {
        for (const auto& child : value) {
            AddMarkers(child, found);
        }
    }
}

bool Named(const json& value) {
    return value.is_object() && value.contains("name") && value["name"].is_string();
}

// The JSON Patch operations that turn from into to. Arrays of named things (forms, controls) are
// matched by name at both ends, so a form that goes or comes before others (the splash screen closing)
// is one removal or addition and the others, long lists inside included, move along untouched.
void Diff(const json& from, const json& to, const std::string& path, json& ops) {
    if (from == to) {
        return;
    }
    if (from.type() != to.type() || !from.is_structured()) {
        ops.push_back({{"op", "replace"}, {"path", path}, {"value", to}});
        return;
    }
    if (from.is_object()) {
        for (const auto& [key, value] : from.items()) {
            if (!to.contains(key)) {
                ops.push_back({{"op", "remove"}, {"path", path + "/" + EscapePointerToken(key)}});
            }
        }
        for (const auto& [key, value] : to.items()) {
            const std::string at = path + "/" + EscapePointerToken(key);
            const auto old = from.find(key);
            if (old == from.end()) {
                ops.push_back({{"op", "add"}, {"path", at}, {"value", value}});
            } else {
                Diff(*old, value, at, ops);
            }
        }
        return;
    }
    const bool named =
        std::all_of(from.begin(), from.end(), Named) && std::all_of(to.begin(), to.end(), Named);
    std::size_t head = 0;
    std::size_t tail = 0;
    if (named) {
        while (head < from.size() && head < to.size() && from[head]["name"] == to[head]["name"]) {
            ++head;
        }
        while (tail < from.size() - head && tail < to.size() - head &&
               from[from.size() - 1 - tail]["name"] == to[to.size() - 1 - tail]["name"]) {
            ++tail;
        }
    } else {
        head = std::min(from.size(), to.size());
    }
    for (std::size_t i = 0; i < head; ++i) {
        Diff(from[i], to[i], path + "/" + std::to_string(i), ops);
    }
    // What lies between goes, backwards so that the indices hold, and the new comes in its place.
    for (std::size_t i = from.size() - tail; i > head; --i) {
        ops.push_back({{"op", "remove"}, {"path", path + "/" + std::to_string(i - 1)}});
    }
    for (std::size_t i = head; i < to.size() - tail; ++i) {
        ops.push_back({{"op", "add"}, {"path", path + "/" + std::to_string(i)}, {"value", to[i]}});
    }
    for (std::size_t n = 0; n < tail; ++n) {
        const std::size_t now = to.size() - tail + n;
        Diff(from[from.size() - tail + n], to[now], path + "/" + std::to_string(now), ops);
    }
}

void AddOperation(std::string& ops, const char* op, const std::string& path, const std::string* value) {
    ops += ops.empty() ? "{\"op\":\"" : ",{\"op\":\"";
    ops += op;
    ops += "\",\"path\":";
    ops += json(path).dump();
    if (value != nullptr) {
        ops += ",\"value\":";
        ops += *value;
    }
    ops += '}';
}

void WriteEntries(const std::vector<std::string>& entries, std::string& out) {
    out += '[';
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        out += entries[i];
    }
    out += ']';
}

// Entries that came or went in one stretch of a list (filtering it, or a track added in its order) move
// every entry after them by as many places, so most indices differ. When the list's start and end still
// agree, only the stretch between them goes out: its entries replaced where both lists have one, then the
// rest removed or added. False (nothing written) when the stretch is most of the list.
bool AddStretchOperations(std::string& ops, const std::string& at, std::span<const std::string> before,
                          std::span<const std::string> now) {
    const std::size_t shorter = std::min(before.size(), now.size());
    std::size_t head = 0;
    while (head < shorter && before[head] == now[head]) {
        ++head;
    }
    std::size_t tail = 0;
    while (tail < shorter - head && before[before.size() - 1 - tail] == now[now.size() - 1 - tail]) {
        ++tail;
    }
    const std::size_t gone = before.size() - head - tail;
    const std::size_t come = now.size() - head - tail;
    if (std::max(gone, come) * 2 > std::max(before.size(), now.size())) {
        return false;
    }
    const std::size_t both = std::min(gone, come);
    for (std::size_t i = head; i < head + both; ++i) {
        if (before[i] != now[i]) {
            AddOperation(ops, "replace", at + "/" + std::to_string(i), &now[i]);
        }
    }
    for (std::size_t i = head + gone; i > head + both; --i) {
        AddOperation(ops, "remove", at + "/" + std::to_string(i - 1), nullptr);
    }
    for (std::size_t i = head + both; i < head + come; ++i) {
        AddOperation(ops, "add", at + "/" + std::to_string(i), &now[i]);
    }
    return true;
}

} // namespace

struct Publisher::ListInPass {
    TCustomListBox* List;
    std::string PaintKey;
    unsigned long long Revision;
    std::uint64_t Id;
    bool Known;
};

Publisher::Publisher(Desktop& desktop) : desktop_(desktop) {
    desktop_.SetPublishHook([this](bool repaint) { Publish(repaint); });
    Publish();
}

Publisher::~Publisher() {
    desktop_.SetPublishHook(nullptr);
    StopWaiting();
}

void Publisher::Publish(bool repaint) {
    // Painting owner-drawn lists runs their handlers, which may run the loop again.
    if (publishing_) {
        return;
    }
    publishing_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{publishing_};

    std::vector<ListInPass> pass;
    json tree = BuildSnapshot(desktop_, [&](TCustomListBox& list, const json& own) {
        auto known = lists_.find(&list);
        const std::uint64_t id = known != lists_.end() ? known->second.Id : nextListId_++;
        pass.push_back({&list, PaintKey(own), list.Revision(), id, known != lists_.end()});
        return ListMarker(id);
    });
    bool changed = repaint || published_.is_null() || tree != published_;
    for (const ListInPass& seen : pass) {
        if (changed) {
            break;
        }
        auto old = lists_.find(seen.List);
        changed = old == lists_.end() || old->second.Revision != seen.Revision ||
                  old->second.PaintKey != seen.PaintKey ||
                  old->second.Fresh < static_cast<std::size_t>(seen.List->Items.Count());
    }
    if (changed) {
        Update(std::move(tree), pass, repaint);
    }
    std::uint64_t version;
    {
        std::lock_guard lock(stateMutex_);
        version = version_;
    }
    auto callbacks = std::exchange(whenPublished_, {});
    for (auto& callback : callbacks) {
        callback(version);
    }
}

std::size_t Publisher::FirstPartEnd(const TCustomListBox& list) {
    const int rows = list.ItemHeight > 0 ? (list.Height + list.ItemHeight - 1) / list.ItemHeight : 0;
    return static_cast<std::size_t>(std::max(0, list.TopIndex()) + std::max(0, rows)) + kFirstPartBeyondView;
}

void Publisher::Update(json tree, std::vector<ListInPass>& pass, bool repaint) {
    // What each list's entries become: all of them, or only the ones that changed.
    struct ListChange {
        ListInPass* Seen;
        std::optional<std::vector<std::string>> All;
        std::vector<std::pair<int, std::string>> Entries;
        std::size_t Fresh;
        // Reshaped: for every entry, its index in what went out before, or -1 for a new one (in Entries).
        std::optional<std::vector<int>> Sources;
    };
    std::vector<ListChange> changes;
    bool restToCome = false;
    // Painted and written out a piece at a time, so that what a long list drew is never held whole.
    auto paint = [](TCustomListBox& list, const std::vector<int>& indices, auto&& take) {
        ListItemJsonWriter writer;
        for (std::size_t at = 0; at < indices.size(); at += kPiece) {
            const std::vector<int> piece(
                indices.begin() + static_cast<std::ptrdiff_t>(at),
                indices.begin() + static_cast<std::ptrdiff_t>(std::min(indices.size(), at + kPiece)));
            std::vector<std::vector<TCanvasOp>> painted;
            if (list.Style == lbOwnerDrawFixed) {
                painted = list.PaintItems(piece);
            }
            for (std::size_t n = 0; n < piece.size(); ++n) {
                take(piece[n], writer.Write(list, piece[n], n < painted.size() ? &painted[n] : nullptr));
            }
        }
    };
    for (ListInPass& seen : pass) {
        TCustomListBox& list = *seen.List;
        const PublishedList* old = seen.Known ? &lists_.at(&list) : nullptr;
        const std::size_t count = static_cast<std::size_t>(list.Items.Count());
        // A list made where a gone one stood may look like it; its count then gives it away, mostly.
        const bool sameCount = old != nullptr && old->Entries.size() == count;
        const bool samePaint = old != nullptr && !repaint && old->PaintKey == seen.PaintKey;
        // Entries kept, gone and new (a filter's change): the ones kept go on as they went out, and only the
        // new ones and the ones whose marks changed are painted, when they are a few.
        if (samePaint && old->Fresh >= old->Count && old->Entries.size() == old->Count) {
            std::optional<TCustomListBox::TEntryChanges> since = list.ChangesSince(old->Revision);
            if (since && since->Sources) {
                std::vector<int> indices = std::move(since->Changed);
                for (std::size_t i = 0; i < since->Sources->size(); ++i) {
                    if ((*since->Sources)[i] < 0) {
                        indices.push_back(static_cast<int>(i));
                    }
                }
                if (indices.size() <= kPartsAbove) {
                    std::sort(indices.begin(), indices.end());
                    ListChange change{&seen, std::nullopt, {}, count, std::move(since->Sources)};
                    paint(list, indices, [&](int index, std::string entry) {
                        change.Entries.emplace_back(index, std::move(entry));
                    });
                    changes.push_back(std::move(change));
                    continue;
                }
            }
        }
        std::optional<std::vector<int>> which;
        if (sameCount && samePaint && old->Fresh == count) {
            which = list.EntriesChangedSince(old->Revision);
        }
        // The entries painted whole this pass: all of them; of a long list only the first part, up to a
        // screenful beyond where it is scrolled to, and the rest in the next pass; in that pass, when the
        // list has not changed since, the rest.
        std::size_t from = 0;
        std::size_t to = count;
        if (!which) {
            if (samePaint && old->Revision == seen.Revision && old->Fresh < count) {
                from = std::min(old->Fresh, old->Entries.size());
            } else if (count > kPartsAbove) {
                to = std::min(count, FirstPartEnd(list));
            }
        }
        std::vector<int> all;
        if (!which) {
            all.resize(to - from);
            for (std::size_t i = 0; i < all.size(); ++i) {
                all[i] = static_cast<int>(from + i);
            }
            // Painted whole but compared entry by entry, so that only what differs is held twice.
            if (sameCount) {
                which = std::move(all);
                all.clear();
            }
        }
        const std::vector<int>& indices = which ? *which : all;
        ListChange change{&seen, std::nullopt, {}, to, std::nullopt};
        if (change.Fresh < count) {
            restToCome = true;
        }
        if (!which) {
            change.All.emplace();
            change.All->reserve(to);
            // The first part, sent in the pass before, stays as it went.
            if (from > 0) {
                change.All->assign(old->Entries.begin(),
                                   old->Entries.begin() + static_cast<std::ptrdiff_t>(from));
            }
        }
        paint(list, indices, [&](int index, std::string entry) {
            if (change.All) {
                change.All->push_back(std::move(entry));
            } else if (static_cast<std::size_t>(index) < old->Entries.size() &&
                       old->Entries[static_cast<std::size_t>(index)] != entry) {
                change.Entries.emplace_back(index, std::move(entry));
            }
        });
        changes.push_back(std::move(change));
    }
    // The rest goes in the next pass, which this task brings about however quiet the loop is.
    if (restToCome) {
        desktop_.Loop().Post([] {});
    }

    std::unordered_map<std::uint64_t, std::string> paths;
    std::string path;
    FindMarkers(tree, path, paths);
    // The tree's own changes come first. A list that came, or now stands where another stood, is carried
    // whole in them; every other list keeps on the page what it had (moved along with its form, if so)
    // and gets what changed entry by entry, at the place where it now stands.
    json treeOps = json::array();
    if (!published_.is_null()) {
        Diff(published_, tree, "", treeOps);
    }
    // The lists the tree's changes carry whole.
    std::unordered_set<std::uint64_t> carried;
    for (const auto& op : treeOps) {
        if (op.contains("value")) {
            AddMarkers(op["value"], carried);
        }
    }

    std::lock_guard lock(stateMutex_);
    std::string entryOps;
    for (ListChange& change : changes) {
        const ListInPass& seen = *change.Seen;
        PublishedList& published = lists_[seen.List];
        const std::string& at = paths[seen.Id];
        const bool byEntry = seen.Known && !carried.contains(seen.Id);
        if (change.Sources) {
            ApplyReshape(published, *change.Sources, std::move(change.Entries), byEntry ? &at : nullptr,
                         entryOps);
        } else if (!change.All) {
            // When most entries changed (a new font, say), the list goes whole.
            const bool most = change.Entries.size() * 2 > published.Entries.size();
            for (auto& [index, entry] : change.Entries) {
                std::string& slot = published.Entries[static_cast<std::size_t>(index)];
                if (byEntry && !most) {
                    AddOperation(entryOps, "replace", at + "/" + std::to_string(index), &entry);
                }
                published.Bytes = published.Bytes - slot.size() + entry.size();
                slot = std::move(entry);
            }
            if (byEntry && most) {
                std::string whole;
                WriteEntries(published.Entries, whole);
                AddOperation(entryOps, "replace", at, &whole);
            }
        } else {
            std::vector<std::string>& now = *change.All;
            std::vector<std::string>& before = published.Entries;
            // A long list painted in part: its rest is taken to be the end of what the page has, which is
            // where it now is when entries came or went above it (a filter box's click). Then only the
            // stretch within the first part goes out, not the page's whole list shortened to that part, and
            // the next pass sends the entries of the rest that were not as taken, mostly none.
            const std::size_t count = static_cast<std::size_t>(seen.List->Items.Count());
            bool restKept = false;
            if (byEntry && now.size() < count && count - now.size() <= before.size()) {
                const std::size_t standsFor = before.size() - (count - now.size());
                if (AddStretchOperations(entryOps, at, std::span(before).first(standsFor), now)) {
                    now.reserve(count);
                    std::move(before.begin() + static_cast<std::ptrdiff_t>(standsFor), before.end(),
                              std::back_inserter(now));
                    restKept = true;
                }
            }
            if (byEntry && !restKept) {
                const std::size_t common = std::min(before.size(), now.size());
                std::size_t differing = std::max(before.size(), now.size()) - common;
                for (std::size_t i = 0; i < common; ++i) {
                    differing += before[i] != now[i] ? 1 : 0;
                }
                if (differing * 2 > std::max(before.size(), now.size())) {
                    if (!AddStretchOperations(entryOps, at, before, now)) {
                        std::string whole;
                        WriteEntries(now, whole);
                        AddOperation(entryOps, "replace", at, &whole);
                    }
                } else {
                    for (std::size_t i = 0; i < common; ++i) {
                        if (before[i] != now[i]) {
                            AddOperation(entryOps, "replace", at + "/" + std::to_string(i), &now[i]);
                        }
                    }
                    for (std::size_t i = common; i < now.size(); ++i) {
                        AddOperation(entryOps, "add", at + "/" + std::to_string(i), &now[i]);
                    }
                    for (std::size_t i = before.size(); i > now.size(); --i) {
                        AddOperation(entryOps, "remove", at + "/" + std::to_string(i - 1), nullptr);
                    }
                }
            }
            published.Bytes = 0;
            for (const std::string& entry : now) {
                published.Bytes += entry.size() + 1;
            }
            published.Entries = std::move(now);
        }
        published.Id = seen.Id;
        published.Revision = seen.Revision;
        published.PaintKey = seen.PaintKey;
        published.Fresh = change.Fresh;
        published.Count = static_cast<std::size_t>(seen.List->Items.Count());
    }
    std::erase_if(lists_, [&](const auto& entry) { return !paths.contains(entry.second.Id); });

    const bool first = published_.is_null();
    std::string patch;
    for (const auto& op : treeOps) {
        patch += patch.empty() ? "" : ",";
        Write(op, patch);
    }
    if (!entryOps.empty()) {
        patch += patch.empty() ? "" : ",";
        patch += entryOps;
    }
    published_ = std::move(tree);
    if (patch.empty() && !first) {
        return;
    }
    ++version_;
    std::size_t listBytes = 0;
    for (const auto& [list, published] : lists_) {
        listBytes += published.Bytes;
    }
    patchBytes_ += patch.size();
    // Writing the tree out to weigh it costs about as much as building it, in every pass: it is weighed
    // again only when the patches kept come near what the state weighed last.
    if (first || patchBytes_ * 2 > treeBytes_ + listBytes) {
        treeBytes_ = published_.dump().size();
    }
    stateBytes_ = treeBytes_ + listBytes;
    patches_.emplace_back(version_, std::move(patch));
    // Patches that together outweigh the whole state are cheaper sent as the state.
    while (patches_.size() > kKeptPatches || (!patches_.empty() && patchBytes_ > stateBytes_)) {
        patchBytes_ -= patches_.front().second.size();
        patches_.pop_front();
    }
    stateChanged_.notify_all();
}

void Publisher::ApplyReshape(PublishedList& published, const std::vector<int>& sources,
                             std::vector<std::pair<int, std::string>> painted, const std::string* at,
                             std::string& ops) {
    std::vector<std::string> before = std::move(published.Entries);
    std::vector<std::string> now(sources.size());
    std::vector<bool> kept(before.size(), false);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (sources[i] >= 0) {
            now[i] = std::move(before[static_cast<std::size_t>(sources[i])]);
            kept[static_cast<std::size_t>(sources[i])] = true;
        }
    }
    // The kept entries painted again (their marks went) that look otherwise now.
    std::vector<int> replaced;
    for (auto& [index, entry] : painted) {
        std::string& slot = now[static_cast<std::size_t>(index)];
        if (sources[static_cast<std::size_t>(index)] >= 0 && slot != entry) {
            replaced.push_back(index);
        }
        slot = std::move(entry);
    }
    if (at != nullptr) {
        const std::size_t gone = static_cast<std::size_t>(std::count(kept.begin(), kept.end(), false));
        const std::size_t come = static_cast<std::size_t>(std::count(sources.begin(), sources.end(), -1));
        // The page removes and adds one entry at a time: most of a list changed goes whole.
        if ((gone + come + replaced.size()) * 2 > std::max(before.size(), now.size())) {
            std::string whole;
            WriteEntries(now, whole);
            AddOperation(ops, "replace", *at, &whole);
        } else {
            // The gone ones backwards, so that the indices hold; then the kept stand in their order, and the
            // new ones go in at their places from the first on.
            for (std::size_t i = before.size(); i > 0; --i) {
                if (!kept[i - 1]) {
                    AddOperation(ops, "remove", *at + "/" + std::to_string(i - 1), nullptr);
                }
            }
            for (std::size_t i = 0; i < sources.size(); ++i) {
                if (sources[i] < 0) {
                    AddOperation(ops, "add", *at + "/" + std::to_string(i), &now[i]);
                }
            }
            for (int index : replaced) {
                AddOperation(ops, "replace", *at + "/" + std::to_string(index),
                             &now[static_cast<std::size_t>(index)]);
            }
        }
    }
    published.Bytes = 0;
    for (const std::string& entry : now) {
        published.Bytes += entry.size() + 1;
    }
    published.Entries = std::move(now);
}

void Publisher::Write(const json& value, std::string& out) const {
    if (value.is_binary()) {
        const std::uint64_t id = MarkedList(value);
        for (const auto& [list, published] : lists_) {
            if (published.Id == id) {
                WriteEntries(published.Entries, out);
                return;
            }
        }
        out += "[]";
    } else if (value.is_object()) {
        out += '{';
        bool first = true;
        for (const auto& [key, child] : value.items()) {
            out += first ? "" : ",";
            first = false;
            out += json(key).dump();
            out += ':';
            Write(child, out);
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        for (std::size_t i = 0; i < value.size(); ++i) {
            out += i > 0 ? "," : "";
            Write(value[i], out);
        }
        out += ']';
    } else {
        out += value.dump();
    }
}

std::string Publisher::StateJsonLocked() const {
    // Written for each asking, and not kept: a page asks for it only when it connects or fell behind.
    std::string state;
    state.reserve(stateBytes_ + 64);
    json root = published_;
    root["version"] = version_;
    Write(root, state);
    return state;
}

Publisher::State Publisher::CurrentState() const {
    std::lock_guard lock(stateMutex_);
    return State{version_, StateJsonLocked()};
}

Publisher::State Publisher::WaitForChanges(std::uint64_t since, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(stateMutex_);
    const std::uint64_t wakes = wakes_;
    stateChanged_.wait_for(lock, timeout,
                           [&] { return version_ > since || stopWaiting_ || wakes_ != wakes; });
    // The first kept patch leads from the version before it (the first version has none).
    // A page that is up to date gets an empty patch, so a quiet long-poll costs no whole state.
    const bool current = since == version_ && since > 0;
    if (!current && (since > version_ || patches_.empty() || patches_.front().first > since + 1 ||
                     (patches_.front().first == since + 1 && since == 0))) {
        return State{version_, StateJsonLocked()};
    }
    std::string ops;
    for (const auto& [version, patch] : patches_) {
        if (version > since && !patch.empty()) {
            ops += ops.empty() ? "" : ",";
            ops += patch;
        }
    }
    return State{version_, "{\"patch\":[" + ops + "],\"since\":" + std::to_string(since) +
                               ",\"version\":" + std::to_string(version_) + "}"};
}

Publisher::State Publisher::WaitForState(std::uint64_t since, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(stateMutex_);
    const std::uint64_t wakes = wakes_;
    stateChanged_.wait_for(lock, timeout,
                           [&] { return version_ > since || stopWaiting_ || wakes_ != wakes; });
    return State{version_, StateJsonLocked()};
}

void Publisher::StopWaiting() {
    {
        std::lock_guard lock(stateMutex_);
        stopWaiting_ = true;
    }
    stateChanged_.notify_all();
}

void Publisher::WakeWaits() const {
    {
        std::lock_guard lock(stateMutex_);
        ++wakes_;
    }
    stateChanged_.notify_all();
}

void Publisher::WhenPublished(std::function<void(std::uint64_t)> callback) {
    whenPublished_.push_back(std::move(callback));
}

} // namespace zvr
