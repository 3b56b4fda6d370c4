#include "tracks/TrackDatabase.h"

#include "tracks/TrackError.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace zvr {

TTrackDatabase::TTrackDatabase(const platform::FileSystem& files, std::string path)
    : files_(files), path_(std::move(path)) {}

std::vector<TTrackRec> TTrackDatabase::Read() const {
    // What a write broken off (a kill, a crash) left beside the file.
    files_.RemoveStaleStaging(path_);
    std::vector<TTrackRec> recs;
    if (!files_.FileExists(path_))
        return recs;
    platform::FileReader reader = files_.OpenRead(path_);
    recs.reserve(static_cast<std::size_t>(std::max<std::int64_t>(reader.Size(), 0)) / TTrackRec::Size);
    // Many records per read; a part record at the end is no record.
    constexpr std::size_t kRecordsPerRead = 256;
    std::vector<std::uint8_t> buffer(kRecordsPerRead * TTrackRec::Size);
    for (;;) {
        const std::size_t got = reader.Read(buffer.data(), buffer.size());
        for (std::size_t at = 0; at + TTrackRec::Size <= got; at += TTrackRec::Size) {
            recs.push_back(TTrackRec::FromBytes(buffer.data() + at));
            if (!IsTrackRecord(recs.back())) {
                throw ETrackError("The track database " + path_ + " is damaged (record " +
                                  std::to_string(recs.size()) + " is no track record); it was left as it is");
            }
        }
        if (got < buffer.size())
            return recs;
    }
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
    if (!files_.FileExists(path_))
        return false;
    std::string bytes = files_.ReadFile(path_);
    for (std::size_t at = 0; at + TTrackRec::Size <= bytes.size(); at += TTrackRec::Size) {
        const auto* block = reinterpret_cast<const std::uint8_t*>(bytes.data() + at);
        if (!TrackRecMatches(TTrackRec::FromBytes(block), rec))
            continue;
        const TTrackRec::Bytes updated = rec.ToBytes();
        bytes.replace(at, updated.size(), reinterpret_cast<const char*>(updated.data()), updated.size());
        Replace(bytes);
        return true;
    }
    return false;
}

bool TTrackDatabase::RemoveTrackRecord(const TTrackRec& rec) const {
    std::vector<TTrackRec> kept = Read();
    const std::size_t before = kept.size();
    std::erase_if(kept, [&](const TTrackRec& stored) { return TrackRecMatches(stored, rec); });
    Rewrite(kept);
    return kept.size() != before;
}

void TTrackDatabase::Replace(const std::string& bytes) const {
    // The program overwrites only files it may write: an old read-only mark is taken off first.
    if (files_.FileExists(path_))
        files_.SetArchiveOnly(path_);
    files_.WriteFileAtomic(path_, bytes);
}

} // namespace zvr
