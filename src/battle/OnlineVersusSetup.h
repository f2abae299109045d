#pragma once

#include "engine/core/Component.h"

#include <functional>
#include <memory>
#include <string>

class Engine;
class OnlineLink;

/// What an online versus match needs before its scene loads: the server, the room and the character
/// the player fights with. Lives on an object kept across scenes from the online screen (or the
/// command line) until the player goes home; the versus scene plays online while it is there.
class OnlineVersusSetup final : public Component {
public:
    /// Name of the object that carries it.
    static constexpr const char* OBJECT_NAME = "OnlineVersusSetup";

    std::string server; ///< ws:// or wss:// address of the versus server
    std::string room;   ///< a room code, or empty to create a room
    int character = 0;  ///< the character id the player fights with
    /// Opens a connection to a server address; by default a WebSocket (tests give their own).
    std::function<std::unique_ptr<OnlineLink>(const std::string& url)> connect;

    /// The setup on the stage, if any.
    [[nodiscard]] static OnlineVersusSetup* find(Engine& engine);
    /// A setup for a match on `server` in `room` ("" creates one), in place of any before.
    static OnlineVersusSetup& begin(Engine& engine, std::string server, std::string room, int character);
    /// Removes the setup: the versus scene is a local match again.
    static void end(Engine& engine);

protected:
    void awake() override;
};
