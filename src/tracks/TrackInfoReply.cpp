/*
 * Sorts a track-info reply into one of four kinds, in a fixed order: the exact text "N/A", then
 * the length limit, then the comma, then the number.
 */
#include "tracks/TrackInfoReply.h"

#include "tracks/DecimalInt.h"
#include "tracks/TrackError.h"
#include "tracks/TrackMessages.h"
#include "tracks/TrackRec.h"

namespace zvr {

TTrackInfoReply ParseTrackInfoReply(const std::string& reply) {
    TTrackInfoReply result;
    if (reply == "N/A") {
        result.Result = TTrackInfoReply::Kind::NotKnown;
        result.Name = reply;
        return result;
    }
    // This is checked before the comma, so an overlong reply is BadData even when it holds a
    // comma.
    if (reply.size() >= 100) {
        result.Result = TTrackInfoReply::Kind::BadData;
        return result;
    }
    const std::size_t comma = reply.find(',');
    if (comma == std::string::npos) {
        result.Result = TTrackInfoReply::Kind::NoComma;
        return result;
    }
    const std::string number = reply.substr(0, comma);
    // The number is everything before the first comma. "12,Red Bud" gives code 12, while "abc,x"
    // and ",x" throw.
    if (!TryParseInt32(number, result.Code)) {
        throw ETrackError(texts::tracks::kServerSent.Reveal() + QuotedForMessage(number) +
                          texts::tracks::kNotATrackNumber.Reveal());
    }
    result.Result = TTrackInfoReply::Kind::Named;
    // The name is everything after the first comma, so later commas stay in it.
    result.Name = reply.substr(comma + 1, TTrackRec::TextCapacity);
    return result;
}

} // namespace zvr
