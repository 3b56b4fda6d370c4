#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zvr::test {

// What the screen shows now (the whole desktop, a virtual one under Wine), as 32-bit pixels top row first.
struct ScreenImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // 0x00RRGGBB

    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    // How many pixels of `area` have `color` (a COLORREF, as GetSysColor gives it).
    int Count(const RECT& area, COLORREF color) const;
    // Writes the picture as a BMP file, which ImageMagick turns into a PNG for the test artifacts.
    void SaveBmp(const std::string& path) const;
};

ScreenImage CaptureScreen();

} // namespace zvr::test
