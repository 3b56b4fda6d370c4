/*
 * Builds the game world a test needs: the game folder, the registry value naming it, and game
 * files such as profiles and sparse files. On Windows the folder is the real C:\Games\MCM2 and the
 * value goes to the real registry. Elsewhere both live in a temporary prefix, with the value kept
 * in a system.reg text file. Files written with a date get their last-write time through the
 * prefix's FileSystem. The little-endian Put helpers fill the byte buffers that WriteProfile and
 * HighScoreBytes build.
 */
#include "support/GamePrefix.h"

#include "platform/Charset.h"
#include "platform/HostFileStreams.h"
#include "support/Files.h"

#include <bit>
#include <fstream>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#endif

namespace zvr::test {

namespace fs = std::filesystem;

#ifdef _WIN32
// On Windows there is no prefix: the game is the plain folder C:\Games\MCM2 (C:\Games made for the test,
// see MakeFixedTestFolder) and its key is in the real registry, in the 32-bit view where the game's
// installer writes it. Both are made fresh for each test.
namespace {

constexpr const wchar_t* kGameKey = L"Software\\Microsoft\\Microsoft Games\\Motocross Madness 2";

HKEY OpenGameKey() {
    HKEY key = nullptr;
    // Creates the key when it is absent; KEY_WOW64_32KEY selects the 32-bit registry view.
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kGameKey, 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr,
                        &key, nullptr) != ERROR_SUCCESS) {
        throw std::runtime_error("cannot open the game's registry key");
    }
    return key;
}

} // namespace

GamePrefix::GamePrefix() : files_(platform::PathMap(Prefix())) {
    // C:\Games is made here and removed again in the destructor.
    MakeFixedTestFolder(Game().parent_path());
    fs::create_directories(Game());
    fs::create_directories(Prefix());
    fs::create_directories(Path() / "app");
    WriteRegistry();
}

GamePrefix::~GamePrefix() {
    RemoveFixedTestFolder(Game().parent_path());
}

fs::path GamePrefix::Game(const std::string& relative) const {
    const fs::path game = "C:/Games/MCM2";
    return relative.empty() ? game : game / relative;
}

void GamePrefix::WriteRegistry(const std::string& gameDir) const {
    HKEY key = OpenGameKey();
    // The program's text (ANSI) in the registry's own UTF-16.
    const std::wstring value = platform::HostPathFromUtf8(platform::AnsiToUtf8(gameDir)).native();
    const LONG result =
        RegSetValueExW(key, L"HardDriveRootPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    // The key is closed before the check, so a failed write leaks no handle.
    RegCloseKey(key);
    if (result != ERROR_SUCCESS) {
        throw std::runtime_error("cannot write the game's registry value");
    }
}

void GamePrefix::RemoveRegistry() const {
    HKEY key = OpenGameKey();
    // The result is ignored, so removing an absent value is not an error.
    RegDeleteValueW(key, L"HardDriveRootPath");
    RegCloseKey(key);
}
#else
GamePrefix::GamePrefix() : files_(platform::PathMap(Prefix())) {
    fs::create_directories(Game());
    fs::create_directories(Prefix() / "dosdevices");
    // The drive link that makes C: resolve to drive_c inside the prefix.
    fs::create_directory_symlink("../drive_c", Prefix() / "dosdevices" / "c:");
    fs::create_directories(Path() / "app");
    WriteRegistry();
}

GamePrefix::~GamePrefix() = default;

fs::path GamePrefix::Game(const std::string& relative) const {
    const fs::path game = Prefix() / "drive_c" / "Games" / "MCM2";
    return relative.empty() ? game : game / relative;
}

void GamePrefix::WriteRegistry(const std::string& gameDir) const {
    std::string escaped;
    // Doubles each backslash, as the registry file escapes them: C:\Games\MCM2 becomes
    // C:\\Games\\MCM2.
    for (char c : gameDir) {
        escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    }
    // Rewrites the whole file, so only this one key and its value remain.
    WriteText(Prefix() / "system.reg",
              "WINE REGISTRY Version 2\n"
              ";; All keys relative to \\\\Machine\n\n"
              "[Software\\\\Microsoft\\\\Microsoft Games\\\\Motocross Madness 2] 1700000000\n"
              "#time=1da0000000000000\n"
              "\"HardDriveRootPath\"=\"" +
                  escaped + "\"\n\n");
}

void GamePrefix::RemoveRegistry() const {
    // The key stays but loses its value, so the game is no longer found.
    WriteText(Prefix() / "system.reg",
              "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n"
              "[Software\\\\Microsoft\\\\Microsoft Games\\\\Motocross Madness 2] 1\n");
}
#endif

fs::path GamePrefix::TypeFolder(const std::string& type) const {
    return Game() / "TERAFORM" / type;
}

void GamePrefix::MakeTrackFolders() const {
    fs::create_directories(TypeFolder("NATIONAL"));
    fs::create_directories(TypeFolder("SX"));
}

void GamePrefix::Write(const std::string& relative, const std::vector<std::uint8_t>& bytes) const {
    WriteText(Game(relative), std::string(bytes.begin(), bytes.end()));
}

void GamePrefix::WriteGameFile(const std::string& relative, const std::string& content, double date) const {
    const fs::path path = Game(relative);
    WriteText(path, content);
    // A date of 0 leaves the time the write gave. SetFileAge takes the program path (ANSI), not
    // the host path.
    if (date != 0 && !files_.SetFileAge(ProgramPath(path), date)) {
        throw std::runtime_error("cannot date " + path.string());
    }
}

void GamePrefix::WriteSparse(
    const std::string& relative, std::uint64_t size,
    const std::vector<std::pair<std::uint64_t, std::vector<std::uint8_t>>>& pieces) const {
    const fs::path path = Game(relative);
    WriteText(path, "");
    // Extends the empty file with zeros up to size.
    fs::resize_file(path, size);
    // Opened with in as well as out, so the stream does not truncate the file.
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    for (const auto& [offset, bytes] : pieces) {
        out.seekp(static_cast<std::streamoff>(offset));
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // A single check covers all pieces, because a failed seek or write leaves the stream failed.
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

void GamePrefix::WriteProfile(const std::string& name, const ProfileSpec& profile) const {
    std::vector<std::uint8_t> bytes(4756);
    // Text fields are copied without a terminator, and the rest of the zeroed buffer ends them.
    // The national text sits at 348, which is 256 bytes past the text at 92.
    PutText(bytes, 92 + 128 * 2, profile.NationalText);
    PutText(bytes, 92, "stunt text");
    PutInt32(bytes, 888, profile.Selector);
    for (std::size_t k = 0; k < profile.SetValues.size(); ++k) {
        // Set value k goes at 4272 + 4k, so the last of the eleven lands at 4312.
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
    // The multi-player field repeats Bmcf unless BmcfMulti is set.
    PutText(bytes, 2712, profile.BmcfMulti.value_or(profile.Bmcf));
    Write("UI/PROFILE/" + name + "/" + name + ".prf", bytes);
}

void PutInt32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        // Least significant byte first: 0x01020304 is stored as 04 03 02 01. at() throws when the
        // four bytes run past the buffer's end.
        bytes.at(offset + i) = static_cast<std::uint8_t>(u >> (8 * i));
    }
}

void PutSingle(std::vector<std::uint8_t>& bytes, std::size_t offset, float value) {
    // The float's raw bits, stored like an integer.
    PutInt32(bytes, offset, std::bit_cast<std::int32_t>(value));
}

void PutText(std::vector<std::uint8_t>& bytes, std::size_t offset, const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        bytes.at(offset + i) = static_cast<std::uint8_t>(text[i]);
    }
}

} // namespace zvr::test
