#pragma once

#include "net/StatusSeverity.h"
#include "platform/FileError.h"
#include "platform/Locale.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zvr::platform {
class FileSystem;
}

namespace zvr {

// Where the readers learn what the window currently shows. Each is asked
// afresh at every read, so a change of selection or mode is seen at once.
struct TProfileSources {
    // The selected profile name; nullopt when none is selected.
    std::function<std::optional<std::string>()> SelectedProfile;
    // The multi-player flag kept by the online timer.
    std::function<bool()> OnlineMode;
    // A fresh look at the connection table (IsMultiplayerActive).
    std::function<bool()> MultiplayerActive;
};

// A profile file that is there but cannot be read, or ends before its bike
// class (cut short): no race report can come from it. The message names the
// profile ("The profile Speedy could not be read: ...").
class EProfileUnreadable : public platform::EFileError {
  public:
    using platform::EFileError::EFileError;
};

// The bike class, setup values and other profile values a race report
// carries, read from the selected profile's .prf, and the checksum of the
// game's bike resource. Every call opens, reads and closes its file.
//
// A profile that ends before any later field gives what cannot pass for a
// value: an unchanged setup list, an empty text. The SS, CT and
// BMCF readers expect the profile to exist (the recorder has read its bike
// class first) and raise platform::EFileError when it cannot be opened.
class TProfileData {
  public:
    using StatusFn = TShowStatus;

    TProfileData(platform::FileSystem& fs, std::string gameDir, TProfileSources sources,
                 platform::LocaleInfo locale, StatusFn showStatus);

    void SetGameDir(std::string gameDir) { gameDir_ = std::move(gameDir); }

    std::string FindProfileFile() const;
    std::string GetProfileFile() const;
    // -1 when no profile is selected or its file is missing. A file that
    // cannot be read or ends before the field raises EProfileUnreadable.
    std::int32_t GetBikeClass() const;
    // Replaces the list by the selected setup's eleven values, or leaves it.
    void ReadProfileGS(std::vector<std::string>& list) const;
    // The per-type text; empty without a profile file.
    std::string ReadProfileFT(const std::string& trackType) const;
    // Comma lists, in the order the site takes them.
    std::string ReadProfileSS() const;
    std::string ReadProfileCT() const;
    // The single- or multi-player text, by a fresh look at the connections.
    std::string ReadProfileBMCF() const;
    // CRC-32 of RES\BIKE.RES from its fixed start to the end marker;
    // FFFFFFFF for a file too short or carrying the opt-out signature.
    std::uint32_t GetBikeResChecksum() const;

  private:
    std::string ProfilePath(const std::string& profile) const;
    std::string SelectedProfilePath() const;

    platform::FileSystem& fs_;
    std::string gameDir_;
    TProfileSources sources_;
    platform::LocaleInfo locale_;
    StatusFn showStatus_;
};

} // namespace zvr
