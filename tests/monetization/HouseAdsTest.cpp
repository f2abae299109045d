/*
 * Checks which house ads are picked for a player's roster and what happens when their play action
 * is used. The parameterized suite calls HouseAds::pick over many serials for several sets of
 * owned fighters. The other fixture plugs the same function into a DesktopAdService on a kept
 * object, with empty scenes to move between, so a test can follow an ad from the card or banner to
 * the scene it leads to. A fighter to show is handed over through takeFighterToShow, which gives
 * it out once, so the fixture empties it before each test.
 */
#include "monetization/HouseAds.h"

#ifdef __EMSCRIPTEN__
#include <gtest/gtest.h>

TEST(HouseAdsTest, NeedsTheDesktop)
{
    GTEST_SKIP() << "needs the ads fixture's local HTTP server thread, which node cannot give the web build";
}
#else
#include "AdsFixture.h"
#include "battle/ConstantsScene.h"
#include "engine/platform/DesktopAdService.h"
#include "services/CharacterManager.h"
#include "services/Data.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {
struct OwnedCase {
    const char* name;
    std::vector<int> owned; ///< besides the starter
};

// Supplies the readable suffix of each test's name through PrintToStringParamName.
void PrintTo(const OwnedCase& c, std::ostream* out)
{
    *out << c.name;
}

class HouseAdsOwned : public AdsFixture, public ::testing::WithParamInterface<OwnedCase> {};

TEST_P(HouseAdsOwned, NeverAdvertisesAFighterThePlayerOwns)
{
    for (int id : GetParam().owned) {
        Data::unlockCharacter(id);
    }
    // Read back from Data instead of taken from the case, so the starter is part of the list as
    // well.
    const std::vector<int> owned = Data::getUnlockedCharacters();
    const bool all = owned.size() == CharacterManager::getAllCharacter().size();
    int fighters = 0;
    // Goes through a long run of serials, so the check covers the ads as they take turns and not
    // just the first one.
    for (int serial = 0; serial < 48; ++serial) {
        const DesktopAdService::HouseAd ad = HouseAds::pick(serial);
        for (int id : owned) {
            EXPECT_NE(ad.title, "Play as " + CharacterManager::findCharacterById(id).name) << serial;
        }
        EXPECT_TRUE(ad.play) << serial; // every ad leads somewhere
        fighters += ad.title.starts_with("Play as ") ? 1 : 0;
    }
    // Compares two truths, so it works both ways: with the full roster no fighter may appear, and
    // with even one left to buy at least one must. For "starterOnly", `all` is false, so
    // `fighters` has to be above 0.
    EXPECT_EQ(fighters == 0, all); // the endless mode only once nothing is left to buy
}

INSTANTIATE_TEST_SUITE_P(Rosters, HouseAdsOwned,
                         ::testing::Values(OwnedCase{"starterOnly", {}}, OwnedCase{"twoBought", {2, 5}},
                                           OwnedCase{"allButOne", {1, 2, 3, 4, 5, 6}},
                                           OwnedCase{"all", {1, 2, 3, 4, 5, 6, 7}}),
                         ::testing::PrintToStringParamName());

/// The house-ad service on a kept object, the game's scenes as empty stand-ins.
class HouseAdsTest : public AdsFixture {
protected:
    HouseAdsTest()
    {
        GameObject* kept = engine.createObject("ads");
        // The tests load further scenes and go on using `service`, so its object must survive
        // those loads.
        engine.keepAcrossScenes(kept);
        service = kept->addComponent<DesktopAdService>();
        service->houseAd = HouseAds::pick;
        for (std::string_view scene :
             {Constants::Scene::SCENE_HOME, Constants::Scene::SCENE_CHARACTER_SELECT,
              Constants::Scene::SCENE_BATTLE_ONE_ENDLESS, Constants::Scene::SCENE_BATTLE_ONE_LEVEL_GAINT}) {
            engine.scenes().registerScene(std::string(scene), [](Engine&) {});
        }
        engine.scenes().loadSceneNow(Constants::Scene::SCENE_HOME);
        (void)HouseAds::takeFighterToShow(); // none left from another test
    }
    /// Opens the interstitial card over a scene where a battle is fought, after enough of them.
    void openCardInABattle()
    {
        service->init("key");
        service->loadInterstitial();
        engine.scenes().loadSceneNow(Constants::Scene::SCENE_BATTLE_ONE_LEVEL_GAINT);
        // Each frame counts as one second here, so QUIET_START frames pass the quiet time in which
        // no interstitial is shown.
        run(static_cast<int>(AdPacing::QUIET_START), 1.0);
        for (int i = 0; i < AdPacing::BATTLES_BETWEEN; ++i) {
            // The service learns of a battle from this call, so BATTLES_BETWEEN calls stand for
            // that many battles. Both this count and the quiet time must be met before
            // showInterstitial opens the card.
            service->hideBanner(); // as each battle starts
        }
        service->showInterstitial();
        ASSERT_TRUE(service->interstitialVisible());
    }

    DesktopAdService* service = nullptr;
};

TEST_F(HouseAdsTest, PlayNowOnAFighterOpensTheCharacterScreenOnItOnceTheBattleIsLeft)
{
    openCardInABattle();
    // Kept from before the press, to be matched later with the fighter that is handed over.
    const std::string title = service->interstitialTitle();
    ASSERT_TRUE(title.starts_with("Play as ")) << title;
    service->playNow();
    // Gives the request a few frames in which it could wrongly pull the player out of the battle;
    // the scene must stay as it is.
    run(3);
    EXPECT_EQ(engine.scenes().activeSceneName(), Constants::Scene::SCENE_BATTLE_ONE_LEVEL_GAINT);

    engine.scenes().loadSceneNow(Constants::Scene::SCENE_HOME); // the player leaves the battle
    run(2);
    EXPECT_EQ(engine.scenes().activeSceneName(), Constants::Scene::SCENE_CHARACTER_SELECT);
    const std::optional<int> shown = HouseAds::takeFighterToShow();
    ASSERT_TRUE(shown.has_value());
    // Only an id is handed over, so the title is rebuilt from it to prove that the advertised
    // fighter is the one shown.
    EXPECT_EQ("Play as " + CharacterManager::findCharacterById(*shown).name, title);
    EXPECT_FALSE(HouseAds::takeFighterToShow().has_value()); // taken once
}

TEST_F(HouseAdsTest, PlayNowOnTheEndlessModeStartsAnEndlessRun)
{
    // Starts from false, so the true expected at the end has to come from the ad's play action.
    Data::setLastPlayEndless(false);
    const DesktopAdService::HouseAd ad = HouseAds::pick(2);
    // With nothing bought, serial 2 falls on the endless mode. A change in the order of ads stops
    // the test here, before another ad's action is run.
    ASSERT_EQ(ad.title, "Endless mode");
    ad.play();
    run(1);
    EXPECT_EQ(engine.scenes().activeSceneName(), Constants::Scene::SCENE_BATTLE_ONE_ENDLESS);
    EXPECT_TRUE(Data::isLastPlayEndless()); // retry and the fighters button keep to it
}

TEST_F(HouseAdsTest, TheBannerDropsAFighterOnceItIsBought)
{
    service->init("key");
    service->loadBanner(AdService::BannerSize::Standard, AdService::BannerPosition::Top);
    const std::string title = service->bannerTitle();
    const auto all = CharacterManager::getAllCharacter();
    // The banner exposes just its title, so the fighter is found by building each character's
    // title and comparing. The assertion after it also guards the iterator that is dereferenced
    // for the id.
    const auto advertised = std::find_if(all.begin(), all.end(),
                                         [&](const Character* c) { return "Play as " + c->name == title; });
    ASSERT_NE(advertised, all.end()) << title;
    Data::unlockCharacter((*advertised)->id);
    // The banner looks at its ad again at intervals, not at the moment of purchase. This runs one
    // whole interval at 60 frames a second, plus two frames of margin.
    run(static_cast<int>(DesktopAdService::BANNER_CHECK_EVERY * 60) + 2);
    EXPECT_NE(service->bannerTitle(), title);
    EXPECT_FALSE(service->bannerTitle().empty());
}
} // namespace
#endif
