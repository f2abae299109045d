#include "EndlessBattleFixture.h"

namespace {

/// Both battle flows leaving and regaining the foreground, with the scripted ad service beside them.
class FocusPauseTest : public EndlessBattleFixture {
protected:
    FocusPauseTest() : ads(withAds()) {}

    /// A level battle with its fight on (the HUD lookups follow the level scene's).
    void startLevelFight()
    {
        hudName = "LevelHud";
        startFight(0);
    }
    /// The app goes away for `seconds` of real time, frames running, and comes back.
    void awayFor(double seconds)
    {
        engine.setAppPaused(true);
        runReal(seconds);
        engine.setAppPaused(false);
    }

    ScriptedAdService& ads;
};

// Away and back: the pause screen waits, frozen, for the player's continue, which brings back
// the time scale of the moment the app went away (here slow motion); no click and no ad on the way.
TEST_F(FocusPauseTest, LeavingOpensThePauseScreenAndComingBackDoesNotResume)
{
    for (const bool level : {true, false}) {
        SCOPED_TRACE(level ? "level battle" : "endless battle");
        if (level) {
            startLevelFight();
        } else {
            hudName = "EndlessHud";
            startEndlessFight();
        }
        ads.calls.clear();
        Time::setTimeScale(0.4f);
        const double gameTime = engine.gameTime();
        awayFor(2);
        runReal(3);
        EXPECT_TRUE(shown("pausePanel"));
        EXPECT_FLOAT_EQ(Time::timeScale(), 0);
        EXPECT_NEAR(engine.gameTime(), gameTime, 1e-9) << "the battle stood still";
        EXPECT_EQ(callsOf(ads, "showInterstitial"), 0);

        engine.setAppPaused(true); // a second loss over the open screen keeps what it saved
        engine.setAppPaused(false);
        tap("pausePanel/window/buttons/continue");
        EXPECT_FALSE(shown("pausePanel"));
        EXPECT_FLOAT_EQ(Time::timeScale(), 0.4f);
        EXPECT_TRUE(errors.empty());
    }
}

// Away during the countdown: it waits under the pause screen and finishes after the continue.
TEST_F(FocusPauseTest, TheCountdownWaitsUnderThePauseScreen)
{
    hudName = "LevelHud";
    startBattle(0);
    runReal(1);
    awayFor(5);
    EXPECT_TRUE(shown("pausePanel"));
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    tap("pausePanel/window/buttons/continue");
    runReal(4.2);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

// A decided level battle (result pending or shown) is not paused: its result comes as it would.
TEST_F(FocusPauseTest, ADecidedLevelBattleIsNotPaused)
{
    startLevelFight();
    LevelBattleFixture::kill(*enemies().front());
    awayFor(0.5);
    EXPECT_FALSE(shown("pausePanel"));
    runGame(GaintGameManager::RESULT_DELAY);
    EXPECT_TRUE(shown("resultPanel"));
    awayFor(0.5);
    EXPECT_FALSE(shown("pausePanel"));
    EXPECT_EQ(LevelBattleFixture::flow().result(), GaintGameManager::Result::Win);
}

// Endless: not while the player's fall is pending or the relive offer shows; again after a revival.
TEST_F(FocusPauseTest, EndlessPausesOnlyWhileTheRunIsOn)
{
    hudName = "EndlessHud";
    startEndlessFight();
    kill(player());
    awayFor(0.5);
    EXPECT_FALSE(shown("pausePanel"));
    runGame(OneEndlessGameManager::RESULT_DELAY);
    ASSERT_TRUE(shown("resultPanel/window/relive"));
    awayFor(0.5);
    EXPECT_FALSE(shown("pausePanel"));
    offer().onReliveComplete(VideoTimeLimit::RELIVE_FROM);
    awayFor(0.5);
    EXPECT_TRUE(shown("pausePanel"));
}

// A full-screen ad holds the time scale itself and brings it back as it closes: no pause over it.
TEST_F(FocusPauseTest, NoPauseWhileAFullScreenAdHoldsTheTime)
{
    hudName = "EndlessHud";
    startEndlessFight();
    ads.holdingTime = true;
    awayFor(0.5);
    EXPECT_FALSE(shown("pausePanel"));
    ads.holdingTime = false;
    awayFor(0.5);
    EXPECT_TRUE(shown("pausePanel"));
}

} // namespace
