#include "support/GamePrefix.h"

#include "support/Files.h"

#include <bit>
#include <fstream>
#include <stdexcept>

namespace zvr::test {

namespace fs = std::filesystem;

GamePrefix::GamePrefix() : files_(platform::PathMap(Prefix())) {
    fs::create_directories(Game());
    fs::create_directories(Prefix() / "dosdevices");
    fs::create_directory_symlink("../drive_c", Prefix() / "dosdevices" / "c:");
    fs::create_directories(Path() / "app");
    WriteRegistry();
}

fs::path GamePrefix::Game(const std::string& relative) const {
    const fs::path game = Prefix() / "drive_c" / "Games" / "MCM2";
    return relative.empty() ? game : game / relative;
}

fs::path GamePrefix::TypeFolder(const std::string& type) const {
    return Game() / "TERAFORM" / type;
}

void GamePrefix::MakeTrackFolders() const {
    fs::create_directories(TypeFolder("NATIONAL"));
    fs::create_directories(TypeFolder("SX"));
}

void GamePrefix::WriteRegistry(const std::string& gameDir) const {
    std::string escaped;
    for (char c : gameDir) {
        escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    }
    WriteText(Prefix() / "system.reg",
              "WINE REGISTRY Version 2\n"
              ";; All keys relative to \\\\Machine\n\n"
              "[Software\\\\Microsoft\\\\Microsoft Games\\\\Motocross Madness 2] 1700000000\n"
              "#time=1da0000000000000\n"
              "\"HardDriveRootPath\"=\"" +
                  escaped + "\"\n\n");
}

void GamePrefix::RemoveRegistry() const {
    WriteText(Prefix() / "system.reg",
              "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n"
              "[Software\\\\Microsoft\\\\Microsoft Games\\\\Motocross Madness 2] 1\n");
}

void GamePrefix::Write(const std::string& relative, const std::vector<std::uint8_t>& bytes) const {
    WriteText(Game(relative), std::string(bytes.begin(), bytes.end()));
}

void GamePrefix::WriteGameFile(const std::string& relative, const std::string& content, double date) const {
    const fs::path path = Game(relative);
    WriteText(path, content);
    if (date != 0 && !files_.SetFileAge(path.string(), date)) {
        throw std::runtime_error("cannot date " + path.string());
    }
}

void GamePrefix::WriteSparse(
    const std::string& relative, std::uint64_t size,
    const std::vector<std::pair<std::uint64_t, std::vector<std::uint8_t>>>& pieces) const {
    const fs::path path = Game(relative);
    WriteText(path, "");
    fs::resize_file(path, size);
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    for (const auto& [offset, bytes] : pieces) {
        out.seekp(static_cast<std::streamoff>(offset));
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

void GamePrefix::WriteProfile(const std::string& name, const ProfileSpec& profile) const {
    std::vector<std::uint8_t> bytes(4756);
    PutText(bytes, 92 + 128 * 2, profile.NationalText);
    PutText(bytes, 92, "stunt text");
    PutInt32(bytes, 888, profile.Selector);
    for (std::size_t k = 0; k < profile.SetValues.size(); ++k) {
        PutInt32(bytes, 4228 + 44 + 4 * k, profile.SetValues[k]);
    }
    for (std::size_t k = 0; k < profile.CT.size(); ++k) {
        PutInt32(bytes, 976 + 4 * k, profile.CT[k]);
    }
    PutInt32(bytes, 2328, profile.BikeSingle);
    for (std::size_t k = 0; k < profile.SS.size(); ++k) {
        PutSingle(bytes, 2340 + 4 * k, profile.SS[k]);
    }
    PutInt32(bytes, 2420, profile.BikeMulti);
    PutText(bytes, 2512, profile.Bmcf);
    PutText(bytes, 2712, profile.BmcfMulti.value_or(profile.Bmcf));
    Write("UI/PROFILE/" + name + "/" + name + ".prf", bytes);
}

void PutInt32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        bytes.at(offset + i) = static_cast<std::uint8_t>(u >> (8 * i));
    }
}

void PutSingle(std::vector<std::uint8_t>& bytes, std::size_t offset, float value) {
    PutInt32(bytes, offset, std::bit_cast<std::int32_t>(value));
}

void PutText(std::vector<std::uint8_t>& bytes, std::size_t offset, const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        bytes.at(offset + i) = static_cast<std::uint8_t>(text[i]);
    }
}

} // namespace zvr::test
