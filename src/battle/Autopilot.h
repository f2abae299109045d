#pragma once

#include "engine/Component.h"

class ManAI;
class ManPlayer;

/// Steers the player's fighter for demos and long runs: drags towards the nearest living enemy,
/// sweeping across the line to it so the weapon swings.
class Autopilot final : public Component {
public:
    /// Degrees the drag sweeps to either side of the line to the enemy.
    float sweep = 90;
    /// Sweeps per second.
    float sweepRate = 1.2f;

protected:
    void update() override;

private:
    [[nodiscard]] static ManAI* nearestEnemy(const ManPlayer& player);
};
