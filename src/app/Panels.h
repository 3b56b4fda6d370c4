#pragma once

#include <array>

namespace zvr {

// The main window's panels, one per toolbar button. The numbers are what the settings file stores as the
// panel shown at start.
enum class Panel { Setup = 1, Recorder, Help, Records, Tracks };

inline constexpr std::array<Panel, 5> kPanels{Panel::Setup, Panel::Recorder, Panel::Help, Panel::Records,
                                              Panel::Tracks};

} // namespace zvr
