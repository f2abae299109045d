/*
 * Walks through the two-player screen, reached from the home screen, and its choice, online and
 * join panels. The local path leads to the character screen with a VersusSetup in the engine; the
 * online path leads to the versus scene with an OnlineVersusSetup carrying server, room and
 * character. Tests check this handover by looking the setup up after the scene change. The server
 * is stored before the screen opens, because the online panel shows its buttons according to it.
 */
#include "screens/TwoPlayersController.h"
#include "MenuFixture.h"

#include "battle/OnlineVersusSetup.h"
#include "battle/VersusManager.h"
#include "battle/VersusSetup.h"
#include "engine/platform/Input.h"
#include "engine/ui/Text.h"
#include "screens/StartController.h"
#include "services/Data.h"

#include <string>

namespace {

/// The two-player screen, from the home screen's 2 PLAYERS, with a stand-in versus scene.
class TwoPlayersControllerTest : public MenuFixture {
protected:
    // The host lies in a range reserved for documentation, so it names no real server.
    static constexpr const char* SERVER = "ws://192.0.2.7:8910";

    TwoPlayersControllerTest()
    {
        // An empty scene is enough: the change of scene takes effect and the setup can be
        // inspected without a match starting.
        engine.scenes().registerScene(VersusManager::SCENE_NAME, [](Engine&) {});
        // With today's date stored, the reward panel stays closed and cannot take the tap meant
        // for "versus".
        Preferences::current().setString(std::string(StartController::DAILY_REWARD_DATE),
                                         "2024-3-5"); // today
    }
    void openFromHome()
    {
        open(Constants::Scene::SCENE_HOME);
        press("versus");
        ASSERT_EQ(sceneAfterFrame(), TwoPlayersController::SCENE_NAME);
        // sceneAfterFrame() ends with the new scene active; one more frame lets its components
        // start before a test presses anything.
        engine.frame(FRAME);
    }
    [[nodiscard]] TwoPlayersController& screen() const
    {
        auto* c = engine.findObjectOfType<TwoPlayersController>();
        EXPECT_NE(c, nullptr);
        return *c;
    }
    /// Types `text` on the keyboard (or pastes it) for the next frame.
    void typed(const std::string& text)
    {
        Input::feedText(text);
        engine.frame(FRAME);
    }
};

TEST_F(TwoPlayersControllerTest, LocalIsTheTwoPlayersOnTheCharacterScreen)
{
    openFromHome();
    EXPECT_TRUE(visible("choicePanel"));
    press("local");
    EXPECT_EQ(sceneAfterFrame(), Constants::Scene::SCENE_CHARACTER_SELECT);
    // Just one of the two setups may exist, or a local game could be mistaken for an online one.
    EXPECT_NE(VersusSetup::find(engine), nullptr);
    EXPECT_EQ(OnlineVersusSetup::find(engine), nullptr);
}

TEST_F(TwoPlayersControllerTest, WithNoServerOnlineSaysHowToSetOne)
{
    openFromHome();
    press("online");
    EXPECT_TRUE(visible("onlinePanel"));
    EXPECT_EQ(screen().serverText->text(), TwoPlayersController::NO_SERVER_TEXT);
    EXPECT_FALSE(visible("create"));
    EXPECT_FALSE(visible("join"));
    // Back moves one level at a time: the first press returns to the choice panel, the second
    // leaves the screen.
    press("back");
    EXPECT_TRUE(visible("choicePanel"));
    press("back");
    EXPECT_EQ(sceneAfterFrame(), Constants::Scene::SCENE_HOME);
}

TEST_F(TwoPlayersControllerTest, CreateOpensTheMatchInANewRoomOnTheServerShown)
{
    Data::saveVersusServer(SERVER);
    Data::saveCharacterPlayer1(3);
    openFromHome();
    press("online");
    EXPECT_EQ(screen().serverText->text(), "Server: ws://192.0.2.7:8910");
    press("create");
    EXPECT_EQ(sceneAfterFrame(), VersusManager::SCENE_NAME);
    const OnlineVersusSetup* setup = OnlineVersusSetup::find(engine);
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->server, SERVER);
    EXPECT_EQ(setup->room, "");
    EXPECT_EQ(setup->character, 3);
}

TEST_F(TwoPlayersControllerTest, JoinTakesACodeTypedPastedOrTappedAndOnlyAWholeOne)
{
    Data::saveVersusServer(SERVER);
    openFromHome();
    press("online");
    press("join");
    EXPECT_TRUE(visible("joinPanel"));
    EXPECT_EQ(screen().codeText->text(), "_ _ _ _ _ _");
    // A key on the screen and typed text fill the same code: Q from the tap, then R, S and T in
    // upper case, with 0 dropped, give "QRST".
    press("keyQ");
    typed("rs0t"); // lower case is fine; 0 is not in the alphabet
    EXPECT_EQ(screen().code(), "QRST");
    // Backspace and the "erase" button each remove the last letter: "QRST" becomes "QRS", then
    // "QR".
    typed("\b");
    EXPECT_EQ(screen().code(), "QRS");
    press("erase");
    EXPECT_EQ(screen().code(), "QR");
    press("joinRoom");
    EXPECT_EQ(sceneAfterFrame(), TwoPlayersController::SCENE_NAME) << "a code too short joins nothing";
    EXPECT_NE(screen().joinStatus->text().find("6 letters"), std::string::npos);
    // Spaces and the hyphen are dropped and the letters raised, which leaves six. A whole code
    // replaces the "QR" already entered; appending would have given "QRMNPQ".
    typed(" mnp-q23 "); // a pasted code, as a chat may carry it
    EXPECT_EQ(screen().code(), "MNPQ23");
    EXPECT_EQ(screen().codeText->text(), "M N P Q 2 3");
    typed("A");
    EXPECT_EQ(screen().code(), "MNPQ23") << "six at most";
    press("joinRoom");
    EXPECT_EQ(sceneAfterFrame(), VersusManager::SCENE_NAME);
    const OnlineVersusSetup* setup = OnlineVersusSetup::find(engine);
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->room, "MNPQ23");
}

// The back key follows the same steps as the button, from join to online to choice to home. Only
// the last step changes the scene, so the earlier ones are checked by the visible panel.
TEST_F(TwoPlayersControllerTest, BackStepsBackThroughThePanels)
{
    Data::saveVersusServer(SERVER);
    openFromHome();
    press("online");
    press("join");
    backKey();
    EXPECT_TRUE(visible("onlinePanel"));
    backKey();
    EXPECT_TRUE(visible("choicePanel"));
    backKey();
    EXPECT_EQ(sceneAfterFrame(), Constants::Scene::SCENE_HOME);
}

} // namespace
