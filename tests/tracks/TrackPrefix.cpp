/*
 * Builds test data. MakeTrack fills a zeroed record field by field through the setters.
 * DatabaseBytes joins the records' ToBytes blocks, the form the tests write to a database file and
 * compare against one.
 */
#include "tracks/TrackPrefix.h"

namespace zvr::test {

TTrackRec MakeTrack(const std::string& trackFile, std::uint32_t crc, std::int32_t code,
                    const std::string& name, double date, std::int32_t status) {
    // Value-initialisation zeroes every byte, so any field not set here stays zero in ToBytes.
    TTrackRec rec{};
    SetTrackFile(rec, trackFile);
    rec.TrackCrc = crc;
    rec.TrackCode = code;
    SetTrackName(rec, name);
    rec.TrackDate = date;
    rec.TrackStatus = status;
    return rec;
}

std::string DatabaseBytes(const std::vector<TTrackRec>& recs) {
    std::string bytes;
    for (const TTrackRec& rec : recs) {
        const TTrackRec::Bytes block = rec.ToBytes();
        bytes.append(block.begin(), block.end());
    }
    return bytes;
}

} // namespace zvr::test
