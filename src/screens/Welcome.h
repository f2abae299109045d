#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "services/Data.h"

#include <string_view>

/// The entry scene's component, the first of every start: fixes the frame rate, loads the remote
/// configuration, notices a new install or an app update, and sends a player who has not finished the
/// tutorial into the tutorial battle and everyone else through the splash screen to the menus. While
/// another program holds the progress file, it waits a moment for it, showing `loading`, before
/// deciding on a temporary profile.
class Welcome final : public Component {
public:
    /// Real seconds the entry waits for a progress file another program holds.
    static constexpr double PROGRESS_WAIT = 3;

    /// Shown while the entry waits for the progress file.
    Ref<GameObject> loading;

    /// The entry scene, the default start scene.
    static constexpr std::string_view SCENE_NAME = "Welcome";
    /// Where a returning player's start goes: the splash screen, which leads to the home screen.
    static constexpr std::string_view SCENE_SPLASH = "Splash";
    /// Text: the app version that last ran; empty when absent (a first run).
    static constexpr std::string_view CLIENT_VERSION = Data::CLIENT_VERSION;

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

private:
    Routine waitForProgress();
};
