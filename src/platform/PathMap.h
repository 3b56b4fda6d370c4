#pragma once

#include <filesystem>
#include <string>

namespace zvr::platform {

// Maps the program's paths (ANSI text) onto host paths the way Wine does.
//
// "C:\Games\MCM2\RES\BIKE.RES" goes through the prefix's dosdevices/c: link
// (or drive_c when the link is missing); a path without a drive letter is a
// host path, absolute or relative to the current folder. Either way '\' and
// '/' both separate components, "." and ".." are folded, and each component
// is looked up without regard to case (UpperCaseAnsi): an exact match first,
// else an entry that differs only in case (the first in byte order when
// several do). A component that does not exist yet is kept as written, so a
// new file or folder gets exactly the name the program gave it. Names are
// converted between ANSI and the host's UTF-8 on the way.
class PathMap {
  public:
    explicit PathMap(std::filesystem::path prefix);

    // $WINEPREFIX, else ~/.wine.
    static std::filesystem::path DefaultPrefix();

    // Whether the path starts with a drive letter ("C:").
    static bool HasDriveLetter(const std::string& path);

    const std::filesystem::path& Prefix() const { return prefix_; }

    std::filesystem::path ToHost(const std::string& path) const;

  private:
    std::filesystem::path DriveRoot(char letter) const;

    std::filesystem::path prefix_;
};

} // namespace zvr::platform
