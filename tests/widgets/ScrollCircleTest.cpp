/*
 * Checks a circular drag pad by running a real engine headlessly and driving it through simulated
 * pointer input. Each test builds a pad, drags its knob from the screen centre, then reads the
 * knob's anchored position. Input takes effect only as frames run, so every pointer event is
 * followed by one frame. A press must come before the moves, and the release reuses the point
 * where the last drag ended.
 */
#include "widgets/ScrollCircle.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

namespace {

/// A drag pad in the middle of a 1920 x 1080 screen (a canvas unit a pixel): a ring of a given
/// width with a 50 x 50 knob at its centre; pointers are fed one event a frame.
class ScrollCircleTest : public ::testing::Test {
protected:
    ScrollCircleTest()
    {
        // Quiet logging is global state, so the destructor turns it back off for whatever test
        // runs next.
        Log::setQuiet(true);
        Screen::setSize(1920, 1080);
        canvas = engine.createObject("Canvas")->addComponent<Canvas>();
        engine.createObject("EventSystem")->addComponent<EventSystem>();
    }
    ~ScrollCircleTest() override { Log::setQuiet(false); }

    ScrollCircle* pad(float width, ScrollRect::MovementType movement = ScrollRect::MovementType::Unrestricted)
    {
        GameObject* ring = engine.createObject("ring", &canvas->gameObject());
        ring->addComponent<RectTransform>()->sizeDelta = {width, width};
        ring->addComponent<Image>();
        GameObject* dot = engine.createObject("knob", ring);
        knob = dot->addComponent<RectTransform>();
        knob->sizeDelta = {50, 50};
        dot->addComponent<Image>();
        auto* circle = ring->addComponent<ScrollCircle>();
        circle->content = knob;
        circle->movementType = movement;
        // With inertia off, no leftover velocity can carry the knob on after release and blur the
        // position checks.
        circle->inertia = false;
        engine.frame(FRAME); // first enabled: the radius is taken
        return circle;
    }

    void feed(PointerEvent::Kind kind, Vec2 at)
    {
        Input::feedPointer({kind, at, 0});
        engine.frame(FRAME);
    }
    /// Drags from the centre by `by` local units (y up) and holds the pointer down there.
    void dragBy(Vec2 by)
    {
        const Vec2 c{960, 540};
        feed(PointerEvent::Kind::Down, c);
        for (int i = 1; i <= 4; ++i) {
            const Vec2 step = by * (static_cast<float>(i) / 4);
            // Screen y grows downward here while local y grows upward, hence the sign change: a
            // drag by {300, 400} ends at pixel (1260, 140). The fourth step has factor 1, so it
            // lands exactly on the target.
            feed(PointerEvent::Kind::Move, c + Vec2{step.x, -step.y});
        }
        end = c + Vec2{by.x, -by.y};
    }
    void release() { feed(PointerEvent::Kind::Up, end); }

    static constexpr double FRAME = 1.0 / 60;
    Engine engine;
    Canvas* canvas = nullptr;
    RectTransform* knob = nullptr;
    Vec2 end;
};

TEST_F(ScrollCircleTest, TheKnobIsHeldOnTheCircleInTheDirectionOfTheDrag)
{
    ScrollCircle* circle = pad(200);
    EXPECT_FLOAT_EQ(circle->radius(), 100);
    dragBy({300, 400});
    // The drag is 500 long and the radius 100, so the offset shrinks by 100/500: {300, 400}
    // becomes {60, 80}.
    EXPECT_NEAR(knob->anchoredPosition.value().x, 60, 1e-4f);
    EXPECT_NEAR(knob->anchoredPosition.value().y, 80, 1e-4f);
    release();
    EXPECT_NEAR(knob->anchoredPosition.value().x, 60, 1e-4f)
        << "unrestricted: the knob stays where the drag left it";
}

TEST_F(ScrollCircleTest, AKnobAtOrInsideTheRadiusIsLeftAlone)
{
    pad(200);
    // Lengths are 100, 50 and 100, so two cases sit exactly on the limit. The exact comparison
    // below shows that they aren't rescaled.
    for (const Vec2 by : {Vec2{60, 80}, Vec2{-30, 40}, Vec2{0, -100}}) {
        dragBy(by);
        EXPECT_EQ(knob->anchoredPosition.value(), by) << by.x << "," << by.y;
        release();
        // An unrestricted knob stays put after release, so it is recentred before the next drag.
        knob->anchoredPosition = {};
    }
}

TEST_F(ScrollCircleTest, AWidgetOfWidthZeroHoldsTheKnobAtItsAnchor)
{
    ScrollCircle* circle = pad(0);
    EXPECT_FLOAT_EQ(circle->radius(), 0);
    dragBy({120, -35});
    EXPECT_EQ(knob->anchoredPosition.value(), (Vec2{0, 0}));
    release();
}

TEST_F(ScrollCircleTest, TheRadiusIsTakenWhenFirstEnabled)
{
    ScrollCircle* circle = pad(200);
    circle->gameObject().getComponent<RectTransform>()->sizeDelta = {400, 400};
    engine.frame(FRAME);
    // Half the new width would be 200; the radius keeps the value from the first frame.
    EXPECT_FLOAT_EQ(circle->radius(), 100);
}

TEST_F(ScrollCircleTest, AfterTheDragAnElasticPadBringsTheKnobHomeEvenWhenFrozen)
{
    ScrollCircle* circle = pad(200, ScrollRect::MovementType::Elastic);
    // Scaled time stands still from here on, so the return must not depend on it.
    engine.setTimeScale(0);
    dragBy({300, 400});
    const Vec2 held = knob->anchoredPosition;
    EXPECT_GT(held.y, 0);
    EXPECT_LE(held.length(), circle->radius() + 1e-3f);
    release();
    // Two seconds of frames give the knob time to settle within half a unit of home.
    for (int i = 0; i < 120; ++i) {
        engine.frame(FRAME);
    }
    EXPECT_NEAR(knob->anchoredPosition.value().length(), 0, 0.5f);
}

} // namespace
