#include "engine/platform/Input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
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

/// A key event as SDL's keyboard delivers it.
SDL_Event keyEvent(Uint32 type, SDL_Scancode code, Uint16 mod = KMOD_NONE, bool repeat = false)
{
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = code == SDL_SCANCODE_ESCAPE ? SDLK_ESCAPE : SDL_GetKeyFromScancode(code);
    e.key.keysym.mod = mod;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

TEST_F(InputSteering, KeyboardEventsSteerAndWorkTheFocus)
{
    struct Case {
        SDL_Event event;
        std::vector<NavKey> nav; ///< the focus keys the event gives this frame
        bool back;
    };
    const std::vector<Case> cases = {
        {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_TAB), {NavKey::Next}, false},
        {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_TAB, KMOD_LSHIFT), {NavKey::Previous}, false},
        {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_TAB, KMOD_NONE, true), {NavKey::Next}, false}, // held: repeats
        {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN), {NavKey::Submit}, false},
        {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_SPACE), {NavKey::Submit}, false},
        {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_NONE, true), {}, false}, // one press, one press
        {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT), {}, false},       // the window's fullscreen
        {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_LEFT), {NavKey::Left}, false},
        {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_W), {}, false}, // steers only
        {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE), {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << SDL_GetScancodeName(c.event.key.keysym.scancode) << " mod "
                                          << c.event.key.keysym.mod << " repeat " << int{c.event.key.repeat});
        Input::handleSdlEvent(c.event);
        for (int k = 0; k < static_cast<int>(std::size(NAV_KEY_NAMES)); ++k) {
            const bool expected =
                std::find(c.nav.begin(), c.nav.end(), static_cast<NavKey>(k)) != c.nav.end();
            EXPECT_EQ(Input::navPressed(static_cast<NavKey>(k)), expected) << NAV_KEY_NAMES[k];
        }
        EXPECT_EQ(Input::backPressed(), c.back);
        Input::endFrame();
    }
    // Held keys steer until released, across frames.
    expectNear(Input::steerVector(SteerSeat::Solo), {-DIAGONAL, DIAGONAL});
    EXPECT_TRUE(Input::steeringByKeys());
    Input::handleSdlEvent(keyEvent(SDL_KEYUP, SDL_SCANCODE_LEFT));
    expectNear(Input::steerVector(SteerSeat::Solo), {0, 1});
    Input::handleSdlEvent(keyEvent(SDL_KEYUP, SDL_SCANCODE_W));
    expectNear(Input::steerVector(SteerSeat::Solo), {});
    // The mouse moving shows that the mouse is back in use.
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 10;
    motion.motion.y = 20;
    Input::handleSdlEvent(motion);
    EXPECT_FALSE(Input::steeringByKeys());
    Input::endFrame();
}

} // namespace
