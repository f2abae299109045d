#pragma once

/// The composition root: reads the command line, sets up the services, registers the
/// components and scenes, and runs the first scene.
class Game {
public:
    /// The scene a plain start opens.
    static constexpr const char* DEFAULT_SCENE = "Sandbox";

    static int main(int argc, const char* const* argv);

private:
    static void registerComponents();
};
