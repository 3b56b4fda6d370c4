/*
 * Formats the texts the track list shows for one record, from its code, file name, size and CRC.
 */
#include "tracks/TrackTexts.h"

#include "net/FileChecksum.h"
#include "platform/Text.h"

namespace zvr {

std::string TrackDisplayText(const TTrackRec& rec) {
    // -1 marks a track the site has not named.
    if (rec.TrackCode == -1) {
        return "[" + GetTrackFile(rec) + "]";
    }
    return GetTrackName(rec);
}

std::string TrackFileText(const TTrackRec& rec) {
    // TrackFile holds no extension, so ".ENV" is appended.
    return "FILE: " + platform::UpperCaseAscii(GetTrackFile(rec)) + ".ENV";
}

std::string TrackSizeText(const TTrackRec& rec, const platform::LocaleInfo& locale) {
    return "SIZE: " + platform::FormatThousands(rec.TrackSize, locale) + " bytes";
}

std::string TrackCrcText(const TTrackRec& rec) {
    return "CRC: " + Hex8(rec.TrackCrc);
}

} // namespace zvr
