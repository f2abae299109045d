/*
 * Checks the offer to revive by watching a video, shown when the player falls for the first time
 * in an endless run. Each test brings the offer up, feeds it time, taps or video reports, and
 * reads the outcome from the panels on show and the run's `reliveCount`. The offer has two ways
 * out: a completed video for its own requester revives the player and hides the result screen,
 * while anything else closes it and shows the buttons. Some tests call the offer directly, others
 * go through the ad facade or the whole ad manager.
 */
#include "EndlessBattleFixture.h"
#include "LogCapture.h"

#include "engine/core/Template.h"
#include "monetization/AdsControl.h"
#include "widgets/CircleImage.h"

namespace {

class VideoTimeLimitTest : public EndlessBattleFixture {
protected:
    /// A run whose player has just fallen for the first time: the offer is up.
    void offerShown()
    {
        startEndlessFight();
        killEnemies(1);
        playerFalls();
        ASSERT_TRUE(shown("resultPanel/window/relive"));
    }
    // The share of the time still left, from 1 down to 0.
    [[nodiscard]] float fill() const { return offer().circle->fillPercent; }
};

TEST_F(VideoTimeLimitTest, LeftAloneTheOfferClosesAfterItsTimeAndTheButtonsShow)
{
    offerShown();
    // The offer came up with the result screen, a moment ago.
    const float left = offer().CountDownTime;
    EXPECT_NEAR(left, VideoTimeLimit::DEFAULT_COUNT_DOWN_TIME, 0.2f);
    // Leaves 3 of the 6 seconds, hence a fill of 0.5. The next 2.9 stop a tenth short of the end
    // and the last 0.2 pass it, which pins the closing to within that gap.
    runGame(left - 3);
    EXPECT_NEAR(fill(), 0.5f, 0.01f);
    runGame(2.9);
    EXPECT_TRUE(shown("resultPanel/window/relive"));
    EXPECT_FALSE(shown("resultPanel/window/btns"));
    runGame(0.2);
    EXPECT_FALSE(shown("resultPanel/window/relive"));
    EXPECT_TRUE(shown("resultPanel/window/btns"));
    EXPECT_TRUE(flow().runOver());
    EXPECT_EQ(flow().reliveCount, 0);
}

TEST_F(VideoTimeLimitTest, DecliningClosesTheOfferAtOnce)
{
    offerShown();
    runGame(1);
    tap("resultPanel/window/relive/decline");
    EXPECT_FALSE(shown("resultPanel/window/relive"));
    EXPECT_TRUE(shown("resultPanel/window/btns"));
    EXPECT_EQ(flow().reliveCount, 0);
}

TEST_F(VideoTimeLimitTest, ACompletedVideoRevivesOnlyForTheReliveRequester)
{
    offerShown();
    // The reports carry the name of whoever asked for the video. One for "shop" must neither
    // revive the player nor, on its close, end the offer.
    offer().onReliveComplete("shop");
    EXPECT_TRUE(shown("resultPanel"));
    EXPECT_EQ(flow().reliveCount, 0);
    offer().onVideoClosed("shop");
    runGame(0.5);
    EXPECT_TRUE(shown("resultPanel/window/relive"));

    runGame(2);
    // Acts within the call, with no frame in between.
    offer().onReliveComplete(VideoTimeLimit::RELIVE_FROM);
    EXPECT_FALSE(shown("resultPanel"));
    EXPECT_EQ(flow().reliveCount, 1);
    // The run goes on from where it stood; the kill from before the fall still counts.
    EXPECT_EQ(flow().killCount, 1);
}

TEST_F(VideoTimeLimitTest, TheCircleStandsStillWhileTheVideoPlays)
{
    offerShown();
    runGame(1);
    offer().onVideo();
    const float held = fill();
    // Longer than the whole countdown, so the offer would be gone had the circle kept moving.
    runGame(10);
    EXPECT_FLOAT_EQ(fill(), held);
    EXPECT_TRUE(shown("resultPanel/window/relive"));
    offer().onReliveComplete(VideoTimeLimit::RELIVE_FROM);
    EXPECT_EQ(flow().reliveCount, 1);
}

TEST_F(VideoTimeLimitTest, TheCircleWaitsWhileTheAppIsAwayAndGoesOnWhenItIsBack)
{
    offerShown();
    runGame(1);
    engine.setAppPaused(true);
    const float held = fill();
    runGame(30);
    EXPECT_FLOAT_EQ(fill(), held);
    EXPECT_TRUE(shown("resultPanel/window/relive"));
    engine.setAppPaused(false);
    // A full countdown is more than enough, since a second of it had passed before the pause.
    runGame(VideoTimeLimit::DEFAULT_COUNT_DOWN_TIME);
    EXPECT_FALSE(shown("resultPanel/window/relive"));
    EXPECT_TRUE(shown("resultPanel/window/btns"));
}

TEST_F(VideoTimeLimitTest, AVideoClosedEarlyEndsTheOfferShortlyWithoutARevival)
{
    offerShown();
    offer().onVideo();
    offer().onVideoClosed(VideoTimeLimit::RELIVE_FROM);
    // A close does not end the offer at once: it is still up after 0.05 seconds and gone by 0.15.
    // That gap leaves time for a completion reported late.
    runGame(0.05);
    EXPECT_TRUE(shown("resultPanel/window/relive"));
    runGame(0.1);
    EXPECT_FALSE(shown("resultPanel/window/relive"));
    EXPECT_TRUE(shown("resultPanel/window/btns"));
    // A completion reported after the offer is gone revives no one.
    offer().onReliveComplete(VideoTimeLimit::RELIVE_FROM);
    EXPECT_EQ(flow().reliveCount, 0);
    EXPECT_TRUE(shown("resultPanel"));
}

TEST_F(VideoTimeLimitTest, ACompletionJustAfterTheCloseStillRevives)
{
    offerShown();
    offer().onVideo();
    offer().onVideoClosed(VideoTimeLimit::RELIVE_FROM);
    // The same two reports in the opposite order, with no time between them: the completion falls
    // within the gap and wins over the close.
    offer().onReliveComplete(VideoTimeLimit::RELIVE_FROM);
    runGame(0.5);
    EXPECT_EQ(flow().reliveCount, 1);
    EXPECT_FALSE(shown("resultPanel"));
    EXPECT_FALSE(shown("resultPanel/window/btns"));
}

TEST_F(VideoTimeLimitTest, WithoutAnAdManagerWatchingClosesTheOffer)
{
    offerShown();
    // With nobody to show a video, the tap must not leave the player stuck behind a circle that
    // waits.
    tap("resultPanel/window/relive/watch");
    runGame(0.2);
    EXPECT_FALSE(shown("resultPanel/window/relive"));
    EXPECT_TRUE(shown("resultPanel/window/btns"));
}

TEST_F(VideoTimeLimitTest, TheOfferHearsOfVideosThroughTheAdFacade)
{
    GameObject* holder = engine.createObject("Ads");
    // The second `startEndlessFight` below needs the same facade, so it has to outlive the change
    // of scene.
    engine.keepAcrossScenes(holder);
    AdsControl* ads = holder->addComponent<AdsControl>();
    ASSERT_EQ(AdsControl::Instance(), ads);
    offerShown();

    ads->onRewardVideoComplete.raise("shop");
    ads->onRewardVideoClose.raise("shop");
    runGame(0.5);
    EXPECT_TRUE(shown("resultPanel/window/relive"));
    EXPECT_EQ(flow().reliveCount, 0);

    // As the ad manager reports a relive video watched to its end: completed, then closed.
    ads->onRewardVideoComplete.raise(VideoTimeLimit::RELIVE_FROM);
    // The close that follows a completion must not undo the revival or bring the buttons up.
    ads->onRewardVideoClose.raise(VideoTimeLimit::RELIVE_FROM);
    runGame(0.5);
    EXPECT_EQ(flow().reliveCount, 1);
    EXPECT_FALSE(shown("resultPanel"));

    // A new run: the old offer is gone from the lists, the new one listens.
    startEndlessFight();
    ads->onRewardVideoComplete.raise(VideoTimeLimit::RELIVE_FROM);
    EXPECT_EQ(flow().reliveCount, 0);
    // The facade was kept across scenes, so it is taken away by hand, and the frame lets the
    // removal run its course.
    engine.destroy(holder);
    engine.frame(FRAME);
}

TEST_F(VideoTimeLimitTest, TheWatchButtonRevivesThroughTheAdManager)
{
    struct Case {
        bool watched;
        int revivals;
    };
    for (const Case c : {Case{true, 1}, Case{false, 0}}) {
        SCOPED_TRACE(c.watched);
        ScriptedAdService& ads = withAds();
        offerShown();
        tap("resultPanel/window/relive/watch");
        ASSERT_EQ(callsOf(ads, "showRewardedVideo"), 1);
        // Two seconds more than the countdown.
        runGame(8); // the circle waits for the video
        EXPECT_TRUE(shown("resultPanel/window/relive"));
        ads.finishRewardedVideo(c.watched);
        runGame(0.2);
        EXPECT_EQ(flow().reliveCount, c.revivals);
        EXPECT_EQ(shown("resultPanel"), !c.watched);
        EXPECT_EQ(shown("resultPanel/window/btns"), !c.watched);
        // Each case sets up its own ad service, so the services of this one must be gone before
        // the next begins.
        engine.destroy(engine.find("Outside services"));
        engine.frame(FRAME);
    }
}

TEST_F(VideoTimeLimitTest, ThePilotWatchesTheVideoOnceAndTheRunEnds)
{
    Autopilot::requests().player1 = true;
    ScriptedAdService& ads = withAds();
    startEndlessFight();
    killEnemies(1);
    playerFalls();
    runReal(1.5);
    EXPECT_EQ(callsOf(ads, "showRewardedVideo"), 1);
    ads.finishRewardedVideo(true);
    engine.frame(FRAME);
    EXPECT_EQ(flow().reliveCount, 1);
    runGame(1);
    playerFalls();
    // The second fall ends the run outright; the call count below stays at 1 because no further
    // offer is made.
    EXPECT_TRUE(flow().runOver());
    runReal(3);
    EXPECT_EQ(callsOf(ads, "showRewardedVideo"), 1);
}

TEST_F(VideoTimeLimitTest, ATimeThatIsNotPositiveFallsBackToTheDefault)
{
    EXPECT_FLOAT_EQ(engine.createObject("fresh")->addComponent<VideoTimeLimit>()->CountDownTime, 6);
    // NaN is neither above nor below zero, so a plain test for zero or less would let it through.
    const float cases[] = {0, -3, std::numeric_limits<float>::quiet_NaN()};
    for (const float bad : cases) {
        SCOPED_TRACE(bad);
        LogCapture log;
        GameObject* o = engine.createObject("offer");
        // Inactive while the time is set, so the component first wakes with the bad value in place
        // and corrects it on activation.
        o->setActive(false);
        auto* v = o->addComponent<VideoTimeLimit>();
        v->CountDownTime = bad;
        o->setActive(true);
        EXPECT_FLOAT_EQ(v->CountDownTime, VideoTimeLimit::DEFAULT_COUNT_DOWN_TIME);
        EXPECT_EQ(log.of(Log::Level::Warning).size(), 1u);
        engine.destroy(o);
    }
}

} // namespace
