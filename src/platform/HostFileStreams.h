#pragma once

#include <filesystem>
#include <fstream>
#include <ios>
#include <string>

namespace zvr::platform {

// Files of the host opened by the standard library. A host path that travels as text is UTF-8 on both
// systems (what std::filesystem::path::string() gives, on Windows too); a stream is only ever opened on a
// std::filesystem::path, which on Windows opens through the wide calls. A narrow name would be read in
// the system's ANSI code page there and miss every folder with a letter outside it, so the overloads
// for text are deleted: the one way from text to a stream is HostPathFromUtf8.

// The host path named by UTF-8 text (on POSIX the bytes themselves).
std::filesystem::path HostPathFromUtf8(const std::string& utf8);

std::ifstream OpenInputFile(const std::filesystem::path& file, std::ios::openmode mode = std::ios::binary);
std::ofstream OpenOutputFile(const std::filesystem::path& file,
                             std::ios::openmode mode = std::ios::binary | std::ios::trunc);
template <typename Text>
std::ifstream OpenInputFile(const Text&, std::ios::openmode = std::ios::binary) = delete;
template <typename Text>
std::ofstream OpenOutputFile(const Text&, std::ios::openmode = std::ios::binary | std::ios::trunc) = delete;

// Appends the bytes to the file (made when missing) in one write, so that a reader sees them all or none
// of them; false when the file cannot be opened or the write fails.
bool AppendToFile(const std::filesystem::path& file, const std::string& bytes);
template <typename Text> bool AppendToFile(const Text&, const std::string&) = delete;

} // namespace zvr::platform
