/*
 * Tallies fight frames into counters and a histogram of heights, from which share() and
 * medianHeightPx() are worked out on request; the memory used does not grow with the length of the
 * battle.
 */
#include "battle/HudOverlapMeter.h"

#include <algorithm>
#include <cmath>

bool HudOverlapMeter::covered(Vec2 center, float radius, std::span<const Rect> rects)
{
    return std::any_of(rects.begin(), rects.end(), [&](const Rect& r) {
        // For a centre inside the rectangle this is the centre itself, at distance 0; a disc that
        // just touches the edge counts too.
        const Vec2 nearest{std::clamp(center.x, r.xMin(), r.xMax()),
                           std::clamp(center.y, r.yMin(), r.yMax())};
        return (center - nearest).lengthSquared() <= radius * radius;
    });
}

void HudOverlapMeter::addFrame(bool headCovered, float playerHeightPx)
{
    ++fightFrames_;
    coveredFrames_ += headCovered ? 1 : 0;
    // The negated test turns away NaN as well as negative heights.
    if (!(playerHeightPx >= 0)) {
        return;
    }
    if (heightBins_.empty()) {
        heightBins_.assign(static_cast<std::size_t>(MAX_HEIGHT_PX / BIN_PX) + 1, 0);
    }
    // A height of 100.3 goes to bin 201 and reads back as 100.5; taller ones than MAX_HEIGHT_PX
    // share the last bin.
    const float bin = std::round(std::min(playerHeightPx, MAX_HEIGHT_PX) / BIN_PX);
    ++heightBins_[static_cast<std::size_t>(bin)];
    ++heights_;
}

double HudOverlapMeter::share() const
{
    return fightFrames_ > 0 ? static_cast<double>(coveredFrames_) / fightFrames_ : 0;
}

double HudOverlapMeter::medianHeightPx() const
{
    if (heights_ == 0) {
        return -1;
    }
    // The lower median: the bin that holds the (n + 1) / 2-th height.
    const int rank = (heights_ + 1) / 2;
    // With five heights the rank is 3, so bins holding 2, 0 and 3 give the third bin.
    int seen = 0;
    for (std::size_t bin = 0; bin < heightBins_.size(); ++bin) {
        seen += heightBins_[bin];
        if (seen >= rank) {
            return static_cast<double>(bin) * BIN_PX;
        }
    }
    return MAX_HEIGHT_PX;
}
