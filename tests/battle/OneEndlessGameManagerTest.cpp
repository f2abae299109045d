/*
 * Plays endless runs through the HUD and the run's manager, and checks what kills, falls,
 * revivals, pauses and exits do to the score, the clock, the time scale, the music, the report and
 * the log. The first fall of a run brings the relive offer. Accepting it with `onReliveComplete`
 * carries the same run on, while `onDismiss` or a second fall ends it. The result panel comes a
 * while after the death in game time, so tests must let that time pass before they look at it.
 */
#include "../LogCapture.h"
#include "EndlessBattleFixture.h"

#include "engine/core/Json.h"
#include "engine/platform/Report.h"
#include "engine/ui/RectTransform.h"
#include "fight/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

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
    // Brackets the delay between death and panel: still closed after 1.9 s of game time, open by
    // 1.9 + 0.2 = 2.1 s.
    runGame(1.9);
    EXPECT_FALSE(shown("resultPanel"));
    runGame(0.2);
    EXPECT_TRUE(shown("resultPanel"));
    EXPECT_EQ(f.score->text(), std::string(OneEndlessGameManager::SCORE_PREFIX) + "3");
    EXPECT_TRUE(shown("resultPanel/window/relive"));
    EXPECT_FALSE(shown("resultPanel/window/btns"));
    // While the offer stands the run can still go on, so it does not count as over yet.
    EXPECT_FALSE(f.runOver());
    EXPECT_TRUE(errors.empty());
}

TEST_F(OneEndlessGameManagerTest, ARevivalKeepsTheKillsAndTheSecondFallEndsTheRun)
{
    startEndlessFight();
    OneEndlessGameManager& f = flow();
    killEnemies(2);
    // A `Ref` rather than a raw pointer, because the fallen fighter leaves the stage before the
    // comparison below.
    const Ref<ManPlayer> fallen = gen().manPlayer;
    playerFalls();
    offer().onReliveComplete(VideoTimeLimit::RELIVE_FROM);
    EXPECT_EQ(f.reliveCount, 1);
    EXPECT_FALSE(shown("resultPanel"));
    // Must stop the test on failure: `player()` dereferences this reference.
    ASSERT_TRUE(gen().manPlayer);
    EXPECT_NE(gen().manPlayer.get(), fallen.get());
    EXPECT_TRUE(player().isAlive());
    EXPECT_FALSE(gen().playerDie);
    EXPECT_FALSE(engine.findObjectOfType<CameraResize>()->gameFinish);

    runGame(1);
    killEnemies(1);
    // The count runs on across the revival: 2 kills before the fall and 1 after it.
    EXPECT_EQ(f.killCount, 3);
    EXPECT_EQ(f.killCountTxt->text(), "3");
    // The one revival is used up, so this fall goes straight to the buttons.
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
    // Compared with the spawner's own counter, since the number of enemies depends on how many
    // replacements arrived in the time played.
    EXPECT_EQ(report["enemiesCreated"], gen().AIGenCount);
    EXPECT_EQ(report["playerHP"], 0.0);
}

// The result window holds what it shows with no empty band: the relive offer brings its own
// longer back, and without it the score, the coins and the buttons sit close together.
TEST_F(OneEndlessGameManagerTest, TheResultWindowFitsTheOfferAndTheFinalScoreWithoutGaps)
{
    constexpr float MOST_GAP = 60; // screen pixels between rows, and below the last
    // Turns a HUD element into a rectangle in screen pixels, so elements with different parents
    // can be compared. A missing element fails the expectation and yields an empty rectangle
    // instead of a null dereference.
    const auto box = [this](std::string_view path) {
        const GameObject* o = hud(path);
        const auto* rect = o ? o->getComponent<RectTransform>() : nullptr;
        EXPECT_NE(rect, nullptr) << path;
        if (!rect) {
            return Rect{};
        }
        const Vec2 a = rect->localPointToScreenPoint(rect->rect().min());
        const Vec2 b = rect->localPointToScreenPoint(rect->rect().max());
        // The local minimum corner can land lower on the screen than the maximum one, so the
        // corners are sorted. With a.y = 400 and b.y = 300 the rectangle starts at 300 and is 100
        // high.
        return Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    };
    struct Case {
        const char* name;
        const char* back; ///< what the rows stand on
        std::vector<const char*> rows;
    };
    const Case offered{"the relive offer",
                       "resultPanel/window/relive/frame",
                       {"resultPanel/window/title", "resultPanel/window/score", "resultPanel/window/coins",
                        "resultPanel/window/relive/question", "resultPanel/window/relive/timer"}};
    const Case over{"the run over",
                    "resultPanel/window",
                    {"resultPanel/window/title", "resultPanel/window/score", "resultPanel/window/coins",
                     "resultPanel/window/btns/retry"}};

    startEndlessFight();
    // The order matters: the first fall of the run gives the offer, and the second, after the
    // revival at the end of the first pass, gives the final score.
    for (const Case* c : {&offered, &over}) {
        SCOPED_TRACE(c->name);
        playerFalls();
        ASSERT_TRUE(shown("resultPanel"));
        ASSERT_TRUE(shown(c->back));
        EXPECT_EQ(shown("resultPanel/window/relive/frame"), c == &offered)
            << "the long back only with the offer";
        const Rect back = box(c->back);
        // Starting at the back's top edge makes the first row's distance from that edge count as a
        // gap too.
        float above = back.yMin(); // screen y grows down: rows from the top
        for (const char* row : c->rows) {
            SCOPED_TRACE(row);
            ASSERT_TRUE(shown(row));
            const Rect r = box(row);
            EXPECT_GE(r.xMin(), back.xMin());
            EXPECT_LE(r.xMax(), back.xMax());
            EXPECT_GE(r.yMin(), back.yMin());
            // With the rows so far ending at 200, a row starting at 250 leaves 50 and passes, one
            // at 270 leaves 70 and fails. Overlapping rows give a negative gap, which passes.
            EXPECT_LE(r.yMin() - above, MOST_GAP);
            // Keeps the lowest bottom edge so far, so a short row beside a taller one cannot move
            // the mark back up.
            above = std::max(above, r.yMax());
        }
        EXPECT_LE(above, back.yMax());
        EXPECT_LE(back.yMax() - above, MOST_GAP) << "no empty band at the bottom";
        if (c == &offered) {
            // Without this revival the run would not go on to the second fall that the next case
            // needs.
            offer().onReliveComplete(VideoTimeLimit::RELIVE_FROM);
            runGame(1);
        }
    }
}

TEST_F(OneEndlessGameManagerTest, TheClockGoesOnAfterARevival)
{
    startEndlessFight();
    runGame(3);
    playerFalls();
    // Read once the player is down. The second spent under the offer must not count, so 4 s after
    // the revival the clock shows exactly 4 more.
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
    // A scale other than 1 tells restoring the saved scale apart from simply resetting to normal
    // speed.
    Time::setTimeScale(0.4f);
    tap("pauseButton");
    EXPECT_TRUE(shown("pausePanel"));
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    // Real time, because game time stands still at scale 0 and `runGame` would make no headway.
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
    // Pressed between the death and the result panel, when neither panel is open yet.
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
        // Leaving must set the scale to 1, not bring back the 0.4 that the pause saved, as
        // "continue" would.
        Time::setTimeScale(0.4f);
        tap("pauseButton");
        tap(c.button);
        // Read straight after the tap. On a retry, the new run's countdown then takes the scale to
        // 0 a frame later.
        EXPECT_FLOAT_EQ(Time::timeScale(), 1);
        EXPECT_EQ(SoundManager::instance().isBgMusicFight(), c.fightMusic);
    }
}

TEST_F(OneEndlessGameManagerTest, RetryFromTheResultStartsANewRun)
{
    startEndlessFight();
    killEnemies(1);
    playerFalls();
    // The buttons stay hidden while the offer is open, so it has to be declined before retry can
    // be tapped.
    offer().onDismiss();
    // The reference turns empty when its object is destroyed, which shows that the HUD found later
    // is a new one.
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
    // Picks out the run-over lines by their prefix, so other information logged during the run
    // does not disturb the comparison.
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
        // Each block has its own capture, so the line of one run cannot be counted for the other.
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
        // Comparing the whole list also catches a second report of the same run, for which the
        // extra second leaves time.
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
    // In place before the run starts, so that the banner call made at the start is recorded as
    // well.
    ScriptedAdService& ads = withAds();
    startEndlessFight();
    tap("pauseButton");
    tap("pausePanel/window/buttons/continue");
    killEnemies(1);
    playerFalls();
    tap("resultPanel/window/relive/watch");
    EXPECT_EQ(callsOf(ads, "showRewardedVideo"), 1);
    // Tapping "watch" just requests the video; the revival follows when the service reports it
    // finished.
    ads.finishRewardedVideo(true);
    engine.frame(FRAME);
    EXPECT_EQ(flow().reliveCount, 1);
    playerFalls();
    tap("resultPanel/window/btns/retry");
    engine.frame(FRAME);
    tap("pauseButton");
    tap("pausePanel/window/buttons/home");
    // Covers pause, continue, a kill, both falls, the revival, retry and home. The two banner
    // calls come from the first run and the retried one.
    EXPECT_EQ(callsOf(ads, "showInterstitial"), 0);
    EXPECT_EQ(callsOf(ads, "hideBanner"), 2); // each run hides the banner as it starts
}

} // namespace
