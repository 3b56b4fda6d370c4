/*
 * Builds the texts sent to the league site when members share track lists, and parses its answer
 * lines. Outgoing lists are numbers joined by commas. Incoming lines are split at ":-:" or read
 * whole as a number, and any unreadable part throws ETrackError quoting the text.
 */
#include "tracks/TrackSharing.h"

#include "tracks/DecimalInt.h"
#include "tracks/TrackError.h"
#include "tracks/TrackMessages.h"

namespace zvr {

namespace {

constexpr std::string_view kSeparator = ":-:";

} // namespace

std::string PublishedTrackList(const std::vector<TTrackRec>& nationalTracks) {
    std::string list;
    for (const TTrackRec& rec : nationalTracks) {
        // Skipped are tracks the site has not named (-1) and any not installed; codes 12 and 57
        // give "12,57,".
        if (rec.TrackCode != -1 && rec.TrackStatus == tsInstalled) {
            list += std::to_string(rec.TrackCode) + ",";
        }
    }
    return list;
}

std::string CommonMemberList(const std::vector<std::int32_t>& memberIds) {
    std::string list;
    for (std::int32_t id : memberIds) {
        // Unlike PublishedTrackList, commas go only between numbers, and an empty list gives "".
        if (!list.empty()) {
            list += ",";
        }
        list += std::to_string(id);
    }
    return list;
}

std::unique_ptr<TOnlineUser> ParseMemberLine(const std::string& line) {
    const std::size_t first = line.find(kSeparator);
    // The second search starts after the first separator: for "Ann:-:42:-:x:-:y", first is 3,
    // second is 8, the number is "42" and the info is "x:-:y".
    const std::size_t second =
        first == std::string::npos ? std::string::npos : line.find(kSeparator, first + kSeparator.size());
    if (second == std::string::npos) {
        throw ETrackError(texts::tracks::kMemberLineUnreadable.Reveal() + QuotedForMessage(line));
    }
    auto user = std::make_unique<TOnlineUser>();
    user->MemberName = line.substr(0, first);
    const std::string number = line.substr(first + kSeparator.size(), second - first - kSeparator.size());
    if (!TryParseInt32(number, user->MemberId)) {
        throw ETrackError(texts::tracks::kServerSent.Reveal() + QuotedForMessage(number) +
                          texts::tracks::kNotAMemberNumber.Reveal());
    }
    user->MemberInfo = line.substr(second + kSeparator.size());
    return user;
}

void AddActiveMembers(const std::vector<std::string>& lines,
                      const std::function<void(std::unique_ptr<TOnlineUser>)>& add) {
    for (const std::string& line : lines) {
        // Each line is parsed before add is called, so a malformed line adds nothing.
        add(ParseMemberLine(line));
    }
}

std::int32_t ParseCommonTrackLine(const std::string& line) {
    std::int32_t code = 0;
    if (!TryParseInt32(line, code)) {
        throw ETrackError(texts::tracks::kServerSent.Reveal() + QuotedForMessage(line) +
                          texts::tracks::kNotACommonTrackNumber.Reveal());
    }
    return code;
}

} // namespace zvr
