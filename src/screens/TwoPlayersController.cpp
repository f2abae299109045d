/*
 * Leads through the choice, online and join panels, with showPanel switching between them. local
 * sets up a match on this machine and goes to character selection; create and submitCode meet in
 * enterOnline, which sets up the online match and loads its scene. While the join panel is open,
 * update turns typed text into edits of code_, and showCode redraws the code after each change.
 */
#include "screens/TwoPlayersController.h"

#include "battle/ConstantsScene.h"
#include "battle/OnlineVersusSetup.h"
#include "battle/RoomCode.h"
#include "battle/VersusManager.h"
#include "battle/VersusSetup.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/ui/Text.h"
#include "fight/SoundManager.h"
#include "services/Data.h"

#include <cctype>

void TwoPlayersController::start()
{
    const std::string server = Data::getVersusServer();
    if (Text* t = serverText.get()) {
        t->setText(server.empty() ? NO_SERVER_TEXT : "Server: " + server);
    }
    // An online match needs a server address, so without one both ways into a room are hidden.
    for (const Ref<GameObject>& button : {createButton, joinButton}) {
        if (GameObject* b = button.get()) {
            b->setActive(!server.empty());
        }
    }
    showPanel(choicePanel.get());
}

// Activates the panel given and deactivates the other two; a null argument hides all three.
void TwoPlayersController::showPanel(GameObject* panel)
{
    for (const Ref<GameObject>& p : {choicePanel, onlinePanel, joinPanel}) {
        if (GameObject* o = p.get()) {
            o->setActive(o == panel);
        }
    }
}

void TwoPlayersController::local()
{
    SoundManager::instance().playClick();
    // The online setup ends before the local one begins, and enterOnline does the reverse, so the
    // two are not in force together.
    OnlineVersusSetup::end(engine());
    VersusSetup::begin(engine());
    engine().scenes().loadScene(Constants::Scene::SCENE_CHARACTER_SELECT);
}

void TwoPlayersController::online()
{
    SoundManager::instance().playClick();
    showPanel(onlinePanel.get());
}

void TwoPlayersController::create()
{
    enterOnline("");
}

void TwoPlayersController::join()
{
    SoundManager::instance().playClick();
    // Each opening starts with an empty code, redrawn before the panel appears.
    code_.clear();
    showCode();
    if (Text* t = joinStatus.get()) {
        t->setText("Type or paste your friend's room code");
    }
    showPanel(joinPanel.get());
}

void TwoPlayersController::type(char letter)
{
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold for bytes outside ASCII.
    const auto upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    // A letter outside the alphabet, or one beyond the full length, is dropped without a message.
    if (code_.size() < RoomCode::LENGTH && RoomCode::ALPHABET.find(upper) != std::string_view::npos) {
        code_ += upper;
        showCode();
    }
}

void TwoPlayersController::erase()
{
    // pop_back on an empty string is undefined, so a backspace with nothing typed is ignored.
    if (!code_.empty()) {
        code_.pop_back();
        showCode();
    }
}

void TwoPlayersController::showCode()
{
    if (Text* t = codeText.get()) {
        std::string shown;
        for (std::size_t i = 0; i < RoomCode::LENGTH; ++i) {
            // Open places show as underscores: after A and B the text begins "A B _". The space
            // goes before each place but the first, so none trails.
            shown += (i > 0 ? " " : "") + std::string(1, i < code_.size() ? code_[i] : '_');
        }
        t->setText(shown);
    }
}

void TwoPlayersController::submitCode()
{
    // A code that does not normalise keeps the player on the panel, with the expected length as a
    // hint.
    if (const auto room = RoomCode::normalise(code_)) {
        enterOnline(*room);
    } else if (Text* t = joinStatus.get()) {
        t->setText("A room code is " + std::to_string(RoomCode::LENGTH) + " letters and digits");
    }
}

void TwoPlayersController::enterOnline(const std::string& room)
{
    const std::string server = Data::getVersusServer();
    // Without a server nothing happens, not even the click, and any setup in force stays.
    if (server.empty()) {
        return;
    }
    SoundManager::instance().playClick();
    VersusSetup::end(engine());
    OnlineVersusSetup::begin(engine(), server, room, Data::getCharacterPlayer1());
    engine().scenes().loadScene(VersusManager::SCENE_NAME);
}

// Goes one step back: from join to online, from online to choice, and from choice to the home
// screen.
void TwoPlayersController::back()
{
    SoundManager::instance().playClick();
    if (joinPanel && joinPanel->activeSelf()) {
        showPanel(onlinePanel.get());
    } else if (onlinePanel && onlinePanel->activeSelf()) {
        showPanel(choicePanel.get());
    } else {
        engine().scenes().loadScene(Constants::Scene::SCENE_HOME);
    }
}

void TwoPlayersController::update()
{
    if (!joinPanel || !joinPanel->activeSelf()) {
        return;
    }
    const std::string& typed = Input::typedText();
    if (typed.empty()) {
        return;
    }
    // A pasted code may come with spaces or dashes, a longer paste starts the code afresh.
    std::string text = typed;
    // The whole text is tried as a code first, so a complete paste replaces what was typed instead
    // of being cut off at the length limit.
    if (const auto pasted = RoomCode::normalise(text)) {
        code_ = *pasted;
        showCode();
        return;
    }
    // Anything else is replayed character by character: A, B, backspace, C on an empty code leaves
    // "AC", given that the alphabet has these letters.
    for (const char c : text) {
        if (c == '\b') {
            erase();
        } else {
            type(c);
        }
    }
}
