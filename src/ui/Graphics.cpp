#include "ui/Graphics.h"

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
    // Written digit by digit: every entry of a long list names its colours, and a formatted print of each
    // was most of what writing the entries out cost.
    static constexpr char kDigits[] = "0123456789abcdef";
    const TColor rgb = ColorToRGB(color);
    std::string text = "#000000";
    for (int byte = 0; byte < 3; ++byte) {
        const unsigned value = (static_cast<unsigned>(rgb) >> (8 * byte)) & 0xFF;
        text[1 + 2 * byte] = kDigits[value >> 4];
        text[2 + 2 * byte] = kDigits[value & 0xF];
    }
    return text;
}

} // namespace zvr
