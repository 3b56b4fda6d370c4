#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace zvr {

// Site addresses, page names and most status messages are kept out of plain sight in the binary: they are
// stored base64-encoded. The encoding runs at compile time, so the source stays readable while the program
// holds only the encoded form; Reveal() decodes where the text is used.
template <std::size_t N> struct HeldText {
    static constexpr std::size_t kEncodedLength = (N - 1 + 2) / 3 * 4;
    std::array<char, kEncodedLength + 1> Encoded{};

    consteval HeldText(const char (&plain)[N]);
    constexpr std::string_view EncodedText() const { return {Encoded.data(), kEncodedLength}; }
    std::string Reveal() const;
};

// Decodes one held text.
std::string RevealHeldText(std::string_view encoded);

template <std::size_t N> consteval HeldText<N>::HeldText(const char (&plain)[N]) {
    constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::size_t out = 0;
    for (std::size_t i = 0; i < N - 1; i += 3) {
        const unsigned a = static_cast<unsigned char>(plain[i]);
        const unsigned b = i + 1 < N - 1 ? static_cast<unsigned char>(plain[i + 1]) : 0;
        const unsigned c = i + 2 < N - 1 ? static_cast<unsigned char>(plain[i + 2]) : 0;
        const unsigned group = a << 16 | b << 8 | c;
        Encoded[out++] = alphabet[group >> 18 & 63];
        Encoded[out++] = alphabet[group >> 12 & 63];
        Encoded[out++] = i + 1 < N - 1 ? alphabet[group >> 6 & 63] : '=';
        Encoded[out++] = i + 2 < N - 1 ? alphabet[group & 63] : '=';
    }
}

template <std::size_t N> std::string HeldText<N>::Reveal() const {
    return RevealHeldText(EncodedText());
}

} // namespace zvr
