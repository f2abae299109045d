/*
 * Runs the desktop ad service through simulated frames and checks when interstitials, rewarded
 * videos and the banner show, which events they send and how they stop the game. Requests are
 * direct calls, while closing events go out in the service's update, so a test runs a frame before
 * it reads them from heard. Interstitials are paced by time since the start, time since the last
 * ad and battles begun, which the service counts through hideBanner. PacedAdServiceTest starts
 * with those conditions met; the other tests set the pacing to zero or wait it out.
 */
#include "engine/platform/DesktopAdService.h"

#include "engine/EngineFixture.h"
#include "engine/platform/Input.h"
#include "engine/ui/EventSystem.h"

#include <string>
#include <vector>

class DesktopAdServiceTest : public EngineFixture {
protected:
    // The three signals write short names into one list, so a test can compare the order of events
    // across signals as well as their number.
    DesktopAdServiceTest()
    {
        service = engine.createObject("ads")->addComponent<DesktopAdService>();
        connections.push_back(
            service->interstitialClosed.connect([this] { heard.push_back("interstitialClosed"); }));
        connections.push_back(service->rewardedVideoEnded.connect([this] { heard.push_back("ended"); }));
        connections.push_back(service->rewardedVideoClosed.connect([this] { heard.push_back("closed"); }));
    }

    /// Runs `seconds` of real time in 1/60 s frames.
    void runSeconds(double seconds) { run(static_cast<int>(seconds * 60 + 0.5)); }

    DesktopAdService* service = nullptr;
    std::vector<std::string> heard;
    // Declared after heard, so it is destroyed first, while the list the slots write to still
    // exists.
    std::vector<Connection> connections;
};

TEST_F(DesktopAdServiceTest, InterstitialsWaitForAQuietStartAndAGapBetweenTwo)
{
    service->pacing.battlesBetween = 0; // the battles' part: below
    service->init("key");
    // Loaded from the start, so the quiet start is the one thing left that can hold the ad back.
    service->loadInterstitial();
    service->showInterstitial();
    EXPECT_FALSE(service->interstitialVisible());

    runSeconds(AdPacing::QUIET_START);
    // The same loaded ad shows now: the refused attempt did not use it up.
    service->showInterstitial();
    ASSERT_TRUE(service->interstitialVisible());
    service->closeAd();
    EXPECT_FALSE(service->interstitialVisible());
    EXPECT_TRUE(heard.empty()); // events come in the service's update
    run(1);
    EXPECT_EQ(heard, std::vector<std::string>{"interstitialClosed"});

    // Loaded again, so that the gap alone decides about the second ad.
    service->loadInterstitial();
    service->showInterstitial();
    EXPECT_FALSE(service->interstitialVisible());
    runSeconds(AdPacing::GAP);
    service->showInterstitial();
    EXPECT_TRUE(service->interstitialVisible());
    // Show calls are counted whether or not an ad appears, and load calls are not: four calls to
    // showInterstitial, two ads.
    EXPECT_EQ(service->figures().interstitialRequests, 4);
    EXPECT_EQ(service->figures().interstitialsShown, 2);
}

TEST_F(DesktopAdServiceTest, AnInterstitialNeedsToBeLoadedFirst)
{
    // With both pacing rules off, loading is the only condition under test.
    service->pacing.quietStart = 0;
    service->pacing.battlesBetween = 0;
    service->init("key");
    service->showInterstitial();
    EXPECT_FALSE(service->interstitialVisible());
    service->loadInterstitial();
    service->showInterstitial();
    EXPECT_TRUE(service->interstitialVisible());
}

TEST_F(DesktopAdServiceTest, AVideoWatchedToItsEndEndsBeforeItCloses)
{
    service->init("key");
    service->showRewardedVideo();
    run(1);
    ASSERT_TRUE(service->rewardedVideoVisible());
    // A full-screen ad sets the engine's time scale to 0, so the video has to advance by real time
    // or it would stay at its start.
    runSeconds(DesktopAdService::VIDEO_SECONDS);
    // One frame more than the full length has run, so exact equality needs the progress to be
    // capped at that length.
    EXPECT_EQ(service->videoProgress(), DesktopAdService::VIDEO_SECONDS);
    EXPECT_TRUE(service->rewardedVideoVisible()); // it waits for the player to close it
    service->closeAd();
    run(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"ended", "closed"}));
}

TEST_F(DesktopAdServiceTest, AVideoSkippedEarlyOnlyCloses)
{
    service->init("key");
    service->showRewardedVideo();
    // Half the length is too early for the ended event, which is what tells a watched video from a
    // skipped one.
    runSeconds(DesktopAdService::VIDEO_SECONDS / 2);
    Input::feedBack();
    run(1);
    EXPECT_FALSE(service->rewardedVideoVisible());
    // The back key closes the video in the first frame; this one lets the closed event out.
    run(1);
    EXPECT_EQ(heard, std::vector<std::string>{"closed"});
}

TEST_F(DesktopAdServiceTest, VideosAskedForAreNeverDroppedAndPlayOneAfterAnother)
{
    service->showRewardedVideo(); // before the service started
    service->showRewardedVideo();
    // Requests made before init wait, however many frames pass, and are still there when the
    // service starts.
    run(3);
    EXPECT_FALSE(service->rewardedVideoVisible());
    service->init("key");
    // Each round gives one frame for the next waiting video to open, watches it to its end and
    // closes it. The second request must survive the whole of the first video.
    for (int video = 0; video < 2; ++video) {
        run(1);
        ASSERT_TRUE(service->rewardedVideoVisible()) << video;
        runSeconds(DesktopAdService::VIDEO_SECONDS);
        service->closeAd();
    }
    // These frames deliver the last events and would also reveal a third video that nobody asked
    // for.
    run(2);
    EXPECT_FALSE(service->rewardedVideoVisible());
    EXPECT_EQ(heard, (std::vector<std::string>{"ended", "closed", "ended", "closed"}));
    EXPECT_EQ(service->figures().rewardedVideosShown, 2);
}

// A video the player asked for plays even in the quiet start, and only one that grants something
// promises a reward (the coin button's first presses grant nothing).
TEST_F(DesktopAdServiceTest, AVideoThePlayerAskedForPlaysAndPromisesOnlyWhatFollows)
{
    // The texts are read one frame after the request and again once the video has run out. The 5
    // in them goes with the video's length, so a change of VIDEO_SECONDS needs new texts here.
    const struct {
        AdService::Reward reward;
        const char* playing;
        const char* watched;
    } cases[] = {
        {AdService::Reward::Follows, "Reward in 5 s", "Reward earned! Close the video to collect it."},
        {AdService::Reward::Asked, "5 s left", "Thanks for watching! Close the video to go on."},
    };
    service->init("key");
    for (const auto& c : cases) {
        // The service is shared by the cases, so the events of the case before have to go.
        heard.clear();
        service->showRewardedVideo(c.reward);
        run(1);
        ASSERT_TRUE(service->rewardedVideoVisible()) << c.playing;
        EXPECT_EQ(service->videoText(), c.playing);
        runSeconds(DesktopAdService::VIDEO_SECONDS);
        EXPECT_EQ(service->videoText(), c.watched);
        service->closeAd();
        run(1);
        EXPECT_EQ(heard, (std::vector<std::string>{"ended", "closed"})) << c.playing;
    }
    EXPECT_EQ(service->figures().rewardedVideosShown, 2);
}

TEST_F(DesktopAdServiceTest, APausedAppDoesNotWatchTheVideo)
{
    service->init("key");
    service->showRewardedVideo();
    run(1);
    service->setPaused(true);
    runSeconds(DesktopAdService::VIDEO_SECONDS);
    // Frames still run while paused, but progress stays at the little gained before the pause.
    EXPECT_LT(service->videoProgress(), 0.1f);
    service->setPaused(false);
    runSeconds(1);
    // Watching goes on from where it stopped. The limit is below 1 s so that a frame or two of
    // rounding does not matter.
    EXPECT_GT(service->videoProgress(), 0.9f);
}

TEST_F(DesktopAdServiceTest, TheBannerShowsOnceStartedUntilHidden)
{
    // A request before init shows nothing, yet it counts: the figures below expect two requests
    // and one banner shown.
    service->loadBanner(AdService::BannerSize::Standard, AdService::BannerPosition::Top);
    EXPECT_FALSE(service->bannerVisible());
    service->init("key");
    service->loadBanner(AdService::BannerSize::Standard, AdService::BannerPosition::Top);
    EXPECT_TRUE(service->bannerVisible());
    service->hideBanner();
    EXPECT_FALSE(service->bannerVisible());
    EXPECT_EQ(service->figures().bannerRequests, 2);
    EXPECT_EQ(service->figures().bannersShown, 1);
    EXPECT_EQ(service->figures().appKey, "key");
}

TEST_F(DesktopAdServiceTest, AFullScreenAdStopsTheGameUntilItCloses)
{
    service->pacing.quietStart = 0;
    service->pacing.battlesBetween = 0;
    service->init("key");
    service->loadInterstitial();
    // A scale other than 1 proves that the old value comes back, not merely normal speed.
    engine.setTimeScale(0.4f);
    EXPECT_FALSE(service->holdsTime());
    service->showInterstitial();
    // The scale drops inside the show call, with no frame run between, so the game gets no further
    // step under the ad.
    EXPECT_EQ(engine.timeScale(), 0);
    EXPECT_TRUE(service->holdsTime());
    run(5);
    EXPECT_EQ(engine.timeScale(), 0);
    service->closeAd();
    // Closing gives the scale back in the same way, at once, although the closing event comes only
    // in a later update.
    EXPECT_EQ(engine.timeScale(), 0.4f);
    EXPECT_FALSE(service->holdsTime());

    // A scale set while the video plays (a countdown ending under it) is the one that comes back.
    service->showRewardedVideo();
    run(1);
    ASSERT_TRUE(service->rewardedVideoVisible());
    EXPECT_TRUE(service->holdsTime());
    engine.setTimeScale(1);
    // In this frame the service notices the scale set from outside, keeps 1 as the value to
    // restore and sets 0 again.
    run(1);
    EXPECT_EQ(engine.timeScale(), 0);
    service->closeAd();
    EXPECT_EQ(engine.timeScale(), 1);

    // Opened over a paused game, it leaves the game paused.
    engine.setTimeScale(0);
    service->showRewardedVideo();
    run(1);
    service->closeAd();
    EXPECT_EQ(engine.timeScale(), 0);
}

TEST_F(DesktopAdServiceTest, AnInterstitialCardWorksWithKeysAlone)
{
    // Focus and key presses go through the EventSystem, so the keys have no effect on the card
    // without one.
    engine.createObject("EventSystem")->addComponent<EventSystem>();
    service->pacing.quietStart = 0;
    service->pacing.battlesBetween = 0;
    service->init("key");
    service->loadInterstitial();
    service->showInterstitial();
    run(1);
    ASSERT_TRUE(service->interstitialVisible());
    std::vector<std::string> names;
    for (GameObject* o : EventSystem::focusable()) {
        names.push_back(o->name());
    }
    // The list is in focus order. The close button has to come first for the single Next below to
    // land on it.
    EXPECT_EQ(names, (std::vector<std::string>{"button: X", "button: Play now"}));
    Input::feedNav(NavKey::Next); // focus the close button
    run(1);
    Input::feedNav(NavKey::Submit);
    run(1);
    EXPECT_FALSE(service->interstitialVisible());
    run(1); // events come in the service's update
    EXPECT_EQ(heard, std::vector<std::string>{"interstitialClosed"});
}

/// A service past its quiet start, with the battles for one paced ad behind it.
class PacedAdServiceTest : public DesktopAdServiceTest {
protected:
    // The base constructor has already made the service and connected the events. With the ad
    // loaded, the quiet start over and the battles counted, a test's first paced ad can show at
    // once.
    PacedAdServiceTest()
    {
        service->init("key");
        service->loadInterstitial();
        runSeconds(AdPacing::QUIET_START);
        battles(AdPacing::BATTLES_BETWEEN);
    }
    /// Battles begin, each hiding the banner as a battle does.
    void battles(int count)
    {
        // Each hideBanner call counts as one battle, even though no banner was ever loaded here.
        for (int i = 0; i < count; ++i) {
            service->hideBanner();
        }
    }
};

TEST_F(PacedAdServiceTest, AVideoThatGrantsNothingIsAnInterstitialUnderTheSamePacing)
{
    service->showRewardedVideo(AdService::Reward::None);
    run(1);
    EXPECT_FALSE(service->rewardedVideoVisible()); // no "Reward earned!" for nothing
    ASSERT_TRUE(service->interstitialVisible());
    service->closeAd();
    run(1);
    EXPECT_EQ(heard, std::vector<std::string>{"interstitialClosed"}); // no video events
    service->loadInterstitial();

    // The next one waits for the gap and three more battles, like an interstitial.
    service->showRewardedVideo(AdService::Reward::None);
    runSeconds(AdPacing::GAP);
    service->showRewardedVideo(AdService::Reward::None);
    battles(AdPacing::BATTLES_BETWEEN - 1);
    service->showRewardedVideo(AdService::Reward::None);
    EXPECT_FALSE(service->interstitialVisible());
    battles(1);
    service->showRewardedVideo(AdService::Reward::None);
    EXPECT_TRUE(service->interstitialVisible());

    const AdService::Figures& f = service->figures();
    EXPECT_EQ(f.rewardedVideoRequests, 5); // every request counted
    // A request without a reward counts as a video request, but what it shows counts as an
    // interstitial.
    EXPECT_EQ(f.rewardedVideosShown, 0);
    EXPECT_EQ(f.interstitialsShown, 2);
}

TEST_F(PacedAdServiceTest, AVideoThatGrantsSomethingAlwaysPlaysAndRestartsThePacing)
{
    for (int video = 0; video < 3; ++video) { // back to back, with no battle between
        service->showRewardedVideo();
        run(1);
        ASSERT_TRUE(service->rewardedVideoVisible()) << video;
        runSeconds(DesktopAdService::VIDEO_SECONDS);
        // The next round asks for its video before the service has had a frame to report this
        // closing.
        service->closeAd();
    }
    run(1);
    EXPECT_EQ(service->figures().rewardedVideosShown, 3);

    // A paced ad keeps its distance from the player's own videos too.
    runSeconds(AdPacing::GAP);
    // The fixture's battles were enough for one paced ad before the videos. The refusal here, with
    // the gap over, shows that a video sets the count back to zero.
    service->showInterstitial();
    EXPECT_FALSE(service->interstitialVisible());
    battles(AdPacing::BATTLES_BETWEEN);
    service->showInterstitial();
    EXPECT_TRUE(service->interstitialVisible());
}

TEST_F(PacedAdServiceTest, AnInterstitialWaitsForAVideoAskedForBeforeIt)
{
    // Pacing and loading are already met by the fixture, so only the waiting video can hold the
    // interstitial back.
    service->showRewardedVideo();
    service->showInterstitial(); // same frame: the video comes first, the interstitial is dropped
    run(1);
    EXPECT_TRUE(service->rewardedVideoVisible());
    EXPECT_EQ(service->figures().interstitialsShown, 0);
}

TEST_F(DesktopAdServiceTest, TheBannerChangesWhenTheGameNoLongerPicksItsAd)
{
    std::string advertised = "Play as Ronin";
    // The lambda reads advertised by reference each time it is asked, so assigning the string
    // below changes the answer without setting a new callback.
    service->houseAd = [&](int) { return DesktopAdService::HouseAd{advertised, "", "", {}}; };
    service->init("key");
    service->loadBanner(AdService::BannerSize::Standard, AdService::BannerPosition::Top);
    EXPECT_EQ(service->bannerTitle(), "Play as Ronin");
    advertised = "Endless mode"; // Ronin bought
    // The extra 0.1 s keeps rounding from ending the run just short of the service's next check.
    runSeconds(DesktopAdService::BANNER_CHECK_EVERY + 0.1);
    EXPECT_EQ(service->bannerTitle(), "Endless mode");
    EXPECT_EQ(service->figures().bannersShown, 1); // the same banner, a new ad on it
}

TEST_F(PacedAdServiceTest, PlayNowWaitsForTheBattleToBeLeft)
{
    int played = 0;
    service->houseAd = [&](int) {
        return DesktopAdService::HouseAd{"Endless mode", "", "", [&] { ++played; }};
    };
    // The service has to outlive both scene loads, because the Play now choice waits in it.
    engine.keepAcrossScenes(&service->gameObject());
    engine.scenes().registerScene("Battle", [](Engine&) {});
    engine.scenes().registerScene("Menu", [](Engine&) {});
    engine.scenes().loadSceneNow("Battle");
    battles(1); // the battle hides the banner as it starts
    runSeconds(AdPacing::GAP);
    service->showInterstitial();
    ASSERT_TRUE(service->interstitialVisible());
    service->playNow();
    // The card closes at once, while the action behind it is put off.
    EXPECT_FALSE(service->interstitialVisible());
    run(10);
    EXPECT_EQ(played, 0);
    EXPECT_TRUE(service->playNowWaiting());

    engine.scenes().loadSceneNow("Menu");
    run(1);
    EXPECT_EQ(played, 1);
    EXPECT_FALSE(service->playNowWaiting());
    // More frames must not run the action again: it is used up by its first call.
    run(5);
    EXPECT_EQ(played, 1);
}
