#include "../LogCapture.h"
#include "EndlessBattleFixture.h"

#include "engine/core/Json.h"
#include "engine/platform/Report.h"
#include "fight/SoundManager.h"

namespace {

using OneEndlessGameManagerTest = EndlessBattleFixture;

TEST_F(OneEndlessGameManagerTest, ThreeKillsAndAFallShowTheScoreAndTheReliveOffer)
{
    startEndlessFight();
    OneEndlessGameManager& f = flow();
    killEnemies(3);
    EXPECT_EQ(f.killCount, 3);
    EXPECT_EQ(f.killCountTxt->text(), "3");
    kill(player());
    runGame(1.9);
    EXPECT_FALSE(shown("resultPanel"));
    runGame(0.2);
    EXPECT_TRUE(shown("resultPanel"));
    EXPECT_EQ(f.score->text(), std::string(OneEndlessGameManager::SCORE_PREFIX) + "3");
    EXPECT_TRUE(shown("resultPanel/window/relive"));
    EXPECT_FALSE(shown("resultPanel/window/btns"));
    EXPECT_FALSE(f.runOver());
    EXPECT_TRUE(errors.empty());
}

TEST_F(OneEndlessGameManagerTest, ARevivalKeepsTheKillsAndTheSecondFallEndsTheRun)
{
    startEndlessFight();
    OneEndlessGameManager& f = flow();
    killEnemies(2);
    const Ref<ManPlayer> fallen = gen().manPlayer;
    playerFalls();
    offer().onReliveComplete(VideoTimeLimit::RELIVE_FROM);
    EXPECT_EQ(f.reliveCount, 1);
    EXPECT_FALSE(shown("resultPanel"));
    ASSERT_TRUE(gen().manPlayer);
    EXPECT_NE(gen().manPlayer.get(), fallen.get());
    EXPECT_TRUE(player().isAlive());
    EXPECT_FALSE(gen().playerDie);
    EXPECT_FALSE(engine.findObjectOfType<CameraResize>()->gameFinish);

    runGame(1);
    killEnemies(1);
    EXPECT_EQ(f.killCount, 3);
    EXPECT_EQ(f.killCountTxt->text(), "3");
    playerFalls();
    EXPECT_TRUE(shown("resultPanel"));
    EXPECT_FALSE(shown("resultPanel/window/relive"));
    EXPECT_TRUE(shown("resultPanel/window/btns"));
    EXPECT_TRUE(f.runOver());
    EXPECT_EQ(f.score->text(), std::string(OneEndlessGameManager::SCORE_PREFIX) + "3");

    const Json& report = Report::figures();
    EXPECT_EQ(report["kills"], 3);
    EXPECT_EQ(report["score"], 3);
    EXPECT_EQ(report["revivals"], 1);
    EXPECT_EQ(report["enemiesCreated"], gen().AIGenCount);
    EXPECT_EQ(report["playerHP"], 0.0);
}

TEST_F(OneEndlessGameManagerTest, TheClockGoesOnAfterARevival)
{
    startEndlessFight();
    runGame(3);
    playerFalls();
    const int stopped = flow().timeCount->getTimeCount();
    runGame(1);
    EXPECT_EQ(flow().timeCount->getTimeCount(), stopped);
    offer().onReliveComplete(VideoTimeLimit::RELIVE_FROM);
    runGame(4);
    EXPECT_EQ(flow().timeCount->getTimeCount(), stopped + 4);
}

TEST_F(OneEndlessGameManagerTest, PauseDuringSlowMotionRestoresIt)
{
    startEndlessFight();
    OneEndlessGameManager& f = flow();
    Time::setTimeScale(0.4f);
    tap("pauseButton");
    EXPECT_TRUE(shown("pausePanel"));
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    runReal(2);
    tap("pausePanel/window/buttons/continue");
    EXPECT_FALSE(shown("pausePanel"));
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.4f);
    EXPECT_FLOAT_EQ(f.lastScaleTime, 0.4f);
}

TEST_F(OneEndlessGameManagerTest, TheBackKeyPausesAndContinuesTheRunButNotOverTheResult)
{
    startEndlessFight();
    backKey();
    EXPECT_TRUE(shown("pausePanel"));
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    backKey();
    EXPECT_FALSE(shown("pausePanel"));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);

    kill(player());
    backKey();
    EXPECT_FALSE(shown("pausePanel")) << "a fall is pending";
    runGame(2.1);
    ASSERT_TRUE(shown("resultPanel"));
    backKey();
    EXPECT_FALSE(shown("pausePanel")) << "no pause over the relive offer";
}

TEST_F(OneEndlessGameManagerTest, LeavingRestoresNormalTimeAndMusicButRetryKeepsTheBattleMusic)
{
    struct Case {
        const char* button;
        bool fightMusic;
    };
    const Case cases[] = {
        {"pausePanel/window/buttons/home", false},
        {"pausePanel/window/buttons/character", false},
        {"pausePanel/window/buttons/retry", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        startEndlessFight();
        EXPECT_TRUE(SoundManager::instance().isBgMusicFight());
        Time::setTimeScale(0.4f);
        tap("pauseButton");
        tap(c.button);
        EXPECT_FLOAT_EQ(Time::timeScale(), 1);
        EXPECT_EQ(SoundManager::instance().isBgMusicFight(), c.fightMusic);
    }
}

TEST_F(OneEndlessGameManagerTest, RetryFromTheResultStartsANewRun)
{
    startEndlessFight();
    killEnemies(1);
    playerFalls();
    offer().onDismiss();
    const Ref<GameObject> before(engine.find("EndlessHud"));
    tap("resultPanel/window/btns/retry");
    engine.frame(FRAME);
    EXPECT_FALSE(before); // the old run's HUD is gone
    EXPECT_NE(engine.find("EndlessHud"), nullptr);
    EXPECT_EQ(flow().killCount, 0);
    EXPECT_EQ(gen().AIGenCount, 1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0); // the new run's countdown holds it
}

TEST_F(OneEndlessGameManagerTest, TheFinishedRunGoesToAnalyticsOnceWithItsKills)
{
    const auto runEnds = [](const LogCapture& log) {
        std::vector<std::string> found;
        for (const std::string& line : log.of(Log::Level::Info)) {
            if (line.starts_with("endless: run over")) {
                found.push_back(line);
            }
        }
        return found;
    };
    // Revived once, then down for good.
    {
        LogCapture log;
        startEndlessFight();
        killEnemies(2);
        playerFalls();
        offer().onReliveComplete(VideoTimeLimit::RELIVE_FROM);
        runGame(1);
        killEnemies(1);
        EXPECT_TRUE(runEnds(log).empty());
        playerFalls();
        runGame(1);
        EXPECT_EQ(runEnds(log), std::vector<std::string>{"endless: run over with 3 kills"});
    }
    // The offer declined.
    {
        LogCapture log;
        startEndlessFight();
        killEnemies(1);
        playerFalls();
        EXPECT_TRUE(runEnds(log).empty());
        offer().onDismiss();
        runGame(3);
        EXPECT_EQ(runEnds(log), std::vector<std::string>{"endless: run over with 1 kills"});
    }
}

TEST_F(OneEndlessGameManagerTest, NoActionOfTheRunAsksForAnInterstitial)
{
    ScriptedAdService& ads = withAds();
    startEndlessFight();
    tap("pauseButton");
    tap("pausePanel/window/buttons/continue");
    killEnemies(1);
    playerFalls();
    tap("resultPanel/window/relive/watch");
    EXPECT_EQ(callsOf(ads, "showRewardedVideo"), 1);
    ads.finishRewardedVideo(true);
    engine.frame(FRAME);
    EXPECT_EQ(flow().reliveCount, 1);
    playerFalls();
    tap("resultPanel/window/btns/retry");
    engine.frame(FRAME);
    tap("pauseButton");
    tap("pausePanel/window/buttons/home");
    EXPECT_EQ(callsOf(ads, "showInterstitial"), 0);
    EXPECT_EQ(callsOf(ads, "hideBanner"), 2); // each run hides the banner as it starts
}

} // namespace
