#pragma once

#include "engine/core/Math.h"

#include <functional>
#include <string>

class BackKey;
class BattleSession;
class Engine;
class GameObject;

/// What every battle scene is built on: the arena, the main camera and the event system, and the
/// binding of the HUD's buttons.
class BattleStage {
public:
    /// What the battle camera clears to: the arena's colour beyond its walls (tools/make_arena.py), so
    /// the arena draws no picture there.
    static constexpr Color ARENA_OUTSIDE{14 / 255.0f, 16 / 255.0f, 22 / 255.0f, 1};

    /// The arena, a main camera showing `cameraSize` world units above and below its centre (with
    /// the battle camera's resizing), and the event system.
    static void build(Engine& engine, float cameraSize);
    /// Calls `fn` on a tap of the button at `path` in `hud`; a missing button is logged with `hudTemplate`.
    static void onTap(GameObject& hud, const std::string& hudTemplate, const char* path,
                      std::function<void()> fn);
    /// Lets a gamepad's Start press the pause button at `path` in `hud` (bound with `onTap`).
    static void pauseOnStart(GameObject& hud, const std::string& hudTemplate, const char* path);
    /// Binds what every battle HUD has to `session`: "pauseButton" (and a gamepad's Start), and the
    /// pause screen's "pausePanel/window/buttons/continue" and ".../home".
    static void bindSession(GameObject& hud, const std::string& hudTemplate, BattleSession& session);
    /// Binds the battle's back key to `session`.
    static void bindBackKey(BackKey& key, BattleSession& session);
};
