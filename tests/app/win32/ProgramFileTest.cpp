// The program file as the system reads it: its icons and its subsystem.
#include <windows.h>

#include <cstdint>
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "platform/win32/ProgramIcons.h"

namespace zvr {
namespace {

// The program file carries its icons as Explorer, the Start menu and the tray read them: each a group of
// images from 16 to 256 pixels, which the system loads in the sizes it shows.
TEST(ProgramFile, CarriesItsIcons) {
    HMODULE program = LoadLibraryExW(L"" ZVR_PROGRAM_PATH, nullptr,
                                     LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(program, nullptr) << ZVR_PROGRAM_PATH;
    for (const int id : {ZVR_ICON_PROGRAM, ZVR_ICON_RECORDING, ZVR_ICON_REPORTS_WAIT}) {
        SCOPED_TRACE(id);
        HRSRC found = FindResourceW(program, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(14)); // RT_GROUP_ICON
        ASSERT_NE(found, nullptr);
        // The group's header: reserved, type 1 (icon), the count; then 14 bytes per image, width first (0 is
        // 256).
        const auto* group = static_cast<const std::uint8_t*>(LockResource(LoadResource(program, found)));
        ASSERT_NE(group, nullptr);
        ASSERT_GE(SizeofResource(program, found), 6u);
        EXPECT_EQ(group[2] | group[3] << 8, 1);
        const int count = group[4] | group[5] << 8;
        ASSERT_EQ(SizeofResource(program, found), 6u + 14u * static_cast<unsigned>(count));
        std::set<int> widths;
        for (int i = 0; i < count; ++i) {
            const int width = group[6 + 14 * i];
            widths.insert(width == 0 ? 256 : width);
        }
        EXPECT_EQ(widths, (std::set<int>{16, 24, 32, 48, 64, 256}));
        for (const int size : {16, 32, 256}) {
            HANDLE icon = LoadImageW(program, MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, 0);
            EXPECT_NE(icon, nullptr) << size << " pixels";
            if (icon != nullptr) {
                DestroyIcon(static_cast<HICON>(icon));
            }
        }
    }
    FreeLibrary(program);
}

// Read from the file's own header, as Explorer reads it: a GUI-subsystem program (2) gets no console
// window when started from the Start menu; a console one (3) would.
TEST(ProgramFile, IsAGuiSubsystemProgram) {
    std::ifstream file(ZVR_PROGRAM_PATH, std::ios::binary);
    ASSERT_TRUE(file) << ZVR_PROGRAM_PATH;
    auto read = [&](std::streamoff at, std::size_t size) {
        std::uint32_t value = 0;
        file.seekg(at);
        file.read(reinterpret_cast<char*>(&value), static_cast<std::streamsize>(size));
        return value;
    };
    ASSERT_EQ(read(0, 2), 0x5A4Du); // "MZ"
    const std::uint32_t pe = read(0x3C, 4);
    ASSERT_EQ(read(pe, 4), 0x4550u); // "PE\0\0"
    // The optional header follows the 4-byte signature and the 20-byte file header; its subsystem field
    // sits at 68 in both the 32- and 64-bit forms.
    EXPECT_EQ(read(pe + 4 + 20 + 68, 2), 2u);
}

} // namespace
} // namespace zvr
