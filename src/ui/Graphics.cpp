#include "ui/Graphics.h"

#include <cstdio>

namespace zvr {

TColor ColorToRGB(TColor color) {
    if ((color & clSystemColor) != clSystemColor) {
        return color & 0xFFFFFF;
    }
    // The Windows 2000 classic scheme, which the window was designed on.
    switch (color & 0xFF) {
    case 5:
        return clWhite;
    case 8:
    case 18:
        return clBlack;
    case 13:
        return RGB(0x0A, 0x24, 0x6A);
    case 14:
        return clWhite;
    case 15:
        return RGB(0xD4, 0xD0, 0xC8);
    case 17:
        return clGray;
    default:
        return clBlack;
    }
}

std::string ColorToHtml(TColor color) {
    TColor rgb = ColorToRGB(color);
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
    return text;
}

} // namespace zvr
