#pragma once

// The pilot of the online benches' clients: it steers only from the States it is sent, as a
// client's pilot would, with no match of its own to look at.

#include "battle/OnlineMessage.h"

#include <cmath>
#include <cstddef>
#include <optional>

/// Steering for the fighter of seat `side` (0 or 1): full force towards the other fighter's first
/// body (the root: the torso), as the State shows both. None while either fighter has no bodies.
struct StatePilot {
    struct Steer {
        float x = 0, y = 0; ///< -1..1 each, a unit vector (or 0, 0 when the two are on one spot)
    };

    [[nodiscard]] static std::optional<Steer> steer(const OnlineMessage::State& state, int side)
    {
        if (side != 0 && side != 1) {
            return std::nullopt;
        }
        const auto& mine = state.bodies[static_cast<std::size_t>(side)];
        const auto& theirs = state.bodies[static_cast<std::size_t>(1 - side)];
        if (mine.empty() || theirs.empty()) {
            return std::nullopt;
        }
        const float dx = theirs[0].x - mine[0].x;
        const float dy = theirs[0].y - mine[0].y;
        const float length = std::hypot(dx, dy);
        if (length <= 0) {
            return Steer{};
        }
        return Steer{dx / length, dy / length};
    }
};
