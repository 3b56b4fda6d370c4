#pragma once

#include "platform/FileSystem.h"

#include <string>
#include <utility>
#include <vector>

namespace zvr::platform {

// One INI file with the meaning of Windows' private-profile functions. Every
// call reads the file afresh; every write rewrites it whole (atomically).
//
// Reading: sections and keys are matched without regard to case
// (UpperCaseAnsi), the first of duplicates wins; names and values are
// trimmed of blanks, and a value in matching quotes loses them; lines
// starting with ';' are comments. A value comes through a 2048-byte buffer:
// at most 2047 characters. A file that starts with a UTF-16 byte-order mark
// (either byte order) is UTF-16 text, read into ANSI and written back as
// UTF-16, as Windows' own functions do. Each call reads the file once and
// walks its lines once or twice: its time grows in proportion to the size.
//
// Writing: the first write creates the file; a present key gets its new
// value under its own spelling, a new key goes after the last line of its
// section, a new section to the end of the file; every other line stays as
// it was; lines end in CR LF. Line breaks in a value are dropped (a value is
// one line, and must not smuggle in keys of its own). A write is refused,
// with false, for a read-only file or folder (see FileSystem), a missing
// folder, or a section or key name that the file cannot hold.
class IniFile {
  public:
    // Keeps a reference to files, which must outlive it.
    IniFile(const FileSystem& files, std::string fileName) : files_(files), fileName_(std::move(fileName)) {}

    const std::string& FileName() const { return fileName_; }

    std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                        const std::string& defaultValue) const;
    bool WritePrivateProfileString(const std::string& section, const std::string& key,
                                   const std::string& value) const;

    // The section's key names in file order (empty for a missing section).
    std::vector<std::string> GetPrivateProfileSectionKeys(const std::string& section) const;
    bool KeyExists(const std::string& section, const std::string& key) const;

  private:
    const FileSystem& files_;
    std::string fileName_;
};

} // namespace zvr::platform
