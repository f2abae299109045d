#pragma once

#include "engine/platform/DesktopAdService.h"

#include <optional>

/// What the desktop ad service advertises: the game itself. Characters the player does not own yet
/// come first, in turn; the endless mode takes every third turn, and all of them once every
/// character is owned. "Play now" opens the character screen on the advertised fighter, or starts an
/// endless run.
class HouseAds {
public:
    /// The ad made after `serial` others.
    [[nodiscard]] static DesktopAdService::HouseAd pick(int serial);

    /// The fighter a "Play now" asked the character screen to show, once: the screen takes it as it
    /// starts.
    [[nodiscard]] static std::optional<int> takeFighterToShow();
};
