#pragma once

#include "net/StatusSeverity.h"
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace zvr {

// GetTrackInfo: asks the league site's track-info page for a track's number and display name, as the
// member logged on in the Setup panel.
class TTrackInfoLookup {
  public:
    // One try of a site query (SendSiteRequest): the reply's body, or nothing when the request failed.
    using TSendSiteRequest = std::function<std::optional<std::string>(const std::string& query)>;

    TTrackInfoLookup(std::string pageAddress, std::string memberName, std::string password,
                     TSendSiteRequest sendSiteRequest, TShowStatus showStatus);

    // Sets code to -1 and name to empty text, then to the site's number and name (true). A failed request,
    // an unknown track ("N/A" goes into name), an overlong reply or a refused log-on give false, each but
    // "N/A" with its status line. A reply whose number is not an integer throws ETrackError.
    bool GetTrackInfo(const std::string& trackFile, std::uint32_t crc, std::int32_t& code,
                      char (&name)[101]) const;

    // The query: page address, "?", then NM, PW, TRACKFILE and TRACKCRC (8 upper-case hex digits), each
    // value base64-encoded.
    std::string TrackInfoQuery(const std::string& trackFile, std::uint32_t crc) const;

  private:
    std::string pageAddress_;
    std::string memberName_;
    std::string password_;
    TSendSiteRequest sendSiteRequest_;
    TShowStatus showStatus_;
};

} // namespace zvr
