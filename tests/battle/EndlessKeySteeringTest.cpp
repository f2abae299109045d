#include "EndlessBattleFixture.h"
#include "engine/platform/Input.h"

namespace {

/// The endless battle with nothing held before or after.
class EndlessKeySteeringTest : public EndlessBattleFixture {
protected:
    EndlessKeySteeringTest() { Input::releaseSteering(); }
    ~EndlessKeySteeringTest() override { Input::releaseSteering(); }
};

TEST_F(EndlessKeySteeringTest, KeysSteerTheRunAndStartPausesIt)
{
    startEndlessFight();
    Input::feedSteerKey(SteerKey::A, true);
    Input::feedSteerKey(SteerKey::S, true);
    engine.frame(FRAME);
    EXPECT_NEAR(player().dragDirection.x, -0.70710678f, 1e-4f);
    EXPECT_NEAR(player().dragDirection.y, -0.70710678f, 1e-4f);
    Input::releaseSteering();
    engine.frame(FRAME);
    EXPECT_EQ(player().dragDirection.length(), 0);

    // Enter or Space in the fight presses nothing, not even the pause button; once Tab focused the
    // pause button, Enter presses it.
    Input::feedNav(NavKey::Submit);
    engine.frame(FRAME);
    EXPECT_FALSE(shown("pausePanel"));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    Input::feedNav(NavKey::Next);
    engine.frame(FRAME);
    Input::feedNav(NavKey::Submit);
    engine.frame(FRAME);
    EXPECT_TRUE(shown("pausePanel"));
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    // Enter with nothing focused presses the panel's default: continue.
    Input::feedNav(NavKey::Submit);
    engine.frame(FRAME);
    EXPECT_FALSE(shown("pausePanel"));
    EXPECT_TRUE(errors.empty());
}

} // namespace
