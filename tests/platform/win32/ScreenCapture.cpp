/*
 * Grabs the whole screen into a ScreenImage through a GDI DIB section. Tests can then count the
 * pixels of one colour inside a rectangle and save the picture as a top-down 32-bit BMP.
 * CaptureScreen fills width, height and pixels. Count and SaveBmp only read them, so they need an
 * image that was captured first.
 */
#include "platform/win32/ScreenCapture.h"

#include <fstream>
#include <stdexcept>

namespace zvr::test {

// Sizes the image from HORZRES and VERTRES and blits the screen into a 32-bit top-down DIB
// section. It then copies that section's bits into the vector. The DCs are released both on
// success and when no bitmap can be made.
ScreenImage CaptureScreen() {
    ScreenImage image;
    HDC screen = GetDC(nullptr);
    image.width = GetDeviceCaps(screen, HORZRES);
    image.height = GetDeviceCaps(screen, VERTRES);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = image.width;
    info.bmiHeader.biHeight = -image.height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr) {
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
        throw std::runtime_error("no bitmap for the screen's picture");
    }
    HGDIOBJ before = SelectObject(memory, bitmap);
    // CAPTUREBLT also copies windows that are layered over the desktop.
    BitBlt(memory, 0, 0, image.width, image.height, screen, 0, 0, SRCCOPY | CAPTUREBLT);
    // GDI may batch its drawing, so the flush makes sure the blit has landed in bits before they
    // are read.
    GdiFlush();
    const auto* first = static_cast<const std::uint32_t*>(bits);
    image.pixels.assign(first, first + static_cast<std::size_t>(image.width) * image.height);
    for (std::uint32_t& pixel : image.pixels) {
        // BI_RGB leaves the top byte unused, and it may hold anything. Clearing it lets pixels
        // compare equal to the 0x00RRGGBB colours that Count builds.
        pixel &= 0x00FFFFFFu;
    }
    // The old object goes back into the memory DC before the bitmap is deleted, because a bitmap
    // still selected into a DC cannot be deleted.
    SelectObject(memory, before);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return image;
}

int ScreenImage::Count(const RECT& area, COLORREF color) const {
    // A COLORREF is laid out 0x00BBGGRR, and this reorders it to the pixels' 0x00RRGGBB. For
    // example, RGB(255, 128, 0) becomes 0x00FF8000.
    const std::uint32_t wanted = (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
    int count = 0;
    // The area is clipped to the image, with right and bottom exclusive. A rectangle partly off
    // the screen counts only the pixels that are on it.
    for (int y = area.top < 0 ? 0 : area.top; y < area.bottom && y < height; ++y) {
        for (int x = area.left < 0 ? 0 : area.left; x < area.right && x < width; ++x) {
            count += At(x, y) == wanted ? 1 : 0;
        }
    }
    return count;
}

void ScreenImage::SaveBmp(const std::string& path) const {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    // A negative height marks the rows as top row first, the order they have in pixels.
    header.biHeight = -height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    const auto dataSize = static_cast<DWORD>(pixels.size() * sizeof(std::uint32_t));
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42; // "BM"
    // The pixels start after the 14-byte file header and the 40-byte info header, which is byte
    // 54.
    file.bfOffBits = sizeof file + sizeof header;
    file.bfSize = file.bfOffBits + dataSize;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(reinterpret_cast<const char*>(pixels.data()), dataSize);
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

} // namespace zvr::test
