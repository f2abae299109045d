#include "MenuFixture.h"
#include "engine/platform/DesktopAdService.h"
#include "monetization/HouseAds.h"
#include "screens/CharacterSelectManager.h"
#include "services/CharacterManager.h"
#include "services/Data.h"

#include <string>

// "Play now" on a house ad for a fighter: the character screen opens on that fighter, ready to buy.
class HouseAdRouteTest : public MenuFixture {};

TEST_F(HouseAdRouteTest, PlayNowOnAFighterOpensTheCharacterScreenOnThatFighter)
{
    open(Constants::Scene::SCENE_HOME);
    const DesktopAdService::HouseAd ad = HouseAds::pick(1);
    ASSERT_TRUE(ad.title.starts_with("Play as ")) << ad.title;
    ad.play();
    EXPECT_EQ(sceneAfterFrame(), Constants::Scene::SCENE_CHARACTER_SELECT);
    engine.frame(FRAME);

    const auto* screen = engine.findObjectOfType<CharacterSelectManager>();
    ASSERT_NE(screen, nullptr);
    const Character& shown = *screen->characters.at(static_cast<std::size_t>(screen->currentCharacterIndex));
    EXPECT_EQ("Play as " + shown.name, ad.title);
    EXPECT_TRUE(visible("unlock"));                   // not owned: the price, not "select"
    EXPECT_NE(shown.id, Data::getCharacterPlayer1()); // the chosen fighter stays as it was

    // Next time the screen opens on the chosen fighter again.
    open(Constants::Scene::SCENE_CHARACTER_SELECT);
    const auto* again = engine.findObjectOfType<CharacterSelectManager>();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->characters.at(static_cast<std::size_t>(again->currentCharacterIndex))->id,
              Data::getCharacterPlayer1());
}
