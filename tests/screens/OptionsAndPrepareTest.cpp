/*
 * Opens the options screen and the one-player prepare screen, taps their buttons by object name,
 * and checks the widgets, the stored data, the sounds and the scene that follows. Both suite names
 * are aliases of MenuFixture, so they differ only in the name the test run reports. Tests usually
 * write to Data or Preferences first, then open the scene, press, and read the store back. Where a
 * tap asks for another scene, sceneAfterFrame() must run before the active scene is compared.
 */
#include "MenuFixture.h"
#include "screens/OptionsController.h"
#include "screens/PrepareOneController.h"
#include "services/CharacterManager.h"

namespace {

using OptionsTest = MenuFixture;
using PrepareOneTest = MenuFixture;

TEST_F(OptionsTest, OpensOnTheStoredSwitchesWithoutClickOrWrite)
{
    // Only the music setting is written, so the sound key is still absent and the last check can
    // show that opening the screen stores nothing.
    Data::saveMusicOn(false);
    open(Constants::Scene::SCENE_OPTIONS);
    auto* music = object("MUSIC")->getComponent<Toggle>();
    auto* sound = object("SOUND")->getComponent<Toggle>();
    EXPECT_FALSE(music->isOn());
    EXPECT_EQ(music->image->sprite(), music->off);
    EXPECT_TRUE(sound->isOn());
    EXPECT_EQ(sound->image->sprite(), sound->on);
    // Setting the toggles from the store must not run the tap path, which plays a click and saves
    // the value.
    EXPECT_TRUE(sounds().empty());
    EXPECT_FALSE(Preferences::current().hasKey(std::string(Data::SOUND_ON)));
}

TEST_F(OptionsTest, AnOffSwitchIsGreyAndAnOnOneKeepsItsColour)
{
    Data::saveMusicOn(false);
    open(Constants::Scene::SCENE_OPTIONS);
    auto* music = object("MUSIC")->getComponent<Toggle>();
    auto* sound = object("SOUND")->getComponent<Toggle>();
    // The sound switch, on by default, supplies the "on" colour because music starts off. If it
    // equalled offColor, the comparisons below could not tell the two states apart.
    const Color on = sound->image->color();
    EXPECT_NE(on, music->offColor);
    EXPECT_EQ(music->image->color(), music->offColor) << "stored off: grey from the first frame";
    press("MUSIC");
    EXPECT_EQ(music->image->sprite(), music->on);
    EXPECT_EQ(music->image->color(), on) << "on again: the colour of every on switch";
    press("SOUND");
    EXPECT_EQ(sound->image->sprite(), sound->off);
    EXPECT_EQ(sound->image->color(), sound->offColor);
    sound->setIsOn(true);
    EXPECT_EQ(sound->image->color(), on) << "set from code, the look follows too";
}

TEST_F(OptionsTest, MusicSwitchStoresAndAppliesEachTap)
{
    open(Constants::Scene::SCENE_OPTIONS);
    AudioSource* bg = SoundManager::instance().getBgAudio();
    // Music must be running before the first tap, or its silence afterwards would prove nothing
    // about the switch.
    SoundManager::instance().playBgMusic(false);
    press("MUSIC");
    EXPECT_FALSE(Data::getMusicOn());
    EXPECT_FALSE(bg->isPlaying());
    press("MUSIC");
    EXPECT_TRUE(Data::getMusicOn());
    EXPECT_TRUE(bg->isPlaying());
}

// The click is played under the setting that held before the tap: going from on to off it is
// heard, going from off to on it is not.
TEST_F(OptionsTest, TheClickComesBeforeTheNewSoundSetting)
{
    open(Constants::Scene::SCENE_OPTIONS);
    SoundManager::instance().stopCurrentSound();
    press("SOUND");
    EXPECT_FALSE(Data::getSoundOn());
    EXPECT_EQ(sounds(), std::vector<std::string>{"click"}) << "the tap that turns sound off is heard";
    // Removes the first tap's click, which could otherwise still be listed and spoil the check for
    // silence after the second tap.
    SoundManager::instance().stopCurrentSound();
    press("SOUND");
    EXPECT_TRUE(Data::getSoundOn());
    EXPECT_TRUE(sounds().empty()) << "the tap that turns sound on is not";
}

TEST_F(OptionsTest, ScreenShakeSwitchOpensOnWhatIsStoredAndStoresEachTap)
{
    const std::string key(Data::SCREEN_SHAKE);
    // Absent, and a value that is not an integer (a damaged or foreign store): both read on, and
    // opening the screen writes nothing over them.
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "unreadable value" : "absent");
        // The order of the passes matters: the absent case runs first, and since opening the
        // screen writes nothing, the key is still missing when this pass puts text in it.
        if (damaged) {
            Preferences::current().setString(key, "shaky");
        }
        open(Constants::Scene::SCENE_OPTIONS);
        auto* shake = object("SCREEN SHAKE")->getComponent<Toggle>();
        EXPECT_TRUE(shake->isOn());
        EXPECT_TRUE(Data::getScreenShakeOn());
        EXPECT_EQ(Preferences::current().hasKey(key), damaged);
        if (damaged) {
            EXPECT_EQ(Preferences::current().getString(key, ""), "shaky");
        }
    }
    // Pressed on the screen left open by the second pass, so the tap also has to replace the text
    // "shaky" with an integer.
    press("SCREEN SHAKE");
    EXPECT_FALSE(Data::getScreenShakeOn());
    // The default of -1 is neither stored form, so a key that is missing or still unreadable
    // cannot pass for 0 (off) or 1 (on).
    EXPECT_EQ(Preferences::current().getInt(key, -1), 0);
    open(Constants::Scene::SCENE_OPTIONS);
    EXPECT_FALSE(object("SCREEN SHAKE")->getComponent<Toggle>()->isOn()) << "the choice holds";
    press("SCREEN SHAKE");
    EXPECT_TRUE(Data::getScreenShakeOn());
    EXPECT_EQ(Preferences::current().getInt(key, -1), 1);
}

TEST_F(OptionsTest, ChoiceHoldsOnTheNextVisitAndBackGoesHome)
{
    open(Constants::Scene::SCENE_OPTIONS);
    press("SOUND");
    // The sound is switched off once, before the loop. Both rounds reopen the screen and must find
    // it off, and each leaves by a different way back.
    for (const bool key : {false, true}) {
        open(Constants::Scene::SCENE_OPTIONS);
        EXPECT_FALSE(object("SOUND")->getComponent<Toggle>()->isOn());
        if (key) {
            backKey();
        } else {
            press("back");
        }
        EXPECT_EQ(sceneAfterFrame(), Constants::Scene::SCENE_HOME);
    }
}

TEST_F(PrepareOneTest, ShowsTheCharacterInUseAndContinuesInTheStoredMode)
{
    Data::saveCharacterPlayer1(3);
    Data::unlockLevel(2);
    Data::setUserGuideFinish();
    for (const bool endless : {true, false}) {
        // Reset in each round so the last check shows whether "continue" chose a level: endless
        // leaves 0, level mode moves it to 2, the level unlocked above.
        Data::saveLevelCurrent(0);
        Data::setLastPlayEndless(endless);
        open(Constants::Scene::SCENE_PREPARE_ONE);
        auto* screen = engine.findObjectOfType<PrepareOneController>();
        EXPECT_EQ(screen->name->text(), CharacterManager::findCharacterById(3).name);
        ASSERT_TRUE(screen->man->sprite());
        press("continue");
        EXPECT_EQ(sceneAfterFrame(), endless ? std::string(Constants::Scene::SCENE_BATTLE_ONE_ENDLESS)
                                             : OneLevelMode::getSceneName());
        EXPECT_EQ(Data::getLevelCurrent(), endless ? 0 : 2);
    }
}

TEST_F(PrepareOneTest, ButtonsAndTheBackKeyLeadOn)
{
    struct Case {
        const char* button; ///< null: the back key
        std::string_view scene;
    };
    for (const Case& c :
         {Case{"selectLevel", Constants::Scene::SCENE_LEVEL_SELECT},
          Case{"changeCharacter", Constants::Scene::SCENE_CHARACTER_SELECT},
          Case{"back", Constants::Scene::SCENE_HOME}, Case{nullptr, Constants::Scene::SCENE_HOME}}) {
        open(Constants::Scene::SCENE_PREPARE_ONE);
        if (c.button) {
            press(c.button);
        } else {
            backKey();
        }
        EXPECT_EQ(sceneAfterFrame(), c.scene) << (c.button ? c.button : "back key");
    }
    // Read once after all four visits, so leaving for home in the last two must not have put
    // another scene in its place.
    EXPECT_EQ(Data::getCharacterSelectPath(), Constants::Scene::SCENE_PREPARE_ONE);
}

} // namespace
