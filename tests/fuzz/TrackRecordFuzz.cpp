// Track database files: every record read comes back byte for byte when written.
#include "FuzzPrefix.h"
#include "tracks/TrackDatabase.h"
#include "tracks/TrackError.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (std::size_t at = 0; at + zvr::TTrackRec::Size <= size; at += zvr::TTrackRec::Size) {
        const zvr::TTrackRec rec = zvr::TTrackRec::FromBytes(data + at);
        if (std::memcmp(rec.ToBytes().data(), data + at, zvr::TTrackRec::Size) != 0) {
            std::abort();
        }
        zvr::GetTrackFile(rec);
        zvr::GetTrackName(rec);
        zvr::IsTrackRecord(rec);
    }
    auto& prefix = zvr::fuzz::FuzzPrefix::Get();
    zvr::fuzz::FuzzPrefix::Write(prefix.DriveC() / "NATIONAL.DAT", data, size);
    try {
        zvr::TTrackDatabase(prefix.Files(), "C:\\NATIONAL.DAT").Read();
    } catch (const zvr::ETrackError&) {
        // A file of other things than track records is reported.
    }
    return 0;
}
