/*
 * Checks the character selection screen through button presses, the back key and published events,
 * comparing the widgets with what Data holds afterwards. Tests prepare coins, unlocks and the
 * stored choice in Data, open the scene and reach the component through screen(). Where a press
 * leaves the scene, sceneAfterFrame() runs the change and names the result. The last two tests
 * reach the same scene from home through the two-player screen, where the picks go to VersusSetup
 * and the solo player's stored character stays untouched.
 */
#include "screens/CharacterSelectManager.h"
#include "MenuFixture.h"
#include "battle/VersusManager.h"
#include "battle/VersusSetup.h"
#include "engine/platform/DesktopAdService.h"
#include "screens/StartController.h"
#include "screens/TwoPlayersController.h"
#include "services/CharacterManager.h"

namespace {

class CharacterSelectManagerTest : public MenuFixture {
protected:
    // Looked up afresh on each call, so a test may reopen the scene between calls without holding
    // on to an earlier component. It needs the character scene to be open.
    CharacterSelectManager& screen() const
    {
        auto* c = engine.findObjectOfType<CharacterSelectManager>();
        EXPECT_NE(c, nullptr);
        return *c;
    }
    // Gives -1 when no object has that name, which none of the expected fractions can match, so a
    // missing bar cannot pass for an empty one.
    [[nodiscard]] float fill(std::string_view bar) const
    {
        const GameObject* o = object(bar);
        return o ? o->getComponent<Image>()->fillAmount() : -1;
    }
};

TEST_F(CharacterSelectManagerTest, AFreshPlayerSeesTheStarterOwnedWithFiftyCoinsAndItsRatings)
{
    open(Constants::Scene::SCENE_CHARACTER_SELECT);
    EXPECT_EQ(screen().currentCharacterIndex, 0);
    EXPECT_TRUE(visible("select"));
    EXPECT_FALSE(visible("unlock"));
    EXPECT_FALSE(visible("suspend"));
    EXPECT_EQ(screen().coins->text(), "50");
    EXPECT_EQ(screen().manName->text(), CharacterManager::findCharacterById(0).name);
    // Each bar shows its rating out of 9, so an attack of 4.73 fills about 0.526 of the bar. The
    // tolerance absorbs float rounding.
    EXPECT_NEAR(fill("ATTACK"), 4.73f / 9, 1e-5);
    EXPECT_NEAR(fill("DEFENCE"), 8.48f / 9, 1e-5);
    EXPECT_NEAR(fill("OVERALL"), 6.45f / 9, 1e-5);
}

TEST_F(CharacterSelectManagerTest, BrowsingWrapsBothWays)
{
    open(Constants::Scene::SCENE_CHARACTER_SELECT);
    const int last = static_cast<int>(screen().characters.size()) - 1;
    // From index 0 one step left has to land on the last entry, and one step right from there has
    // to return to 0. Looking the name up by `last` relies on the last character's id matching its
    // position in the list.
    press("left");
    EXPECT_EQ(screen().currentCharacterIndex, last);
    EXPECT_EQ(screen().manName->text(), CharacterManager::findCharacterById(last).name);
    EXPECT_EQ(sounds().back(), "click");
    press("right");
    EXPECT_EQ(screen().currentCharacterIndex, 0);
    press("right");
    EXPECT_EQ(screen().currentCharacterIndex, 1);
    EXPECT_TRUE(visible("unlock"));
    EXPECT_FALSE(visible("select"));
    EXPECT_EQ(text("unlock"), std::string(CharacterSelectManager::PRICE_PREFIX) +
                                  std::to_string(CharacterManager::findCharacterById(1).cost) +
                                  std::string(CharacterSelectManager::PRICE_SUFFIX));
}

TEST_F(CharacterSelectManagerTest, BuyingNeedsEnoughCoinsAndLasts)
{
    // The sums below depend on this price: a fresh player's 50 plus 100 is 150, too little, while
    // 250 pays for it and leaves 50.
    ASSERT_EQ(CharacterManager::findCharacterById(1).cost, 200);
    Data::updateCoins(100); // 150
    open(Constants::Scene::SCENE_CHARACTER_SELECT);
    press("right");
    press("unlock");
    // A refused purchase still clicks, but it takes no coins, stores no unlock and leaves the
    // price button showing.
    EXPECT_EQ(sounds().back(), "click");
    EXPECT_EQ(Data::getCoins(), 150);
    EXPECT_EQ(Data::getUnlockedCharacters(), std::vector<int>{0});
    EXPECT_TRUE(visible("unlock"));

    // The coins arrive while the screen is open, so the second press has to judge the balance as
    // it is now and not as it was on opening.
    Data::updateCoins(100); // 250
    press("unlock");
    EXPECT_EQ(Data::getCoins(), 50);
    EXPECT_EQ(screen().coins->text(), "50");
    EXPECT_TRUE(visible("select"));
    EXPECT_FALSE(visible("unlock"));
    EXPECT_EQ(Data::getCharacterPlayer1(), 0) << "buying does not choose";

    open(Constants::Scene::SCENE_CHARACTER_SELECT);
    press("right");
    EXPECT_TRUE(visible("select")) << "still owned on the next visit";
}

TEST_F(CharacterSelectManagerTest, TheCoinButtonPaysFromTheTenthPressOn)
{
    open(Constants::Scene::SCENE_CHARACTER_SELECT);
    // Nine presses leave the starting 50 alone; the tenth and eleventh add 1000 each, giving 1050
    // and then 2050.
    for (int i = 0; i < 9; ++i) {
        press("addCoin");
    }
    EXPECT_EQ(Data::getCoins(), 50);
    press("addCoin");
    EXPECT_EQ(Data::getCoins(), 1050);
    press("addCoin");
    EXPECT_EQ(Data::getCoins(), 2050);
    EXPECT_EQ(screen().coins->text(), "2050");

    open(Constants::Scene::SCENE_CHARACTER_SELECT);
    press("addCoin");
    EXPECT_EQ(Data::getCoins(), 2050) << "the count starts again on each visit";
}

TEST_F(CharacterSelectManagerTest, SelectStartsTheStoredModesBattle)
{
    // The highest unlocked level must differ from the current level saved in the loop, 0;
    // otherwise the last check could not tell resuming at level 3 from leaving the stored level
    // alone.
    Data::unlockLevel(3);
    Data::setUserGuideFinish();
    Data::unlockCharacter(2);
    struct Case {
        bool endless;
        std::string scene;
    };
    for (const Case& c : {Case{false, OneLevelMode::getSceneName()},
                          Case{true, std::string(Constants::Scene::SCENE_BATTLE_ONE_ENDLESS)}}) {
        // Stored again on each pass, because the level mode pass leaves level 3 and character 2
        // behind. Without this the endless pass would find the wrong level, and its character
        // check would prove nothing.
        Data::saveLevelCurrent(0);
        Data::saveCharacterPlayer1(0);
        Data::setLastPlayEndless(c.endless);
        open(Constants::Scene::SCENE_CHARACTER_SELECT);
        // The screen opens on the stored character 0, so two steps reach character 2, which was
        // unlocked above and can be selected.
        press("right");
        press("right");
        press("select");
        EXPECT_EQ(sceneAfterFrame(), c.scene);
        EXPECT_EQ(Data::getCharacterPlayer1(), 2);
        EXPECT_EQ(Data::getLevelCurrent(), c.endless ? 0 : 3) << "level mode resumes at the highest unlocked";
    }
}

TEST_F(CharacterSelectManagerTest, BackAndTheBackKeyGoHome)
{
    for (const bool key : {false, true}) {
        // Opened again for each route, since the route before has already left for home.
        open(Constants::Scene::SCENE_CHARACTER_SELECT);
        if (key) {
            backKey();
        } else {
            press("back");
        }
        EXPECT_EQ(sceneAfterFrame(), Constants::Scene::SCENE_HOME) << (key ? "key" : "button");
    }
}

TEST_F(CharacterSelectManagerTest, TheBackKeyClosesAnAdOverTheScreenFirst)
{
    // The ad service lives on a kept object made before any scene, as in the game.
    GameObject* kept = engine.createObject("ads");
    // This has to precede open(): `ads` is used after the scene change, so its object must outlive
    // that change.
    engine.keepAcrossScenes(kept);
    auto* ads = kept->addComponent<DesktopAdService>();
    ads->init("key");
    open(Constants::Scene::SCENE_CHARACTER_SELECT);
    ads->showRewardedVideo();
    engine.frame(FRAME);
    ASSERT_TRUE(ads->rewardedVideoVisible());
    // The ad overlay uses up the first press, so the scene stays; the second press is the one that
    // reaches the screen and goes home.
    backKey();
    EXPECT_FALSE(ads->rewardedVideoVisible());
    EXPECT_EQ(sceneAfterFrame(), Constants::Scene::SCENE_CHARACTER_SELECT) << "one press, one thing";
    backKey();
    EXPECT_EQ(sceneAfterFrame(), Constants::Scene::SCENE_HOME);
}

TEST_F(CharacterSelectManagerTest, UnlockAllShowsSelect)
{
    open(Constants::Scene::SCENE_CHARACTER_SELECT);
    press("right");
    ASSERT_TRUE(visible("unlock"));
    // The test stores no unlock itself, so the select button has to appear from the event alone.
    EventService::Instance().GetEvent<MessageImp::UNLOCK_ALL_CHARACTER>().Publish();
    EXPECT_TRUE(visible("select"));
    EXPECT_FALSE(visible("unlock"));
}

TEST_F(CharacterSelectManagerTest, TheCardMarksTheFighterInUseTheOwnedOnesAndThePriceOfTheRest)
{
    using Mark = CharacterSelectManager::Mark;
    // Character 2 is in use, 0 is the starter and 1 stays unowned, which gives one example of each
    // mark. The added coins pay for the purchase further down.
    Data::unlockCharacter(2);
    Data::saveCharacterPlayer1(2);
    Data::updateCoins(1000);
    open(Constants::Scene::SCENE_CHARACTER_SELECT);
    // The scene stays open until the test ends, so this one pointer sees each later change to the
    // label.
    const Text* mark = screen().mark.get();
    ASSERT_NE(mark, nullptr);
    const int price = CharacterManager::findCharacterById(1).cost;
    struct Case {
        int id;
        Mark mark;
        std::string text;
        Color color;
    };
    // The character for sale has to come last: the purchase and the steps to the right after the
    // loop start from character 1 on show.
    for (const Case& c :
         {Case{2, Mark::InUse, "IN USE", CharacterSelectManager::IN_USE_COLOR},
          Case{0, Mark::Owned, "OWNED", CharacterSelectManager::OWNED_COLOR},
          Case{1, Mark::ForSale, std::to_string(price) + " COINS", CharacterSelectManager::PRICE_COLOR}}) {
        SCOPED_TRACE(c.id);
        const Character& character = CharacterManager::findCharacterById(c.id);
        screen().updateManInfo(character);
        EXPECT_EQ(screen().markOf(character), c.mark);
        EXPECT_EQ(mark->text(), c.text);
        EXPECT_EQ(mark->color(), c.color);
    }
    // Bought on the spot: owned at once, and still not the one in use.
    press("unlock");
    EXPECT_EQ(mark->text(), "OWNED");
    EXPECT_EQ(Data::getCharacterPlayer1(), 2);
    press("right");
    EXPECT_EQ(mark->text(), "IN USE") << "character 2 comes next in the catalogue";
    press("right");
    EXPECT_EQ(mark->text(), std::to_string(CharacterManager::findCharacterById(3).cost) + " COINS");
    // Whoever unlocks every character stores them, then tells the screen.
    for (const Character* c : CharacterManager::getAllCharacter()) {
        Data::unlockCharacter(c->id);
    }
    // Character 3 was showing its price a moment ago, so the label has to be worked out again when
    // the event arrives, without any browsing.
    EventService::Instance().GetEvent<MessageImp::UNLOCK_ALL_CHARACTER>().Publish();
    EXPECT_EQ(mark->text(), "OWNED") << "the one on show is marked at once";
}

// The home screen's versus button: player 1 and then player 2 choose among the characters owned;
// the solo player's character and coins stay as they were.
TEST_F(CharacterSelectManagerTest, TwoPlayersChooseInTurnAmongTheOwnedCharacters)
{
    // Registered with an empty builder, so the test can observe the change to the versus scene
    // without building a match.
    engine.scenes().registerScene(VersusManager::SCENE_NAME, [](Engine&) {});
    Data::unlockCharacter(4);
    Data::updateCoins(500);
    const int coins = Data::getCoins();
    // With today's date already stored for the daily reward, home opens without the reward panel
    // over the versus button.
    Preferences::current().setString(std::string(StartController::DAILY_REWARD_DATE), "2024-3-5"); // today
    open(Constants::Scene::SCENE_HOME);
    press("versus");
    ASSERT_EQ(sceneAfterFrame(), TwoPlayersController::SCENE_NAME);
    press("local");
    ASSERT_EQ(sceneAfterFrame(), Constants::Scene::SCENE_CHARACTER_SELECT);
    engine.frame(FRAME);

    // The list holds just characters 0 and 4 here, so a position in it is no longer an id: one
    // step right from the starter shows character 4.
    ASSERT_EQ(screen().characters.size(), 2U) << "the starter and the one bought";
    EXPECT_EQ(screen().heading->text(), "PLAYER 1");
    EXPECT_EQ(screen().mark->text(), "OWNED") << "the solo player's choice is not the match's";
    EXPECT_TRUE(visible("left"));
    EXPECT_FALSE(visible("addCoin")) << "a versus match spends no coins";
    EXPECT_FALSE(screen().versusNote->text().empty());
    press("right");
    EXPECT_EQ(screen().manName->text(), CharacterManager::findCharacterById(4).name);
    EXPECT_TRUE(visible("select"));
    press("select");
    EXPECT_EQ(sceneAfterFrame(), Constants::Scene::SCENE_CHARACTER_SELECT) << "player 2's turn, same screen";
    EXPECT_EQ(screen().heading->text(), "PLAYER 2");
    EXPECT_NE(screen().versusNote->text().find(CharacterManager::findCharacterById(4).name),
              std::string::npos);
    EXPECT_EQ(screen().mark->text(), "PLAYER 1") << "player 1's pick, on player 2's turn";

    // Back gives the choice back to player 1.
    press("back");
    EXPECT_EQ(screen().heading->text(), "PLAYER 1");
    // Going back leaves character 4 on show, so selecting at once picks it again. Player 2 also
    // starts from 4, which is why a single step right reaches the starter.
    press("select");
    press("right"); // wraps round to the starter
    press("select");
    EXPECT_EQ(sceneAfterFrame(), VersusManager::SCENE_NAME);
    const VersusSetup* setup = VersusSetup::find(engine);
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->choice[0], 4);
    EXPECT_EQ(setup->choice[1], 0);
    EXPECT_EQ(Data::getCharacterPlayer1(), 0);
    EXPECT_EQ(Data::getCoins(), coins);
}

TEST_F(CharacterSelectManagerTest, BackOnPlayerOnesTurnGoesHomeAndTheScreenIsTheSoloOneAgain)
{
    Preferences::current().setString(std::string(StartController::DAILY_REWARD_DATE), "2024-3-5"); // today
    open(Constants::Scene::SCENE_HOME);
    press("versus");
    ASSERT_EQ(sceneAfterFrame(), TwoPlayersController::SCENE_NAME);
    press("local");
    ASSERT_EQ(sceneAfterFrame(), Constants::Scene::SCENE_CHARACTER_SELECT);
    engine.frame(FRAME);
    // The arrows go because a list of one has nowhere to step. The coin button is hidden in a
    // versus match however many characters are owned, as the test above shows with two.
    for (const char* hidden : {"left", "right", "addCoin"}) {
        EXPECT_FALSE(visible(hidden)) << hidden << ": only the starter is owned";
    }
    press("back");
    EXPECT_EQ(sceneAfterFrame(), Constants::Scene::SCENE_HOME);
    // Once player 1 backs out no setup remains, so the next visit finds nothing of the match.
    EXPECT_EQ(VersusSetup::find(engine), nullptr);

    press("levelMode");
    ASSERT_EQ(sceneAfterFrame(), Constants::Scene::SCENE_CHARACTER_SELECT);
    engine.frame(FRAME);
    EXPECT_EQ(screen().heading->text(), "CHOOSE YOUR FIGHTER");
    EXPECT_EQ(screen().versusNote->text(), "");
    // Solo play lists the whole catalogue again, unowned characters included, since they can be
    // bought here.
    EXPECT_EQ(screen().characters.size(), CharacterManager::getAllCharacter().size());
    for (const char* shown : {"left", "right", "addCoin"}) {
        EXPECT_TRUE(visible(shown)) << shown;
    }
}

} // namespace
