// The league site's answers as the track manager reads them: track info, the active member list and the
// common-tracks list, all split into reply lines first.
#include "FuzzPrefix.h"
#include "tracks/ReplyLines.h"
#include "tracks/TrackError.h"
#include "tracks/TrackInfoReply.h"
#include "tracks/TrackSharing.h"

#include <memory>

namespace {

// A track-info answer whose number is no integer is refused with ETrackError: that is the reader's answer.
void TrackInfo(const std::string& text) {
    try {
        zvr::ParseTrackInfoReply(text);
    } catch (const zvr::ETrackError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body = zvr::fuzz::Bytes(data, size);
    TrackInfo(body);
    const std::vector<std::string> lines = zvr::SplitReplyLines(body);
    for (const std::string& line : lines) {
        TrackInfo(line);
        try {
            zvr::ParseMemberLine(line);
        } catch (const zvr::ETrackError&) {
        }
        try {
            zvr::ParseCommonTrackLine(line);
        } catch (const zvr::ETrackError&) {
        }
    }
    std::vector<std::unique_ptr<zvr::TOnlineUser>> members;
    try {
        zvr::AddActiveMembers(
            lines, [&](std::unique_ptr<zvr::TOnlineUser> user) { members.push_back(std::move(user)); });
    } catch (const zvr::ETrackError&) {
    }
    return 0;
}
