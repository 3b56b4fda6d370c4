#pragma once

#include <filesystem>
#include <string>

namespace zvr {

// Writes one string value under HKEY_LOCAL_MACHINE into a Wine prefix's system.reg, the way Wine keeps it
// ("WINE REGISTRY Version 2", "[Key\\Path] stamp" sections, "Name"="value" lines with \\ and \" escapes).
//
// A missing file is made as a 64-bit prefix ("#arch=win64"). In a 64-bit prefix a key under Software is
// written below Software\Wow6432Node, where a 32-bit program such as the game finds it. An existing file
// keeps everything else it holds: the value is replaced in place, or added to its key's section, or the
// section is appended. Key, name and value must be printable ASCII; a file that is not a Wine registry is
// refused. Failures raise std::runtime_error.
void SetMachineString(const std::filesystem::path& prefix, const std::string& key, const std::string& name,
                      const std::string& value);

} // namespace zvr
