#include "tracks/TrackDatabase.h"

#include "platform/SideFile.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace zvr {

TTrackDatabase::TTrackDatabase(const platform::FileSystem& files, std::string path)
    : files_(files), path_(std::move(path)) {}

TTrackDatabase::TContent TTrackDatabase::Load() const {
    return Load({});
}

TTrackDatabase::TContent TTrackDatabase::Load(std::vector<TTrackRec> room) const {
    // What a write broken off (a kill, a crash) left beside the file.
    files_.RemoveStaleStaging(path_);
    TContent content;
    room.clear();
    content.Recs = std::move(room);
    if (!files_.FileExists(path_)) {
        return content;
    }
    platform::FileReader reader = files_.OpenRead(path_);
    content.Found = true;
    const std::size_t expected =
        static_cast<std::size_t>(std::max<std::int64_t>(reader.Size(), 0)) / TTrackRec::Size;
    std::vector<TTrackRec>& recs = content.Recs;
    std::string& damaged = content.Unreadable;
    // Of the records read into recs from `from` on, keeps those that are records, in order, and the
    // others' bytes as damaged.
    auto keepRecords = [&](std::size_t from) {
        std::size_t kept = from;
        for (std::size_t i = from; i < recs.size(); ++i) {
            if (IsTrackRecord(recs[i])) {
                if (kept != i) {
                    recs[kept] = recs[i];
                }
                ++kept;
            } else {
                ++content.Skipped;
                const TTrackRec::Bytes bytes = recs[i].ToBytes();
                damaged.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            }
        }
        recs.resize(kept);
    };
    // On a little-endian machine the file's bytes are the records': as many as the file's size holds are
    // read straight into their places, in one read.
    if constexpr (std::endian::native == std::endian::little) {
        recs.resize(expected);
        const std::size_t got = reader.Read(recs.data(), expected * TTrackRec::Size);
        const std::size_t whole = got / TTrackRec::Size;
        // A record broken off where the file ended early (another program shortened it since).
        const std::string broken(reinterpret_cast<const char*>(recs.data() + whole), got % TTrackRec::Size);
        recs.resize(whole);
        keepRecords(0);
        if (!broken.empty()) {
            ++content.Skipped;
            damaged += broken;
        }
        if (got < expected * TTrackRec::Size) {
            return content;
        }
    } else {
        recs.reserve(expected);
    }
    // The rest: on another machine the whole file, on this one what a file grown since holds beyond.
    constexpr std::size_t kRecordsPerRead = 256;
    std::vector<std::uint8_t> buffer(kRecordsPerRead * TTrackRec::Size);
    for (;;) {
        const std::size_t got = reader.Read(buffer.data(), buffer.size());
        const std::size_t from = recs.size();
        std::size_t at = 0;
        for (; at + TTrackRec::Size <= got; at += TTrackRec::Size) {
            recs.push_back(TTrackRec::FromBytes(buffer.data() + at));
        }
        keepRecords(from);
        if (got < buffer.size()) {
            if (at < got) {
                ++content.Skipped;
                damaged.append(reinterpret_cast<const char*>(buffer.data() + at), got - at);
            }
            break;
        }
    }
    return content;
}

std::string TTrackDatabase::KeepUnreadable(const TContent& content) const {
    if (content.Unreadable.empty()) {
        return {};
    }
    return platform::KeepBesideOnce(files_, path_, ".damaged", content.Unreadable);
}

std::vector<TTrackRec> TTrackDatabase::Read() const {
    return Load().Recs;
}

void TTrackDatabase::Rewrite(const std::vector<TTrackRec>& recs) const {
    std::string bytes;
    bytes.reserve(recs.size() * TTrackRec::Size);
    for (const TTrackRec& rec : recs) {
        const TTrackRec::Bytes block = rec.ToBytes();
        bytes.append(block.begin(), block.end());
    }
    Replace(bytes);
}

bool TTrackDatabase::UpdateTrackRecord(const TTrackRec& rec) const {
    if (!files_.FileExists(path_)) {
        return false;
    }
    std::string bytes = files_.ReadFile(path_);
    for (std::size_t at = 0; at + TTrackRec::Size <= bytes.size(); at += TTrackRec::Size) {
        const auto* block = reinterpret_cast<const std::uint8_t*>(bytes.data() + at);
        if (!TrackRecMatches(TTrackRec::FromBytes(block), rec)) {
            continue;
        }
        const TTrackRec::Bytes updated = rec.ToBytes();
        bytes.replace(at, updated.size(), reinterpret_cast<const char*>(updated.data()), updated.size());
        Replace(bytes);
        return true;
    }
    return false;
}

bool TTrackDatabase::RemoveTrackRecord(const TTrackRec& rec) const {
    TContent content = Load();
    KeepUnreadable(content);
    std::vector<TTrackRec> kept = std::move(content.Recs);
    const std::size_t before = kept.size();
    std::erase_if(kept, [&](const TTrackRec& stored) { return TrackRecMatches(stored, rec); });
    Rewrite(kept);
    return kept.size() != before;
}

void TTrackDatabase::Replace(const std::string& bytes) const {
    // The program overwrites only files it may write: an old read-only mark is taken off first.
    if (files_.FileExists(path_)) {
        files_.SetArchiveOnly(path_);
    }
    files_.WriteFileAtomic(path_, bytes);
}

} // namespace zvr
