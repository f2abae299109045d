#pragma once

#include "engine/core/Component.h"

#include <string_view>

/// The entry scene's component, the first of every start: fixes the frame rate, notices a new
/// install or an app update, and sends a player who has not finished the tutorial into the
/// tutorial battle and everyone else through the splash screen to the menus.
class Welcome final : public Component {
public:
    /// The entry scene, the default start scene.
    static constexpr std::string_view SCENE_NAME = "Welcome";
    /// Where a returning player's start goes: the splash screen, which leads to the home screen.
    static constexpr std::string_view SCENE_SPLASH = "Splash";
    /// Text: the app version that last ran; empty when absent (a first run).
    static constexpr std::string_view CLIENT_VERSION = "client_version";

    /// Stores the app version on a first run; on an update also deletes the remote configuration
    /// cache (this run keeps the configuration it loaded already).
    void checkClientUpdate();
    /// Stores the current app version.
    void saveClientVersion();
    /// Leaves the entry scene: the tutorial battle, or the splash screen.
    void complete();

protected:
    void awake() override;
    void start() override;
};
