#include "battle/BattleSession.h"
#include "EndlessBattleFixture.h"
#include "battle/ConstantsScene.h"
#include "battle/OneLevelMode.h"
#include "battle/VersusManager.h"
#include "services/Data.h"

#include <functional>
#include <string>
#include <vector>

namespace {

/// The battle flows on their shared session: pausing, leaving and the foreground, with the
/// scripted ad service beside them.
class BattleSessionTest : public EndlessBattleFixture {
protected:
    BattleSessionTest() : ads(withAds())
    {
        engine.scenes().registerScene(VersusManager::SCENE_NAME, VersusManager::build);
        engine.scenes().registerScene(std::string(Constants::Scene::SCENE_HOME), [](Engine&) {});
    }

    /// A battle of each mode, its fight on.
    struct Mode {
        const char* name;
        std::function<void(BattleSessionTest&)> start;
        std::string scene;         ///< the battle's own scene
        long interstitialsOnPause; ///< asked for by a pause and its continue together
        long interstitialsOnLeave; ///< asked for by home, and by replay
    };
    [[nodiscard]] static std::vector<Mode> modes()
    {
        return {
            {"level", [](BattleSessionTest& t) { t.startLevelFight(); }, OneLevelMode::getSceneName(), 2, 1},
            {"endless",
             [](BattleSessionTest& t) {
                 t.hudName = "EndlessHud";
                 t.startEndlessFight();
             },
             std::string(Constants::Scene::SCENE_BATTLE_ONE_ENDLESS), 0, 0},
            {"versus",
             [](BattleSessionTest& t) {
                 t.hudName = "VersusHud";
                 ASSERT_TRUE(t.engine.scenes().loadSceneNow(VersusManager::SCENE_NAME));
                 t.runReal(VersusManager::INTRO_SECONDS + 0.1);
             },
             VersusManager::SCENE_NAME, 0, 1},
        };
    }
    [[nodiscard]] BattleSession& session() const
    {
        auto* s = engine.findObjectOfType<BattleSession>();
        EXPECT_NE(s, nullptr);
        return *s;
    }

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

// Every mode: a pause brings back the slowed scale it found; leaving for home or playing again
// loads the scene at time scale 1; the interstitials are each mode's own.
TEST_F(BattleSessionTest, PauseAndLeavingAreTheSameInEveryModeButForTheAds)
{
    for (const Mode& mode : modes()) {
        SCOPED_TRACE(mode.name);
        mode.start(*this);
        ads.calls.clear();
        Time::setTimeScale(0.4f);
        session().pause();
        EXPECT_TRUE(session().paused());
        EXPECT_FLOAT_EQ(Time::timeScale(), 0);
        session().pause(); // covered by its own screen: keeps what it saved
        session().resume();
        EXPECT_FALSE(session().paused());
        EXPECT_FLOAT_EQ(Time::timeScale(), 0.4f);
        EXPECT_EQ(callsOf(ads, "showInterstitial"), mode.interstitialsOnPause);

        for (const bool home : {true, false}) {
            SCOPED_TRACE(home ? "home" : "replay");
            ads.calls.clear();
            Time::setTimeScale(0.4f);
            BattleSession& s = session();
            home ? s.home() : s.replay();
            EXPECT_FLOAT_EQ(Time::timeScale(), 1);
            EXPECT_EQ(callsOf(ads, "showInterstitial"), mode.interstitialsOnLeave);
            engine.frame(FRAME);
            EXPECT_EQ(engine.scenes().activeSceneName(),
                      home ? std::string(Constants::Scene::SCENE_HOME) : mode.scene);
            if (home) {
                mode.start(*this);
            }
        }
    }
    EXPECT_TRUE(errors.empty());
}

// The back key continues a paused battle and pauses one still being fought.
TEST_F(BattleSessionTest, TheBackKeyPausesAndContinues)
{
    for (const Mode& mode : modes()) {
        SCOPED_TRACE(mode.name);
        mode.start(*this);
        Time::setTimeScale(0.4f);
        session().back();
        EXPECT_TRUE(session().paused());
        session().back();
        EXPECT_FALSE(session().paused());
        EXPECT_FLOAT_EQ(Time::timeScale(), 0.4f);
    }
}

// The menus enter the solo mode the home screen chose: the endless run through a rewarded video;
// the level mode at its highest unlocked level, stored as the level to play, through an
// interstitial. The pre-battle screen names it, counting levels from 1.
TEST_F(BattleSessionTest, TheChosenSoloModeSaysWhichBattleTheMenusOpen)
{
    struct Case {
        bool endless;
        int unlocked;
        std::string scene;
        bool rewarded;
        std::string caption;
        int levelAfter; ///< the level to play once entered
    };
    const std::string level = OneLevelMode::getSceneName();
    const std::string endless(Constants::Scene::SCENE_BATTLE_ONE_ENDLESS);
    const int last = OneLevelMode::getLevelCount() - 1;
    // Unlocking only ever raises the level, so the cases go up.
    const std::vector<Case> cases = {
        {false, 0, level, false, "LEVEL 1", 0},
        {true, 3, endless, true, "ENDLESS MODE", 0},
        {false, 3, level, false, "LEVEL 4", 3},
        {false, last, level, false, "LEVEL " + std::to_string(last + 1), last},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        Data::setLastPlayEndless(c.endless);
        OneLevelMode::unlockLevel(c.unlocked);
        OneLevelMode::saveLevelCurrent(0);
        EXPECT_EQ(BattleSession::chosenSoloCaption(), c.caption);
        const BattleSession::SoloEntry entry = BattleSession::enterChosenSolo();
        EXPECT_EQ(entry.scene, c.scene);
        EXPECT_EQ(entry.rewarded, c.rewarded);
        EXPECT_EQ(OneLevelMode::getLevelCurrent(), c.levelAfter);
    }
}

// Away and back: the pause screen waits, frozen, for the player's continue, which brings back
// the time scale of the moment the app went away (here slow motion); no click and no ad on the way.
TEST_F(BattleSessionTest, LeavingOpensThePauseScreenAndComingBackDoesNotResume)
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
TEST_F(BattleSessionTest, TheCountdownWaitsUnderThePauseScreen)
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
TEST_F(BattleSessionTest, ADecidedLevelBattleIsNotPaused)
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
TEST_F(BattleSessionTest, EndlessPausesOnlyWhileTheRunIsOn)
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
TEST_F(BattleSessionTest, NoPauseWhileAFullScreenAdHoldsTheTime)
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
