#pragma once

#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

#include <span>
#include <vector>

/// The run report's view figures over a battle's fight frames: the share of them in which some
/// living fighter's head lay under a visible HUD element, and the player's fighter's on-screen
/// height on the median one.
class HudOverlapMeter {
public:
    /// Whether a head, a disc at `center` of `radius` (screen pixels), touches one of `rects`.
    [[nodiscard]] static bool covered(Vec2 center, float radius, std::span<const Rect> rects);

    /// Counts one fight frame: whether a head lay under the HUD in it, and how tall the player's
    /// fighter showed, pixels (negative: no player in the frame).
    void addFrame(bool headCovered, float playerHeightPx);

    [[nodiscard]] int fightFrames() const { return fightFrames_; }
    [[nodiscard]] int coveredFrames() const { return coveredFrames_; }
    /// Covered frames over fight frames; 0 before the first.
    [[nodiscard]] double share() const;
    /// The median of the player's heights, to half a pixel; negative before the first.
    [[nodiscard]] double medianHeightPx() const;

    /// Heights are kept in bins of this many pixels, up to `MAX_HEIGHT_PX`.
    static constexpr float BIN_PX = 0.5f;
    static constexpr float MAX_HEIGHT_PX = 4000;

private:
    int fightFrames_ = 0;
    int coveredFrames_ = 0;
    int heights_ = 0;
    std::vector<int> heightBins_;
};
