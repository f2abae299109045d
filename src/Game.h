#pragma once

#include <string>

class Engine;

/// The composition root: reads the command line, sets up the services, registers the
/// components and scenes, and runs the first scene.
class Game {
public:
    /// The scene a plain start opens.
    static constexpr const char* DEFAULT_SCENE = "Sandbox";

    static int main(int argc, const char* const* argv);

    /// Makes every component type known to templates; once per process.
    static void registerComponents();
    /// Registers every scene on `engine`.
    static void registerScenes(Engine& engine);

private:
    /// The level balance report: plays levels first..last (from 1) `runs` times each.
    static int playBalance(int first, int last, int runs);
};
