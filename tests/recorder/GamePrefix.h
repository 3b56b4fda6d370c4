#pragma once

#include "recorder/RecEntry.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zvr::test {

// A throw-away Wine-style prefix with the game installed at C:\Games\MCM2:
// <tmp>/drive_c/Games/MCM2, reached through dosdevices/c: as Wine does.
class GamePrefix {
  public:
    GamePrefix();
    ~GamePrefix();
    GamePrefix(const GamePrefix&) = delete;
    GamePrefix& operator=(const GamePrefix&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    // The game folder as the program names it.
    static std::string GameDir() { return "C:\\Games\\MCM2"; }
    // Host path of a path below the game folder, written with "/".
    std::filesystem::path Host(const std::string& relative) const;

    void Write(const std::string& relative, const std::vector<std::uint8_t>& bytes) const;
    // A file of `size` bytes, zero but for the pieces put at their offsets;
    // sparse, so large sizes cost nothing.
    void WriteSparse(const std::string& relative, std::uint64_t size,
                     const std::vector<std::pair<std::uint64_t, std::vector<std::uint8_t>>>& pieces) const;

  private:
    std::filesystem::path root_;
};

// Little-endian pieces of the game's files.
void PutInt32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::int32_t value);
void PutSingle(std::vector<std::uint8_t>& bytes, std::size_t offset, float value);
void PutText(std::vector<std::uint8_t>& bytes, std::size_t offset, const std::string& text);

// A high-score file: the 8-byte header and the given rows (at most ten);
// `size` cuts or pads the file (default: the full 208 bytes).
std::vector<std::uint8_t> HighScoreBytes(const std::vector<TRecEntry>& rows, std::size_t size = 208);

} // namespace zvr::test
