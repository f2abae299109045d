/*
 * Holds back paced ads until quiet time, gap and battle count all allow one; open_ blocks them
 * from opened until closed.
 */
#include "engine/platform/AdPacing.h"

bool AdPacing::allows(Ad ad, double now) const
{
    if (ad == Ad::RewardedVideo) {
        return true;
    }
    return !open_ && now >= quietStart && now - lastClosed_ >= gap && battles_ >= battlesBetween;
}

void AdPacing::battleBegun()
{
    ++battles_;
}

void AdPacing::opened()
{
    open_ = true;
    // The battle count restarts at opening, the gap at closing.
    battles_ = 0;
}

void AdPacing::closed(double now)
{
    open_ = false;
    lastClosed_ = now;
}
