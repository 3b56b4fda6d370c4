#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace zvr::test {

// The whole file as bytes; throws when it cannot be read, so that a missing file never passes for an empty
// one.
std::string ReadText(const std::filesystem::path& file);
// Writes the bytes, making the folders on the way; throws when the file cannot be written.
void WriteText(const std::filesystem::path& file, const std::string& bytes);

// A host path as the program names it (its ANSI text): "Zoë" is "Zo\xEB" to the program.
std::string ProgramPath(const std::filesystem::path& file);

// Polls until done() holds; false after maxMs (generous by default: the machine may be loaded).
bool WaitFor(const std::function<bool()>& done, int maxMs = 20000);

} // namespace zvr::test
