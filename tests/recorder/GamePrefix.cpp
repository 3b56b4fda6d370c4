/*
 * Builds a throw-away Wine-style prefix in the temporary directory, with the game folder under
 * drive_c and a dosdevices/c: link to drive_c. It writes game files into that folder and assembles
 * little-endian byte images of high-score files for the recorder tests. The prefix lives as long
 * as the object: the constructor makes the tree and the destructor removes it, together with
 * everything written into it.
 */
#include "GamePrefix.h"

#include <bit>
#include <fstream>
#include <random>
#include <stdexcept>

namespace zvr::test {

namespace fs = std::filesystem;

GamePrefix::GamePrefix() {
    std::random_device random;
    // Two random numbers in the name make it unlikely that separate runs share a prefix.
    root_ =
        fs::temp_directory_path() / ("zvr-recorder-" + std::to_string(random()) + std::to_string(random()));
    fs::create_directories(root_ / "drive_c" / "Games" / "MCM2");
    fs::create_directories(root_ / "dosdevices");
    // The link target is relative to dosdevices, so c: resolves to this prefix's own drive_c
    // wherever the prefix lies.
    fs::create_directory_symlink("../drive_c", root_ / "dosdevices" / "c:");
}

GamePrefix::~GamePrefix() {
    // Errors are swallowed so that the destructor does not throw when removal fails.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

fs::path GamePrefix::Host(const std::string& relative) const {
    return root_ / "drive_c" / "Games" / "MCM2" / relative;
}

void GamePrefix::Write(const std::string& relative, const std::vector<std::uint8_t>& bytes) const {
    const fs::path path = Host(relative);
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

void GamePrefix::WriteSparse(
    const std::string& relative, std::uint64_t size,
    const std::vector<std::pair<std::uint64_t, std::vector<std::uint8_t>>>& pieces) const {
    const fs::path path = Host(relative);
    fs::create_directories(path.parent_path());
    { std::ofstream create(path, std::ios::binary | std::ios::trunc); }
    // Growing the file gives zeros without writing them, which keeps large sizes cheap where the
    // file system supports sparse files.
    fs::resize_file(path, size);
    // Opening with in and out does not truncate, so the resized length survives. A piece placed
    // beyond size lengthens the file.
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    for (const auto& [offset, bytes] : pieces) {
        out.seekp(static_cast<std::streamoff>(offset));
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // A stream's failure state stays set, so this one check after the loop catches any failed seek
    // or write.
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

void PutInt32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    // The lowest byte comes first: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        bytes.at(offset + i) = static_cast<std::uint8_t>(u >> (8 * i));
}

void PutSingle(std::vector<std::uint8_t>& bytes, std::size_t offset, float value) {
    // The float's bits are stored unchanged, so reading them back gives exactly the same value.
    PutInt32(bytes, offset, std::bit_cast<std::int32_t>(value));
}

void PutText(std::vector<std::uint8_t>& bytes, std::size_t offset, const std::string& text) {
    // No terminator is written, so the text relies on the zeros already in the buffer. at() throws
    // if the text runs past the end.
    for (std::size_t i = 0; i < text.size(); ++i)
        bytes.at(offset + i) = static_cast<std::uint8_t>(text[i]);
}

std::vector<std::uint8_t> HighScoreBytes(const std::vector<TRecEntry>& rows, std::size_t size) {
    // An 8-byte header plus ten 20-byte rows makes 208 bytes. Each row is a 16-byte name followed
    // by a 4-byte float.
    std::vector<std::uint8_t> bytes(208);
    // A header the recorder must skip, not zeros it could mistake for a row.
    PutText(bytes, 0, "HSHEADER");
    // Rows are laid out before the resize, so a smaller size cuts them. For example, 58 keeps rows
    // 0 and 1 whole and 10 bytes of row 2. More than ten rows makes at() throw.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        PutText(bytes, 8 + 20 * r, rows[r].Name.substr(0, 16));
        PutSingle(bytes, 8 + 20 * r + 16, rows[r].Time);
    }
    bytes.resize(size);
    return bytes;
}

} // namespace zvr::test
