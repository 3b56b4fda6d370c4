/*
 * Reads race-report values from fixed offsets in the selected profile's .prf and computes a
 * checksum over a range of the game's bike resource. Each reader builds the path afresh from the
 * sources' current profile, opens the file through ReadAt, and decodes little-endian numbers or
 * NUL-ended text. A field the file ends before yields an empty text or an untouched list. The bike
 * class is read first and gates the setup reader; a failed read of it becomes EProfileUnreadable
 * naming the profile. GetProfileFile warns through the status callback, while the SS, CT and BMCF
 * readers throw when no valid profile is selected.
 */
#include "recorder/ProfileData.h"

#include "net/FileChecksum.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "recorder/LittleEndian.h"
#include "recorder/ProfileLayout.h"
#include "recorder/RecorderMessages.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace zvr {

namespace layout = profile_layout;

namespace {

// One field of a file: its bytes, or fewer when the file ends first.
std::string ReadAt(const platform::FileSystem& fs, const std::string& path, std::size_t offset,
                   std::size_t count) {
    // Each call opens its own handle, so no file stays open between reads; an open failure is not
    // caught here, and a read past the end returns a shorter string that callers compare with
    // count.
    auto file = fs.OpenRead(path);
    file.Seek(static_cast<std::int64_t>(offset));
    return file.Read(count);
}

std::string TextField(std::string_view bytes) {
    // With no NUL, find gives npos and substr keeps every byte, so a full slot without a
    // terminator comes back whole.
    return std::string(bytes.substr(0, bytes.find('\0')));
}

std::string JoinComma(const std::vector<std::string>& values) {
    // Commas go only between values: {"1","2","3"} gives "1,2,3", and an empty list gives an empty
    // string.
    std::string joined;
    for (const auto& value : values) {
        if (!joined.empty()) {
            joined += ',';
        }
        joined += value;
    }
    return joined;
}

int BikeClassIndex(std::int32_t bikeClass) {
    // The class's position maps to its shared index: 426 sits at position 3 and gives index 2,
    // like 400; a class not listed, such as 300, gives -1.
    const auto it = std::find(layout::BikeClasses.begin(), layout::BikeClasses.end(), bikeClass);
    if (it == layout::BikeClasses.end()) {
        return -1;
    }
    return layout::BikeClassIndex[static_cast<std::size_t>(it - layout::BikeClasses.begin())];
}

std::size_t TypeSlot(const std::string& trackType) {
    // Upper-casing makes the match case-insensitive: "Sx" picks slot 3, whose text is read at 92 +
    // 128 * 3 = 476.
    const std::string type = platform::UpperCaseAscii(trackType);
    if (type == "BAJA") {
        return 1;
    }
    if (type == "NATIONAL") {
        return 2;
    }
    if (type == "SX") {
        return 3;
    }
    if (type == "QUARRIES") {
        return 4;
    }
    if (type == "ENDURO") {
        return 5;
    }
    return 0; // STUNT, and TAG and any other type with it
}

// A folder name never holds a path separator; such a "profile" could only
// lead the reads out of the game's profile folder.
bool IsProfileFolderName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("\\/") == std::string::npos;
}

} // namespace

TProfileData::TProfileData(platform::FileSystem& fs, std::string gameDir, TProfileSources sources,
                           platform::LocaleInfo locale, StatusFn showStatus)
    : fs_(fs), gameDir_(std::move(gameDir)), sources_(std::move(sources)), locale_(std::move(locale)),
      showStatus_(std::move(showStatus)) {}

std::string TProfileData::ProfilePath(const std::string& profile) const {
    if (!IsProfileFolderName(profile)) {
        return {};
    }
    // For profile Rider this gives <gameDir>\UI\PROFILE\Rider\Rider.prf; folder and file share the
    // name.
    return gameDir_ + "\\UI\\PROFILE\\" + profile + "\\" + profile + ".prf";
}

std::string TProfileData::SelectedProfilePath() const {
    const auto profile = sources_.SelectedProfile();
    if (!profile) {
        // These failures throw, unlike in FindProfileFile and GetProfileFile, so the SS, CT and
        // BMCF readers never read from an empty path.
        throw std::runtime_error("No profile is selected");
    }
    const std::string path = ProfilePath(*profile);
    if (path.empty()) {
        throw platform::EFileError("Not a profile name: " + *profile);
    }
    return path;
}

std::string TProfileData::FindProfileFile() const {
    const auto profile = sources_.SelectedProfile();
    if (!profile) {
        return {};
    }
    const std::string path = ProfilePath(*profile);
    // The silent counterpart of GetProfileFile: no status line, only an empty path.
    return !path.empty() && fs_.FileExists(path) ? path : std::string();
}

std::string TProfileData::GetProfileFile() const {
    const auto profile = sources_.SelectedProfile();
    const std::string path = profile ? ProfilePath(*profile) : std::string();
    if (path.empty() || !fs_.FileExists(path)) {
        showStatus_(texts::recorder::kProfileFileMissing.Reveal(), TSeverity::Warning);
        return {};
    }
    return path;
}

std::int32_t TProfileData::GetBikeClass() const {
    if (!sources_.SelectedProfile()) {
        return -1;
    }
    const std::string path = GetProfileFile();
    if (path.empty()) {
        return -1;
    }
    // The field sits at 2420 in online mode and at 2328 otherwise, chosen by the online flag
    // rather than by the connection table that BMCF consults.
    const auto offset = sources_.OnlineMode() ? layout::BikeClassMultiOffset : layout::BikeClassSingleOffset;
    // The profile name replaces the first "%s" of the message and the reason is appended; a
    // message without "%s" carries no name.
    const auto unreadable = [&](const std::string& reason) {
        std::string text = texts::recorder::kProfileUnreadable.Reveal();
        if (const std::size_t mark = text.find("%s"); mark != std::string::npos) {
            text.replace(mark, 2, sources_.SelectedProfile().value_or(""));
        }
        return EProfileUnreadable(text + reason);
    };
    std::string bytes;
    try {
        bytes = ReadAt(fs_, path, offset, 4);
    } catch (const platform::EFileError& error) {
        // Rewrapping the file error as EProfileUnreadable lets the recorder's pass keep the race
        // files for another try instead of deleting them.
        throw unreadable(error.what());
    }
    if (bytes.size() != 4) {
        throw unreadable(texts::recorder::kProfileCutShort.Reveal());
    }
    return ReadInt32(bytes);
}

void TProfileData::ReadProfileGS(std::vector<std::string>& list) const {
    // The class comes first because its index chooses both the selector and the value-set block;
    // -1 means no profile or no file.
    const std::int32_t bikeClass = GetBikeClass();
    if (bikeClass == -1) {
        showStatus_(texts::recorder::kSetupNoBikeClass.Reveal(), TSeverity::Warning);
        return;
    }
    const std::string path = GetProfileFile();
    if (path.empty()) {
        return;
    }
    const int index = BikeClassIndex(bikeClass);
    if (index < 0) {
        showStatus_(texts::recorder::kSetupUnknownBikeClass.Reveal(), TSeverity::Warning);
        return;
    }
    const auto i = static_cast<std::size_t>(index);
    // Worked case: class 500 has index 3, so its selector is read at 884 + 4 * 3 = 896.
    const auto selectorBytes = ReadAt(fs_, path, layout::SetupSelectorOffset + 4 * i, 4);
    if (selectorBytes.size() != 4) {
        return;
    }
    const std::int32_t selector = ReadInt32(selectorBytes);
    // Only 3, 4 and 5 name a value set; any other selector, like a short read, leaves the list as
    // the caller filled it.
    if (selector < 3 || selector > 5) {
        return;
    }
    // Index 3 reads the 132-byte block at 4096 + 132 * 3 = 4492.
    const auto block = ReadAt(fs_, path, layout::ValueSetBlockOffset + layout::ValueSetBlockSize * i,
                              layout::ValueSetBlockSize);
    // Each set spans 44 bytes: selector 4 starts at byte 44 and needs a block of at least 88
    // bytes.
    const std::size_t setStart = 4 * layout::ValueSetCount * static_cast<std::size_t>(selector - 3);
    if (block.size() < setStart + 4 * layout::ValueSetCount) {
        return;
    }
    // The clear comes after every check, so the list is either untouched or holds exactly eleven
    // values.
    list.clear();
    for (std::size_t v = 0; v < layout::ValueSetCount; ++v) {
        list.push_back(std::to_string(ReadInt32(std::string_view(block).substr(setStart + 4 * v, 4))));
    }
}

std::string TProfileData::ReadProfileFT(const std::string& trackType) const {
    const std::string path = FindProfileFile();
    if (path.empty()) {
        return {};
    }
    const auto bytes = ReadAt(fs_, path, layout::TypeTextOffset + layout::TypeTextSize * TypeSlot(trackType),
                              layout::TypeTextSize);
    // A slot cut short by the end of the file gives an empty text rather than part of one.
    return bytes.size() == layout::TypeTextSize ? TextField(bytes) : std::string();
}

std::string TProfileData::ReadProfileSS() const {
    const auto bytes = ReadAt(fs_, SelectedProfilePath(), layout::SsOffset, 4 * layout::SsCount);
    if (bytes.size() != 4 * layout::SsCount) {
        return {};
    }
    std::vector<std::string> values;
    // The site expects the six values in this order, not the file's.
    for (std::size_t n : {5, 1, 2, 6, 3, 4}) {
        // Value n sits at byte 4 * (n - 1): the first one reported, n = 5, comes from bytes 16 to
        // 19.
        const float value = ReadSingle(std::string_view(bytes).substr(4 * (n - 1), 4));
        values.push_back(platform::FloatToStrGeneral(static_cast<long double>(value), locale_));
    }
    return JoinComma(values);
}

std::string TProfileData::ReadProfileCT() const {
    const auto bytes = ReadAt(fs_, SelectedProfilePath(), layout::CtOffset, 4 * layout::CtCount);
    // Eleven int32 from 976 make 44 bytes; a shorter read gives an empty text.
    if (bytes.size() != 4 * layout::CtCount) {
        return {};
    }
    std::vector<std::string> values;
    // The 8th and 9th values are not reported.
    for (std::size_t n : {1, 2, 3, 4, 5, 6, 7, 10, 11}) {
        values.push_back(std::to_string(ReadInt32(std::string_view(bytes).substr(4 * (n - 1), 4))));
    }
    return JoinComma(values);
}

std::string TProfileData::ReadProfileBMCF() const {
    // The live connection table decides, so the text at 2712 or 2512 follows whether a
    // multi-player session is active right now.
    const auto offset = sources_.MultiplayerActive() ? layout::BmcfMultiOffset : layout::BmcfSingleOffset;
    const auto bytes = ReadAt(fs_, SelectedProfilePath(), offset, layout::BmcfSize);
    return bytes.size() == layout::BmcfSize ? TextField(bytes) : std::string();
}

std::uint32_t TProfileData::GetBikeResChecksum() const {
    const std::string path = gameDir_ + "\\RES\\BIKE.RES";
    // A file no longer than the range start has no range to checksum and gets FFFFFFFF.
    if (FileSizeOf(fs_, path) <= layout::BikeResRangeStart) {
        return 0xFFFFFFFF;
    }
    auto file = fs_.OpenRead(path);
    file.Seek(layout::BikeResSignatureOffset);
    const std::string signature = file.Read(layout::BikeResSignature.size());
    // The 8 bytes at 674 are compared as unsigned values; a short read cannot match, since both
    // lengths must agree.
    if (std::equal(signature.begin(), signature.end(), layout::BikeResSignature.begin(),
                   layout::BikeResSignature.end(),
                   [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; })) {
        return 0xFFFFFFFF;
    }

    file.Seek(layout::BikeResRangeStart);
    // CRC-32 register: it starts at all ones and is inverted on return.
    std::uint32_t reg = 0xFFFFFFFF;
    std::vector<std::uint8_t> block(layout::BikeResBlockSize);
    const auto& marker = layout::BikeResEndMarker;
    // The marker is looked for within each block alone (one split across two
    // blocks is passed over), the way the checksums the league site knows
    // were taken.
    for (;;) {
        // A zero count ends the loop without the marker, and the CRC then covers everything from
        // the range start to the end of the file.
        const std::size_t n = file.Read(block.data(), block.size());
        if (n == 0) {
            break;
        }
        const auto end = block.begin() + static_cast<std::ptrdiff_t>(n);
        const auto found = std::search(block.begin(), end, marker.begin(), marker.end());
        if (found != end) {
            // The marker is included: a marker found at position 100 adds 108 bytes of this block.
            const auto upTo = static_cast<std::size_t>(found - block.begin()) + marker.size();
            reg = Crc32Update(reg, block.data(), upTo);
            break;
        }
        reg = Crc32Update(reg, block.data(), n);
    }
    return reg ^ 0xFFFFFFFF;
}

} // namespace zvr
