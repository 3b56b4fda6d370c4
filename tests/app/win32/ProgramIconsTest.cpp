#include <windows.h>

#include <cstdint>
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

} // namespace
} // namespace zvr
