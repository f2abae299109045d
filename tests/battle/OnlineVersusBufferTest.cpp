#include "battle/OnlineVersusBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr double TICK = 1.0 / 30;
constexpr double DELAY = 0.1;
/// One-way delay of an update that comes on time.
constexpr double LATENCY = 0.05;

using Arrival = OnlineVersusBuffer::Arrival;

/// When update `tick` arrives on time, plus `extraTicks` ticks.
constexpr double onTime(double tick, double extraTicks = 0)
{
    return (tick + extraTicks) * TICK + LATENCY;
}

/// An update whose one body stands at x = its tick, turned by its tick in degrees; round 2 from
/// `roundTwoFrom`.
OnlineVersusBuffer::Snapshot update(std::uint32_t tick, std::uint32_t roundTwoFrom)
{
    OnlineVersusBuffer::Snapshot s;
    s.tick = tick;
    s.inputApplied = tick * 2;
    s.round = tick >= roundTwoFrom ? 2 : 1;
    s.bodies = {{{static_cast<float>(tick), 0}, static_cast<float>(tick)}};
    return s;
}

struct Step {
    std::uint32_t tick;
    double at; ///< arrival, seconds
    Arrival expected;
};

std::vector<Step> inOrder(std::uint32_t first, std::uint32_t last)
{
    std::vector<Step> steps;
    for (std::uint32_t t = first; t <= last; ++t) {
        steps.push_back({t, onTime(t), Arrival::Kept});
    }
    return steps;
}

std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

/// `first`..`last` held back by a stall and let go together with `last`, on time.
std::vector<Step> heldBack(std::uint32_t first, std::uint32_t last)
{
    std::vector<Step> steps;
    for (std::uint32_t t = first; t <= last; ++t) {
        steps.push_back({t, onTime(last), Arrival::Kept});
    }
    return steps;
}

/// `first`..`last`, two in three of them 60 ms later than on time.
std::vector<Step> jittered(std::uint32_t first, std::uint32_t last)
{
    std::vector<Step> steps;
    for (std::uint32_t t = first; t <= last; ++t) {
        steps.push_back({t, onTime(t) + (t % 3 == 0 ? 0 : 0.06), Arrival::Kept});
    }
    return steps;
}

struct Case {
    std::string name;
    std::vector<Step> arrivals;
    double drawnAt; ///< seconds
    float drawnX;   ///< the body's x drawn then: the (fractional) tick shown
    bool holding;   ///< the newest update held for want of a later one
    std::uint32_t roundTwoFrom = 1000;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

std::string caseName(const testing::TestParamInfo<Case>& param)
{
    return param.param.name;
}

class OnlineVersusBufferCases : public testing::TestWithParam<Case> {};

TEST_P(OnlineVersusBufferCases, DrawsTheMomentTheDelayBehindTheNewestUpdate)
{
    const Case& c = GetParam();
    OnlineVersusBuffer buffer(TICK, DELAY);
    for (const Step& step : c.arrivals) {
        EXPECT_EQ(buffer.add(update(step.tick, c.roundTwoFrom), step.at), step.expected)
            << "tick " << step.tick;
    }
    const auto shown = buffer.at(c.drawnAt);
    ASSERT_TRUE(shown.has_value());
    ASSERT_EQ(shown->bodies.size(), 1U);
    EXPECT_NEAR(shown->bodies[0].position.x, c.drawnX, 1e-3);
    EXPECT_EQ(buffer.holding(), c.holding);
    EXPECT_EQ(buffer.staleness() > 0, c.holding);
}

// Drawn at `now`: the moment now - LATENCY - DELAY (3 ticks), in ticks.
INSTANTIATE_TEST_SUITE_P(
    Updates, OnlineVersusBufferCases,
    testing::Values(Case{"InOrder", inOrder(0, 9), onTime(9, 0.5), 6.5f, false},
                    Case{"Duplicated",
                         inOrder(0, 9) + std::vector<Step>{{5, onTime(9, 0.1), Arrival::Duplicate}},
                         onTime(9, 0.5), 6.5f, false},
                    // 9 comes before 8; both are still ahead of the drawn moment.
                    Case{"Reordered",
                         inOrder(0, 7) + std::vector<Step>{{9, onTime(9), Arrival::Kept},
                                                           {8, onTime(9, 0.2), Arrival::Kept}},
                         onTime(11, 0.5), 8.5f, false},
                    // 3 comes once 6 has been drawn: too late to be shown.
                    Case{"Late",
                         inOrder(0, 2) + inOrder(4, 9) + std::vector<Step>{{3, onTime(9), Arrival::Late}},
                         onTime(9, 0.5), 6.5f, false},
                    // Nothing after 5 for half a second: 5 is held, not extrapolated.
                    Case{"GapLongerThanTheDelay", inOrder(0, 5), onTime(5) + 0.5, 5, true},
                    // What the gap held back comes at once: the drawing goes on from the delay behind the
                    // newest, not from before the gap.
                    Case{"AfterTheGap", inOrder(0, 5) + heldBack(6, 24), onTime(24, 0.5), 21.5f, false},
                    // Jitter below the delay: the least delayed update ties the clocks, the others still come
                    // before their moment is drawn.
                    Case{"Jittered", jittered(0, 12), onTime(12, 0.5), 9.5f, false},
                    // A new round puts the fighters back: no sliding from the old marks.
                    Case{"NewRound", inOrder(0, 9), onTime(10, 0.5), 7, false, 8}),
    caseName);

TEST(OnlineVersusBuffer, NothingToDrawBeforeTheFirstUpdate)
{
    OnlineVersusBuffer buffer(TICK, DELAY);
    EXPECT_FALSE(buffer.at(1).has_value());
}

TEST(OnlineVersusBuffer, AnglesTurnTheShortWayRound)
{
    OnlineVersusBuffer buffer(TICK, DELAY);
    for (std::uint32_t t = 0; t < 6; ++t) {
        OnlineVersusBuffer::Snapshot s;
        s.tick = t;
        s.bodies = {{{0, 0}, t % 2 == 0 ? 170.0f : -170.0f}};
        buffer.add(s, onTime(t));
    }
    const auto shown = buffer.at(onTime(5, 0.5)); // halfway from tick 2 to tick 3
    ASSERT_TRUE(shown.has_value());
    EXPECT_NEAR(std::remainder(shown->bodies[0].angle, 360.0f), 180, 1e-3);
}

TEST(OnlineVersusBuffer, EventsShowWhenTheirMomentIsDrawnAndOnce)
{
    OnlineVersusBuffer buffer(TICK, DELAY);
    for (const Step& step : inOrder(0, 9)) {
        buffer.add(update(step.tick, 1000), step.at);
    }
    buffer.addEvent({1, 0, 12, {}}, onTime(9));
    EXPECT_TRUE(buffer.takeEvents(onTime(9)).empty()) << "drawn at tick 6, the blow came with tick 9";
    const auto due = buffer.takeEvents(onTime(12));
    ASSERT_EQ(due.size(), 1U);
    EXPECT_EQ(due[0].kind, 1);
    EXPECT_FLOAT_EQ(due[0].value, 12);
    EXPECT_TRUE(buffer.takeEvents(onTime(13)).empty());
}

TEST(OnlineVersusBuffer, KeepsTheHighestInputTheServerApplied)
{
    OnlineVersusBuffer buffer(TICK, DELAY);
    for (const Step& step : inOrder(0, 9)) {
        buffer.add(update(step.tick, 1000), step.at);
    }
    buffer.add(update(4, 1000), onTime(10)); // a duplicate that says less
    EXPECT_EQ(buffer.inputApplied(), 18U);
    EXPECT_EQ(buffer.kept(), 10U);
    EXPECT_EQ(buffer.duplicates(), 1U);
}

} // namespace
