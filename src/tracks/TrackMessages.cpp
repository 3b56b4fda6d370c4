/*
 * Turns a TrackMessage into its shown wording, revealed from held text.
 */
#include "tracks/TrackMessages.h"

#include "net/HeldText.h"

namespace zvr {

namespace {
constexpr HeldText kNameTooLong{"Track file not recorded, its name is longer than 100 characters: "};
} // namespace

std::string MessageText(TrackMessage message) {
    switch (message) {
    case TrackMessage::NameTooLong:
        return kNameTooLong.Reveal();
    }
    // A value the switch names nowhere gives an empty string.
    return {};
}

} // namespace zvr
