/*
 * Builds the fixed-size byte image of a player profile, and the two sample profiles that go into
 * it. ProfileBytes starts from an all-NUL buffer and places each SampleProfile field at its
 * game_layout offset. Integers are stored as four little-endian bytes, and texts are stored as
 * their bytes with the zero fill after them. SpeedyProfile and RookieProfile supply the values;
 * their value sets are numbered so that each number shows its own position.
 */
#include "sample-game/SampleProfile.h"

#include "common/GameLayout.h"

#include <bit>
#include <stdexcept>

namespace zvr {

namespace layout = game_layout;

namespace {

constexpr std::size_t kProfileSize = 5'120;

// The low byte is written first, so -2 becomes FE FF FF FF; at() throws std::out_of_range rather
// than writing past the buffer.
void PutInt32(std::string& bytes, std::size_t offset, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i) {
        bytes.at(offset + i) = static_cast<char>(static_cast<std::uint8_t>(u >> (8 * i)));
    }
}

// A text field: the text, NUL-filled to the field's end (a text that fills the field has no NUL).
void PutText(std::string& bytes, std::size_t offset, std::size_t fieldSize, const std::string& text) {
    if (text.size() > fieldSize) {
        throw std::invalid_argument("Profile text longer than its field: " + text);
    }
    // Only the text's own bytes are overwritten, and the rest of the field keeps the NULs of the
    // zeroed buffer. ProfileBytes therefore has to start from a fresh all-NUL string.
    bytes.replace(offset, text.size(), text);
}

} // namespace

std::string ProfileBytes(const SampleProfile& profile) {
    std::string bytes(kProfileSize, '\0');
    // The game's own leading bytes are not read by the recorder; ours name the profile.
    PutText(bytes, 0, 32, "MCM2PRF");
    PutText(bytes, 32, 32, profile.Name);
    // Slot n lands at TypeTextOffset + TypeTextSize * n; an empty text, like Rookie's four blank
    // slots, leaves its field all NUL.
    for (std::size_t slot = 0; slot < profile.TypeTexts.size(); ++slot) {
        PutText(bytes, layout::TypeTextOffset + layout::TypeTextSize * slot, layout::TypeTextSize,
                profile.TypeTexts[slot]);
    }
    for (std::size_t i = 0; i < profile.SetupSelectors.size(); ++i) {
        PutInt32(bytes, layout::SetupSelectorOffset + 4 * i, profile.SetupSelectors[i]);
    }
    for (std::size_t i = 0; i < profile.CtValues.size(); ++i) {
        PutInt32(bytes, layout::CtOffset + 4 * i, profile.CtValues[i]);
    }
    PutInt32(bytes, layout::BikeClassSingleOffset, profile.BikeClassSingle);
    for (std::size_t i = 0; i < profile.SsValues.size(); ++i) {
        // Floats are stored by their bit pattern, not converted, so 1.0f goes in as 0x3F800000.
        PutInt32(bytes, layout::SsOffset + 4 * i, std::bit_cast<std::int32_t>(profile.SsValues[i]));
    }
    PutInt32(bytes, layout::BikeClassMultiOffset, profile.BikeClassMulti);
    PutText(bytes, layout::BmcfSingleOffset, layout::BmcfSize, profile.BmcfSingle);
    PutText(bytes, layout::BmcfMultiOffset, layout::BmcfSize, profile.BmcfMulti);
    // Each bike-class index owns one block of ValueSetBlockSize bytes holding its 33 values, four
    // bytes apiece.
    for (std::size_t i = 0; i < profile.ValueSets.size(); ++i) {
        for (std::size_t v = 0; v < profile.ValueSets[i].size(); ++v) {
            PutInt32(bytes, layout::ValueSetBlockOffset + layout::ValueSetBlockSize * i + 4 * v,
                     profile.ValueSets[i][v]);
        }
    }
    return bytes;
}

namespace {

// Setup values that tell their place: class index, set and position.
std::array<std::array<std::int32_t, 33>, 5> NumberedValueSets(std::int32_t base) {
    std::array<std::array<std::int32_t, 33>, 5> sets{};
    for (std::size_t i = 0; i < sets.size(); ++i) {
        for (std::size_t v = 0; v < 33; ++v) {
            // Worked example: base 1000, class 2, value 13 (set 1, position 2) gives 1000 + 200 +
            // 20 + 2 = 1222. Positions run 0 to 10 and sets add at most 40, so no value repeats
            // across sets or classes.
            sets[i][v] = base + static_cast<std::int32_t>(100 * i + 20 * (v / 11) + v % 11);
        }
    }
    return sets;
}

} // namespace

SampleProfile SpeedyProfile() {
    SampleProfile p;
    p.Name = "Speedy";
    p.BikeClassSingle = 250;
    p.BikeClassMulti = 426;
    p.TypeTexts = {"Freestyle Park", "Baja Run", "DustBowl", "Arena66", "Quarry Pit", "Long Haul"};
    // The 600 class has never been set up: its selector picks no value set.
    p.SetupSelectors = {3, 4, 5, 3, 0};
    p.ValueSets = NumberedValueSets(1000);
    p.CtValues = {1, 0, 2, 5, 3, 1, 4, 8, 9, 7, -2};
    p.SsValues = {0.5f, 0.1f, 1.25f, 0.75f, 2.0f, 0.3f};
    p.BmcfSingle = "Yamaha YZ250 - works pipe - soft forks";
    // 63 characters with no NUL after them: the field is full.
    p.BmcfMulti = "Honda CR426 - race setup - stiff springs - long travel - no NUL";
    return p;
}

SampleProfile RookieProfile() {
    SampleProfile p;
    p.Name = "Rookie";
    p.BikeClassSingle = 125;
    p.BikeClassMulti = 125;
    p.TypeTexts = {"", "", "RiverBend", "NightRide", "", ""};
    p.SetupSelectors = {3, 3, 3, 3, 3};
    p.ValueSets = NumberedValueSets(0);
    p.CtValues = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5};
    p.SsValues = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    p.BmcfSingle = "Suzuki RM125 - stock";
    p.BmcfMulti = "Suzuki RM125 - stock";
    return p;
}

} // namespace zvr
