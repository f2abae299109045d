/*
 * Checks when AdPacing lets an ad be shown. Each row of a table is replayed on a fresh pacing
 * object as an optional earlier ad, a number of battles and perhaps an ad left open, and then one
 * question is asked at a given time. A separate test follows the battle count across an ad. Times
 * are passed in as plain numbers, so nothing waits on a clock.
 */
#include "engine/platform/AdPacing.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {
using Ad = AdPacing::Ad;
// Run times start at 0, so -1 cannot be a real closing time. It is copied and never computed,
// which makes the exact comparison below reliable.
constexpr double NEVER = -1;

struct PacingCase {
    const char* name;
    Ad ad;
    double now;         ///< real seconds since the run started
    double lastClosed;  ///< real seconds; NEVER: no full-screen ad yet
    int battles;        ///< battles begun since then
    bool open = false;  ///< a full-screen ad is on screen
    bool shown = false; ///< what the pacing answers
};

// GoogleTest finds this through the argument's namespace, so it must stay beside PacingCase. It
// also supplies the test name suffixes, so each row's name must be unique and hold only letters,
// digits or underscores.
void PrintTo(const PacingCase& c, std::ostream* out)
{
    *out << c.name;
}

class Pacing : public ::testing::TestWithParam<PacingCase> {};

TEST_P(Pacing, ShowsOnlyWhatTheRunAllows)
{
    const PacingCase& c = GetParam();
    AdPacing pacing;
    // Must come before the battles: an ad starts their count again, so replaying it afterwards
    // would wipe them out.
    if (c.lastClosed != NEVER) {
        pacing.opened();
        pacing.closed(c.lastClosed);
    }
    for (int i = 0; i < c.battles; ++i) {
        pacing.battleBegun();
    }
    if (c.open) {
        pacing.opened();
    }
    EXPECT_EQ(pacing.allows(c.ad, c.now), c.shown);
}

constexpr double Q = AdPacing::QUIET_START;
constexpr double G = AdPacing::GAP;
constexpr int B = AdPacing::BATTLES_BETWEEN;

// Limits are inclusive: with a gap of 90, an ad closed at 500 still blocks at 589.5 but not at
// 590.
INSTANTIATE_TEST_SUITE_P(
    Cases, Pacing,
    ::testing::Values(
        // the first 2 minutes of a run
        PacingCase{"interstitialInTheFirstMinutes", Ad::Interstitial, Q - 1, NEVER, 10, false, false},
        PacingCase{"interstitialOnceTheyArePast", Ad::Interstitial, Q, NEVER, B, false, true},
        PacingCase{"unrewardedVideoInTheFirstMinutes", Ad::UnrewardedVideo, 30, NEVER, 10, false, false},
        PacingCase{"rewardedVideoInTheFirstSeconds", Ad::RewardedVideo, 1, NEVER, 0, false, true},
        // 90 s from the last one's close
        PacingCase{"interstitialJustUnderTheGap", Ad::Interstitial, 500 + G - 0.5, 500, B, false, false},
        PacingCase{"interstitialAtTheGap", Ad::Interstitial, 500 + G, 500, B, false, true},
        PacingCase{"unrewardedVideoJustAfterAnAd", Ad::UnrewardedVideo, 501, 500, B, false, false},
        PacingCase{"rewardedVideoJustAfterAnAd", Ad::RewardedVideo, 501, 500, 0, false, true},
        // one per three battles
        PacingCase{"interstitialAfterTwoBattles", Ad::Interstitial, 2000, 500, B - 1, false, false},
        PacingCase{"interstitialAfterThreeBattles", Ad::Interstitial, 2000, 500, B, false, true},
        PacingCase{"firstInterstitialAfterTwoBattles", Ad::Interstitial, 2000, NEVER, B - 1, false, false},
        PacingCase{"unrewardedVideoAfterTwoBattles", Ad::UnrewardedVideo, 2000, 500, B - 1, false, false},
        PacingCase{"unrewardedVideoAfterThreeBattles", Ad::UnrewardedVideo, 2000, 500, B, false, true},
        PacingCase{"rewardedVideoWithNoBattle", Ad::RewardedVideo, 2000, 1999, 0, false, true},
        // never two paced ones at once
        PacingCase{"interstitialOverAnOpenAd", Ad::Interstitial, 2000, 500, B, true, false}),
    ::testing::PrintToStringParamName());

TEST(PacingCount, AFullScreenAdOfAnyKindStartsTheBattleCountAgain)
{
    AdPacing pacing;
    for (int i = 0; i < 10; ++i) {
        pacing.battleBegun();
    }
    pacing.opened(); // the player's own relive video
    pacing.closed(1000);
    EXPECT_EQ(pacing.battlesSinceLastAd(), 0);
    // 4000 seconds after the close the gap is long past, so only the battle count can refuse here.
    EXPECT_FALSE(pacing.allows(Ad::Interstitial, 5000));
    for (int i = 0; i < AdPacing::BATTLES_BETWEEN; ++i) {
        pacing.battleBegun();
    }
    EXPECT_TRUE(pacing.allows(Ad::Interstitial, 5000));
}
} // namespace
