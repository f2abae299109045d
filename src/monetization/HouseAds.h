#pragma once

#include "engine/platform/DesktopAdService.h"

/// What the desktop ad service advertises: the game itself. Characters the player does not own yet
/// come first, in turn; the endless mode takes every third turn, and all of them once every
/// character is owned.
class HouseAds {
public:
    /// The ad made after `serial` others.
    [[nodiscard]] static DesktopAdService::HouseAd pick(int serial);
};
