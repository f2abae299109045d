#pragma once

#include "engine/core/Component.h"

#include <functional>

/// Opens a battle's pause screen when the app leaves the foreground (the window loses focus or is
/// minimised, the app goes to the background). Coming back changes nothing: the pause screen waits
/// for the player's continue, which restores the time scale as the battle's own pause does.
///
/// A battle flow adds it to its own object and says when a pause makes sense and how to open its
/// pause screen. It stays out of the way while a full-screen ad holds the time scale: the ad brings
/// back the scale it found when it closes.
class FocusPause final : public Component {
public:
    /// Whether the battle can still be paused (false once it is decided).
    std::function<bool()> canPause;
    /// Opens the battle's pause screen, as the pause button does but without its click and ads.
    std::function<void()> pause;

protected:
    void onApplicationPause(bool paused) override;
};
