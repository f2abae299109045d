#pragma once

class Engine;

/// The splash scene: the splash picture over the whole screen, `SplQuillo` to move on, and the
/// review prompt, which counts the game's starts.
class SplashScene {
public:
    static constexpr const char* SCENE_NAME = "Splash";
    /// The picture, drawn by tools/make_splash.py.
    static constexpr const char* PICTURE = "Pictures/splash";

    static void build(Engine& engine);
};
