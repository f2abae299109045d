#include "battle/KeySteering.h"
#include "LevelBattleFixture.h"
#include "engine/platform/Cursor.h"
#include "engine/ui/Button.h"

#include <cmath>
#include <vector>

namespace {

/// A level battle with nothing held before or after.
class KeySteeringTest : public LevelBattleFixture {
protected:
    KeySteeringTest() { Input::releaseSteering(); }
    ~KeySteeringTest() override { Input::releaseSteering(); }

    [[nodiscard]] Vec2 knob() const { return gen().contollerDot->rectTransform().anchoredPosition; }
    [[nodiscard]] float radius() const
    {
        return gen().contoller->gameObject().getComponent<ScrollCircle>()->radius();
    }

    /// Drags the pad with the mouse far along `screenDirection` (pixels, y down) and notes the knob
    /// and the fighter's steering; then lets go.
    std::pair<Vec2, Vec3> pointerDrag(Vec2 screenDirection)
    {
        const Vec2 from{640, 360};
        const Vec2 d = screenDirection.normalized();
        Input::feedPointer({PointerEvent::Kind::Down, from, 0});
        engine.frame(FRAME);
        Input::feedPointer({PointerEvent::Kind::Move, from + d * 12, 0});
        engine.frame(FRAME);
        Input::feedPointer({PointerEvent::Kind::Move, from + d * 900, 0});
        engine.frame(FRAME);
        const std::pair<Vec2, Vec3> seen{knob(), player().dragDirection};
        Input::feedPointer({PointerEvent::Kind::Up, from + d * 900, 0});
        runReal(0.5); // the knob springs home
        return seen;
    }
};

struct Direction {
    std::vector<SteerKey> keys;
    Vec2 screen; ///< the same way on the screen (y down)
};

TEST_F(KeySteeringTest, KeysAndSticksGiveTheDragVectorsOfThePadInEightDirections)
{
    startFight(0);
    const std::vector<Direction> directions = {
        {{SteerKey::W}, {0, -1}},
        {{SteerKey::S}, {0, 1}},
        {{SteerKey::A}, {-1, 0}},
        {{SteerKey::D}, {1, 0}},
        {{SteerKey::Up, SteerKey::Right}, {1, -1}},
        {{SteerKey::Up, SteerKey::Left}, {-1, -1}},
        {{SteerKey::Down, SteerKey::Right}, {1, 1}},
        {{SteerKey::Down, SteerKey::Left}, {-1, 1}},
    };
    for (const Direction& d : directions) {
        SCOPED_TRACE(::testing::Message() << d.screen.x << "," << d.screen.y);
        const auto [padKnob, padSteer] = pointerDrag(d.screen);
        ASSERT_NEAR(padKnob.length(), radius(), 3); // the elastic view gives a little at the edge

        for (const bool stick : {false, true}) {
            SCOPED_TRACE(stick ? "stick" : "keys");
            if (stick) {
                Input::feedStick(0, Vec2{d.screen.x, -d.screen.y}.normalized());
            } else {
                for (SteerKey k : d.keys) {
                    Input::feedSteerKey(k, true);
                }
            }
            engine.frame(FRAME);
            EXPECT_NEAR(knob().x, padKnob.x, 3);
            EXPECT_NEAR(knob().y, padKnob.y, 3);
            EXPECT_NEAR(knob().length(), radius(), 1e-3f);
            EXPECT_NEAR(player().dragDirection.x, padSteer.x, 1e-3f);
            EXPECT_NEAR(player().dragDirection.y, padSteer.y, 1e-3f);
            // The pad shows while the keys hold, and the knob stays put though the scroll view would pull it
            // home.
            EXPECT_FLOAT_EQ(gen().contoller->color().a, GaintManGenManager::DRAG_ALPHA);
            runReal(0.3);
            EXPECT_NEAR(knob().x, padKnob.x, 3);

            Input::releaseSteering();
            engine.frame(FRAME);
            EXPECT_EQ(player().dragDirection.length(), 0);
            EXPECT_FLOAT_EQ(gen().contoller->color().a, 0);
            EXPECT_EQ(knob(), Vec2{});
        }
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(KeySteeringTest, AStickInsideItsDeadZoneDoesNotSteer)
{
    startFight(0);
    Input::feedStick(0, {Input::STICK_DEAD_ZONE * 0.9f, 0});
    runReal(0.2);
    EXPECT_EQ(player().dragDirection.length(), 0);
    EXPECT_FLOAT_EQ(gen().contoller->color().a, 0);
    Input::feedStick(0, {0.6f, 0});
    engine.frame(FRAME);
    EXPECT_NEAR(player().dragDirection.x, 1, 1e-5f);
}

TEST_F(KeySteeringTest, APointerTakesOverFromTheKeys)
{
    startFight(0);
    Input::feedSteerKey(SteerKey::D, true);
    engine.frame(FRAME);
    ASSERT_NEAR(player().dragDirection.x, 1, 1e-5f);
    // A mouse press lets the pad go; a drag then steers though D is still held.
    Input::feedPointer({PointerEvent::Kind::Down, {900, 200}, 0});
    engine.frame(FRAME);
    EXPECT_EQ(player().dragDirection.length(), 0);
    EXPECT_FLOAT_EQ(gen().contoller->gameObject().localScale().x, GaintManGenManager::REST_SCALE);
    Input::feedPointer({PointerEvent::Kind::Up, {900, 200}, 0});
    engine.frame(FRAME);
    Input::feedSteerKey(SteerKey::D, true);
    const auto [padKnob, padSteer] = pointerDrag({-1, 0});
    EXPECT_LT(padKnob.x, -radius() + 1);
    EXPECT_NEAR(padSteer.x, -1, 1e-3f);
    // Once the pointer is up the held key steers again.
    engine.frame(FRAME);
    EXPECT_NEAR(player().dragDirection.x, 1, 1e-5f);
}

TEST_F(KeySteeringTest, ArrowsSteerInTheFightAndMoveFocusOnThePausePanel)
{
    startFight(0);
    EventSystem* events = EventSystem::current(engine);
    ASSERT_NE(events, nullptr);
    Input::feedSteerKey(SteerKey::Right, true);
    Input::feedNav(NavKey::Right);
    engine.frame(FRAME);
    EXPECT_NEAR(player().dragDirection.x, 1, 1e-5f);
    EXPECT_EQ(events->focused(), nullptr);
    EXPECT_FALSE(Cursor::visible()); // hidden while keys steer
    Input::releaseSteering();

    // Start presses the pause button: the panel opens, the keys no longer steer.
    Input::feedNav(NavKey::Pause);
    engine.frame(FRAME);
    ASSERT_TRUE(shown("pausePanel"));
    EXPECT_TRUE(Cursor::visible());
    Input::feedSteerKey(SteerKey::Right, true);
    Input::feedNav(NavKey::Right);
    engine.frame(FRAME);
    EXPECT_EQ(player().dragDirection.length(), 0);
    ASSERT_NE(events->focused(), nullptr);
    EXPECT_EQ(events->focused()->parent(), hud("pausePanel/window/buttons"));
    // A second Start does not pause again over the panel; Enter presses "continue" when focused on it.
    Input::feedNav(NavKey::Pause);
    engine.frame(FRAME);
    EXPECT_TRUE(shown("pausePanel"));
    events->setFocus(hud("pausePanel/window/buttons/continue"));
    Input::releaseSteering();
    Input::feedNav(NavKey::Submit);
    engine.frame(FRAME);
    EXPECT_FALSE(shown("pausePanel"));
}

} // namespace
