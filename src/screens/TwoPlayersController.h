#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>

class GameObject;
class Text;

/// The two-player screen, from the home screen's 2 PLAYERS: a local match (both players on this
/// machine, choosing on the character screen in turn) or an online one against a friend anywhere.
/// Online shows the versus server in use (a setting: `--versus-server URL`), or how to set one, and
/// offers to create a room (the versus scene then shows its code while the friend is awaited) or to
/// join one by its code, typed on the keyboard, pasted, or tapped on the screen's own letters.
class TwoPlayersController final : public Component {
public:
    static constexpr const char* SCENE_NAME = "TwoPlayers";
    /// What the online panel says with no server set.
    static constexpr const char* NO_SERVER_TEXT =
        "No versus server is set. Start the game once with\n--versus-server ws://HOST:PORT to play online.";

    // Set by the scene.
    Ref<GameObject> choicePanel; ///< LOCAL or ONLINE
    Ref<GameObject> onlinePanel; ///< CREATE ROOM or JOIN ROOM, and the server
    Ref<GameObject> joinPanel;   ///< the code being typed, the letters
    Ref<GameObject> createButton;
    Ref<GameObject> joinButton;
    Ref<Text> serverText;
    Ref<Text> codeText;
    Ref<Text> joinStatus;

    // Bound to buttons.
    void local();
    void online();
    void create();
    void join();
    /// Adds `letter` to the code (a letter outside the code's alphabet is ignored).
    void type(char letter);
    void erase();
    /// Joins the room of the code typed, if it is one.
    void submitCode();
    /// Back: to the panel before, or home.
    void back();

    /// The code typed so far.
    [[nodiscard]] const std::string& code() const { return code_; }

protected:
    void start() override;
    /// Typed and pasted text goes into the code while the join panel shows.
    void update() override;

private:
    void showPanel(GameObject* panel);
    void showCode();
    void enterOnline(const std::string& room);

    std::string code_;
};
