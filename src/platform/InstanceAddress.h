#pragma once

#include <filesystem>
#include <string>

namespace zvr::platform {

// The window address of the running copy, kept in a private file beside its single-instance lock, so that
// a second start can send the member to the window that is already open. The address carries the window's
// token: the file is readable by its owner alone.
std::filesystem::path InstanceAddressFile(const std::filesystem::path& lockFile);
// False when the file cannot be written (the copy then simply cannot be found again).
bool WriteInstanceAddress(const std::filesystem::path& lockFile, const std::string& address);
// Empty when there is no such file, or it is not a plain file of ours closed to others.
std::string ReadInstanceAddress(const std::filesystem::path& lockFile);

// Each system's own calls under the two above, on the file InstanceAddressFile names: a fresh file that
// holds the address as one line ending in the system's line break, false when it cannot be made; the
// file's text, empty unless it is a plain file of ours closed to others and under 4 KiB.
bool WriteAddressFile(const std::filesystem::path& file, const std::string& address);
std::string ReadAddressFile(const std::filesystem::path& file);

} // namespace zvr::platform
