#include "monetization/AdsQuilloBest.h"

#ifdef __EMSCRIPTEN__
#include <gtest/gtest.h>

TEST(FirstHourAdsTest, NeedsTheDesktop)
{
    GTEST_SKIP() << "the ad manager's fetch needs web requests, which node cannot give the web build";
}
#else
#include "AdsFixture.h"
#include "battle/ConstantsScene.h"
#include "engine/platform/DesktopAdService.h"
#include "monetization/HouseAds.h"

#include <string>
#include <vector>

namespace {
using Scene = Constants::Scene;

/// A player's first hour, as the screens and battle flows ask the ad manager for ads on the way:
/// the same calls in the same order, each battle's fight standing in as time passing. The house-ad
/// service decides, and the player closes each ad as a player would.
class FirstHourAdsTest : public AdsFixture {
protected:
    static constexpr double STEP = 0.25;            ///< real seconds a frame
    static constexpr double CARD_LOOKED_AT = 3;     ///< real seconds before the player closes a card
    static constexpr const char* RELIVE = "relive"; ///< as the relive offer names its video
    static constexpr const char* COINS = "coins";   ///< as the coin button names its video

    FirstHourAdsTest()
    {
        GameObject* kept = engine.createObject("outside services");
        engine.keepAcrossScenes(kept);
        kept->setActive(false);
        service = kept->addComponent<DesktopAdService>();
        service->houseAd = HouseAds::pick;
        kept->addComponent<AdsControl>();
        ads = kept->addComponent<AdsQuilloBest>(); // no --ads-url: no start-up document
        kept->setActive(true);
        for (std::string_view scene :
             {Scene::SCENE_HOME, Scene::SCENE_CHARACTER_SELECT, Scene::SCENE_BATTLE_ONE_ENDLESS,
              Scene::SCENE_BATTLE_ONE_LEVEL_GAINT}) {
            engine.scenes().registerScene(std::string(scene), [](Engine&) {});
        }
        engine.scenes().loadSceneNow(Scene::SCENE_HOME);
    }

    // What the screens and flows ask for.
    void interstitial()
    {
        ads->Showinterstitialplay();
        ++asked.interstitials;
    }
    void rewarded(const char* from = "")
    {
        ads->Showrewarded(from);
        ++asked.videos;
        granted += *from ? 1 : 0;
    }
    /// A handler that loads `scene` and then asks for an interstitial.
    void leaveTo(std::string_view scene)
    {
        engine.scenes().loadScene(scene);
        interstitial();
        wait(STEP);
    }
    /// The character screen starts: it loads the banner.
    void characterScreen()
    {
        ads->LoadBanner();
        ++asked.banners;
        wait(5);
    }
    /// A battle scene starts (its flow hides the banner), and is fought for `seconds`.
    void battle(double seconds)
    {
        ads->hideBanner();
        ++battles;
        wait(seconds);
    }
    /// Home, the character screen, a few presses of the coin button, back home.
    void shopVisit(int coinPresses)
    {
        leaveTo(Scene::SCENE_CHARACTER_SELECT); // home: onCharacter
        characterScreen();
        for (int i = 0; i < coinPresses; ++i) {
            rewarded(COINS);
            wait(8);
        }
        leaveTo(Scene::SCENE_HOME); // back
        wait(4);
    }

    /// Lets `seconds` of real time pass, closing what the service shows as the player would.
    void wait(double seconds)
    {
        const double end = engine.realTime() + seconds;
        while (engine.realTime() < end - 1e-9) {
            run(1, STEP);
            look();
        }
    }
    void look()
    {
        const double now = engine.realTime();
        const AdService::Figures& f = service->figures();
        if (f.interstitialsShown > seenCards) {
            seenCards = f.interstitialsShown;
            pacedOpenedAt.push_back(now);
            sinceClose.push_back(now - lastClosed);
            openedAt = now;
        }
        if (service->interstitialVisible() && now - openedAt >= CARD_LOOKED_AT) {
            service->closeAd();
            lastClosed = now;
        }
        if (service->rewardedVideoVisible() && service->videoProgress() >= DesktopAdService::VIDEO_SECONDS) {
            service->closeAd();
            lastClosed = now;
        }
    }

    struct Asked {
        int interstitials = 0;
        int videos = 0;
        int banners = 1; // the ad manager's own, once the start-up fetch is over
    } asked;
    int granted = 0; ///< videos something is granted for
    int battles = 0;
    DesktopAdService* service = nullptr;
    AdsQuilloBest* ads = nullptr;

    int seenCards = 0;
    double openedAt = 0;
    double lastClosed = -1e9;
    std::vector<double> pacedOpenedAt; ///< real seconds
    std::vector<double> sinceClose;    ///< real seconds from the last full-screen ad's close
};

TEST_F(FirstHourAdsTest, EveryRequestIsCountedAndFullScreenAdsKeepTheirDistance)
{
    runUntil([this] { return !service->figures().appKey.empty(); });

    // Level mode: ten battles won, "next level" after each.
    leaveTo(Scene::SCENE_CHARACTER_SELECT); // home: onePlayer
    characterScreen();
    engine.scenes().loadScene(Scene::SCENE_BATTLE_ONE_LEVEL_GAINT); // select: continueGame, level path
    interstitial();
    interstitial(); // select's own
    for (int level = 0; level < 10; ++level) {
        battle(120 + 10 * level);
        interstitial(); // win, the result panel shown
        wait(6);
        if (level == 9) {
            leaveTo(Scene::SCENE_HOME); // home
            break;
        }
        rewarded(); // nextLevel: a video nothing is granted for
        engine.scenes().loadScene(Scene::SCENE_BATTLE_ONE_LEVEL_GAINT);
        wait(STEP);
    }
    shopVisit(3);

    // Five endless runs, each revived once by its video; "retry" from the score.
    leaveTo(Scene::SCENE_CHARACTER_SELECT); // home: oneEndless
    characterScreen();
    engine.scenes().loadScene(Scene::SCENE_BATTLE_ONE_ENDLESS); // select: continueGame, endless path
    rewarded();
    interstitial(); // select's own
    for (int run = 0; run < 5; ++run) {
        battle(240);
        rewarded(RELIVE);
        wait(10);
        wait(90); // the revived fighter's second life
        wait(5);  // the score
        engine.scenes().loadScene(run == 4 ? Scene::SCENE_HOME : Scene::SCENE_BATTLE_ONE_ENDLESS);
        wait(STEP);
    }
    shopVisit(2);

    const AdService::Figures& f = service->figures();
    RecordProperty("realSeconds", std::to_string(engine.realTime()));
    RecordProperty("interstitialRequests", f.interstitialRequests);
    RecordProperty("interstitialsShown", f.interstitialsShown);
    RecordProperty("rewardedVideoRequests", f.rewardedVideoRequests);
    RecordProperty("rewardedVideosShown", f.rewardedVideosShown);
    RecordProperty("bannerRequests", f.bannerRequests);

    EXPECT_GE(engine.realTime(), 3300); // about an hour
    // Every request reached the service and was counted.
    EXPECT_EQ(f.interstitialRequests, asked.interstitials);
    EXPECT_EQ(f.rewardedVideoRequests, asked.videos);
    EXPECT_EQ(f.bannerRequests, asked.banners);
    // Every video something is granted for played; the paced ones at most one per three battles.
    EXPECT_EQ(f.rewardedVideosShown, granted);
    EXPECT_EQ(battles, 15);
    EXPECT_LE(f.interstitialsShown, battles / AdPacing::BATTLES_BETWEEN);
    EXPECT_GE(f.interstitialsShown, 1); // the pacing spaces ads out, it does not stop them
    for (std::size_t i = 0; i < pacedOpenedAt.size(); ++i) {
        EXPECT_GE(pacedOpenedAt[i], AdPacing::QUIET_START) << i;
        EXPECT_GE(sinceClose[i], AdPacing::GAP) << i;
    }
}
} // namespace
#endif
