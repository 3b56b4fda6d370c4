#pragma once

#include "platform/FileSystem.h"
#include "support/TempDir.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zvr::test {

// What a test puts into a profile's .prf.
struct ProfileSpec {
    std::int32_t BikeSingle = 250;
    std::int32_t BikeMulti = 250;
    std::string NationalText = "national setup text";
    std::int32_t Selector = 4; // picks set 1 of the bike's value-set block
    std::array<std::int32_t, 11> SetValues{11, 12, 13, 14, 15, 16, 17, 18, 19, 20, -21};
    std::array<float, 6> SS{1.5f, 2.0f, 0.1f, 4.0f, 5.25f, 6.0f};
    std::array<std::int32_t, 11> CT{101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111};
    // The single-player text, also put in the multi-player field unless BmcfMulti is given: which field is
    // read depends on the machine's connections at the moment of reading.
    std::string Bmcf = "bike config";
    std::optional<std::string> BmcfMulti;
};

// A throw-away world in a temporary folder: a Wine-style prefix (prefix/, with drive_c and dosdevices/c:)
// whose registry names the game at C:\Games\MCM2, and an empty program folder (app/) beside it. On Windows
// the game is the real folder C:\Games\MCM2, named in the real registry (32-bit view), and prefix/ stays
// empty; C:\Games goes with the object.
class GamePrefix : public TempDir {
  public:
    GamePrefix();
    ~GamePrefix();

    // The game folder as the program names it.
    static std::string GameDir() { return "C:\\Games\\MCM2"; }

    std::filesystem::path Prefix() const { return Path() / "prefix"; }
    // Host path of a path below the game folder, written with "/".
    std::filesystem::path Game(const std::string& relative = "") const;
    std::filesystem::path TypeFolder(const std::string& type = "NATIONAL") const;
    std::string AppDir() const { return (Path() / "app").string(); }
    std::filesystem::path App(const std::string& name) const { return Path() / "app" / name; }
    // The prefix seen with Windows semantics.
    const platform::FileSystem& Files() const { return files_; }

    // The track folders TERAFORM\NATIONAL and TERAFORM\SX.
    void MakeTrackFolders() const;
    // The game's registry value (HardDriveRootPath); without it the game is not found.
    void WriteRegistry(const std::string& gameDir = GameDir()) const;
    void RemoveRegistry() const;

    void Write(const std::string& relative, const std::vector<std::uint8_t>& bytes) const;
    // A file below the game folder with the given content and, when date is not 0, that last-write time (an
    // OLE date; the file system keeps it at two-second resolution).
    void WriteGameFile(const std::string& relative, const std::string& content, double date = 0) const;
    // A file of `size` bytes, zero but for the pieces put at their offsets; sparse, so large sizes cost
    // nothing.
    void WriteSparse(const std::string& relative, std::uint64_t size,
                     const std::vector<std::pair<std::uint64_t, std::vector<std::uint8_t>>>& pieces) const;
    // UI\PROFILE\<name>\<name>.prf holding the profile's values at their places.
    void WriteProfile(const std::string& name, const ProfileSpec& profile) const;

  private:
    platform::FileSystem files_;
};

// Little-endian pieces of the game's files.
void PutInt32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::int32_t value);
void PutSingle(std::vector<std::uint8_t>& bytes, std::size_t offset, float value);
void PutText(std::vector<std::uint8_t>& bytes, std::size_t offset, const std::string& text);

// A row of a high-score table, as the recorder's own reader names its fields.
struct HighScoreRow {
    std::string Name;
    float Time = 0;
};

// A high-score file: the 8-byte header and the given rows (at most ten, each with a Name and a Time);
// `size` cuts or pads the file (default: the full 208 bytes).
template <class Row = HighScoreRow>
std::vector<std::uint8_t> HighScoreBytes(const std::vector<Row>& rows, std::size_t size = 208) {
    std::vector<std::uint8_t> bytes(208);
    // A header the recorder must skip, not zeros it could mistake for a row.
    PutText(bytes, 0, "HSHEADER");
    for (std::size_t r = 0; r < rows.size(); ++r) {
        PutText(bytes, 8 + 20 * r, rows[r].Name.substr(0, 16));
        PutSingle(bytes, 8 + 20 * r + 16, rows[r].Time);
    }
    bytes.resize(size);
    return bytes;
}

} // namespace zvr::test
