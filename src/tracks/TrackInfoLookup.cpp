/*
 * Builds the track-info query and turns the site's reply into a code and a name. The query is sent
 * through the injected request callback, the reply is classified by ParseTrackInfoReply, and
 * failures are reported through the status callback. An ETrackError thrown while parsing is not
 * caught here and passes to the caller.
 */
#include "tracks/TrackInfoLookup.h"

#include "net/Base64.h"
#include "net/FileChecksum.h"
#include "tracks/TrackInfoReply.h"
#include "tracks/TrackMessages.h"

#include <cstring>

namespace zvr {

TTrackInfoLookup::TTrackInfoLookup(std::string pageAddress, std::string memberName, std::string password,
                                   TSendSiteRequest sendSiteRequest, TShowStatus showStatus)
    : pageAddress_(std::move(pageAddress)), memberName_(std::move(memberName)),
      password_(std::move(password)), sendSiteRequest_(std::move(sendSiteRequest)),
      showStatus_(std::move(showStatus)) {}

// Each value is base64-encoded, so member name, password and file name need no further escaping in
// the query.
std::string TTrackInfoLookup::TrackInfoQuery(const std::string& trackFile, std::uint32_t crc) const {
    return pageAddress_ + "?NM=" + EncodeBase64(memberName_) + "&PW=" + EncodeBase64(password_) +
           "&TRACKFILE=" + EncodeBase64(trackFile) + "&TRACKCRC=" + EncodeBase64(Hex8(crc));
}

bool TTrackInfoLookup::GetTrackInfo(const std::string& trackFile, std::uint32_t crc, std::int32_t& code,
                                    char (&name)[101]) const {
    // Both outputs are reset before the request, so every false path and a throw from the parser
    // leave code -1 and name empty.
    std::memset(name, 0, sizeof name);
    code = -1;
    const std::optional<std::string> body = sendSiteRequest_(TrackInfoQuery(trackFile, crc));
    if (!body) {
        showStatus_(texts::tracks::kInfoNotPosted.Reveal(), TSeverity::Failure);
        return false;
    }
    const TTrackInfoReply reply = ParseTrackInfoReply(*body);
    switch (reply.Result) {
    case TTrackInfoReply::Kind::Named:
        code = reply.Code;
        // Name holds fewer than 100 bytes and the array has 101 zeroed bytes, so the copy always
        // stays terminated.
        std::memcpy(name, reply.Name.data(), reply.Name.size());
        return true;
    case TTrackInfoReply::Kind::NotKnown:
        // An unknown track leaves "N/A" in name and shows no status line.
        std::memcpy(name, reply.Name.data(), reply.Name.size());
        return false;
    case TTrackInfoReply::Kind::BadData:
        showStatus_(texts::tracks::kInfoBadData.Reveal(), TSeverity::Failure);
        return false;
    case TTrackInfoReply::Kind::NoComma:
        showStatus_(texts::tracks::kInfoNoDetail.Reveal(), TSeverity::Failure);
        return false;
    }
    return false;
}

} // namespace zvr
