#pragma once

#include "tracks/OnlineUser.h"
#include "tracks/TrackRec.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zvr {

// The texts exchanged with the league site when members share their track lists.

// The published track list: the number of every installed track the site has named, in file order, each
// followed by a comma ("12,57,301,"); empty when there is none.
std::string PublishedTrackList(const std::vector<TTrackRec>& nationalTracks);

// The ticked members' numbers joined by commas ("4,9"), for the common-tracks query.
std::string CommonMemberList(const std::vector<std::int32_t>& memberIds);

// A member line "name:-:number:-:info": the name runs to the first ":-:", the number to the next one, and the
// info is the rest of the line, further ":-:" included. A line without two separators or with a number that
// is not an integer throws ETrackError.
std::unique_ptr<TOnlineUser> ParseMemberLine(const std::string& line);

// Hands one member per answer line to add, in order. A malformed line throws once the members before it have
// been added, so they stay in the list.
void AddActiveMembers(const std::vector<std::string>& lines,
                      const std::function<void(std::unique_ptr<TOnlineUser>)>& add);

// One line of the common-tracks answer: a track number. Anything else throws ETrackError.
std::int32_t ParseCommonTrackLine(const std::string& line);

} // namespace zvr
