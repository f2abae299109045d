#include "engine/platform/Input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr float DIAGONAL = 0.70710678f;

/// Starts and ends with nothing held, so no case leaks keys into the next.
class InputSteering : public ::testing::Test {
protected:
    void SetUp() override { Input::releaseSteering(); }
    void TearDown() override { Input::releaseSteering(); }

    static void hold(const std::vector<SteerKey>& keys)
    {
        for (SteerKey key : keys) {
            Input::feedSteerKey(key, true);
        }
    }
};

void expectNear(Vec2 actual, Vec2 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
}

struct Direction {
    std::vector<SteerKey> wasd;
    std::vector<SteerKey> arrows;
    Vec2 expected; ///< in the drag pad's axes: x right, y up
};

const std::vector<Direction> EIGHT_DIRECTIONS = {
    {{SteerKey::W}, {SteerKey::Up}, {0, 1}},
    {{SteerKey::S}, {SteerKey::Down}, {0, -1}},
    {{SteerKey::A}, {SteerKey::Left}, {-1, 0}},
    {{SteerKey::D}, {SteerKey::Right}, {1, 0}},
    {{SteerKey::W, SteerKey::D}, {SteerKey::Up, SteerKey::Right}, {DIAGONAL, DIAGONAL}},
    {{SteerKey::W, SteerKey::A}, {SteerKey::Up, SteerKey::Left}, {-DIAGONAL, DIAGONAL}},
    {{SteerKey::S, SteerKey::D}, {SteerKey::Down, SteerKey::Right}, {DIAGONAL, -DIAGONAL}},
    {{SteerKey::S, SteerKey::A}, {SteerKey::Down, SteerKey::Left}, {-DIAGONAL, -DIAGONAL}},
};

TEST_F(InputSteering, KeysGiveEightDirectionsPerSeatWithDiagonalsNormalised)
{
    for (const Direction& d : EIGHT_DIRECTIONS) {
        SCOPED_TRACE(::testing::Message() << "expected " << d.expected.x << "," << d.expected.y);
        hold(d.wasd);
        expectNear(Input::steerVector(SteerSeat::Solo), d.expected);
        expectNear(Input::steerVector(SteerSeat::Left), d.expected);
        expectNear(Input::steerVector(SteerSeat::Right), {}); // WASD is not the right seat's
        Input::releaseSteering();

        hold(d.arrows);
        expectNear(Input::steerVector(SteerSeat::Solo), d.expected);
        expectNear(Input::steerVector(SteerSeat::Right), d.expected);
        expectNear(Input::steerVector(SteerSeat::Left), {});
        Input::releaseSteering();
    }
}

TEST_F(InputSteering, OpposingKeysCancelAndReleaseStops)
{
    hold({SteerKey::A, SteerKey::D, SteerKey::W});
    expectNear(Input::steerVector(SteerSeat::Solo), {0, 1});
    Input::feedSteerKey(SteerKey::W, false);
    expectNear(Input::steerVector(SteerSeat::Solo), {});
    // The solo player holding both groups the same way still steers at most a full drag.
    hold({SteerKey::D, SteerKey::Right});
    Input::feedSteerKey(SteerKey::A, false);
    expectNear(Input::steerVector(SteerSeat::Solo), {1, 0});
}

TEST_F(InputSteering, SticksPastTheDeadZoneSteerTheirSeat)
{
    struct Case {
        Vec2 raw;
        Vec2 expected;
    };
    const float dz = Input::STICK_DEAD_ZONE;
    const std::vector<Case> cases = {
        {{0, 0}, {0, 0}},
        {{dz * 0.99f, 0}, {0, 0}},                        // inside the dead zone: centred
        {{0, -dz}, {0, 0}},                               // on its edge: still centred
        {{(1 + dz) / 2, 0}, {0.5f, 0}},                   // halfway past it: half a drag
        {{0, 1}, {0, 1}},                                 // full tilt: a full drag
        {{1, 1}, {DIAGONAL, DIAGONAL}},                   // a square gate's corner: length 1
        {{-DIAGONAL, -DIAGONAL}, {-DIAGONAL, -DIAGONAL}}, // a round gate's diagonal
        {{5, -5}, {DIAGONAL, -DIAGONAL}},                 // nonsense values are clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "raw " << c.raw.x << "," << c.raw.y);
        Input::feedStick(0, c.raw);
        expectNear(Input::steerVector(SteerSeat::Solo), c.expected);
        expectNear(Input::steerVector(SteerSeat::Left), c.expected);
        expectNear(Input::steerVector(SteerSeat::Right), {});
        Input::feedStick(0, {});

        Input::feedStick(1, c.raw);
        expectNear(Input::steerVector(SteerSeat::Solo), c.expected);
        expectNear(Input::steerVector(SteerSeat::Right), c.expected);
        expectNear(Input::steerVector(SteerSeat::Left), {});
        Input::feedStick(1, {});
    }
}

TEST_F(InputSteering, EveryPadSteersTheSoloPlayerAndBadSlotsAreIgnored)
{
    Input::feedStick(Input::PAD_SLOTS - 1, {-1, 0});
    expectNear(Input::steerVector(SteerSeat::Solo), {-1, 0});
    Input::feedStick(-1, {0, 1});
    Input::feedStick(Input::PAD_SLOTS, {0, 1});
    expectNear(Input::steerVector(SteerSeat::Solo), {-1, 0});
    // Keys and a stick together never steer harder than a full drag.
    hold({SteerKey::A});
    const Vec2 both = Input::steerVector(SteerSeat::Solo);
    EXPECT_LE(both.length(), 1.0f + 1e-5f);
    expectNear(both, {-1, 0});
}

} // namespace
