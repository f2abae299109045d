#pragma once

#include <string>
#include <vector>

class Engine;

/// The composition root: reads the command line, sets up the services, registers the
/// components and scenes, and runs the first scene.
class Game {
public:
    /// The scene a plain start opens.
    static constexpr const char* DEFAULT_SCENE = "Welcome";

    static int main(int argc, const char* const* argv);

    /// Makes every component type known to templates; once per process.
    static void registerComponents();
    /// Registers every scene on `engine`; with `history`, each scene's name is added to it as the
    /// scene loads.
    static void registerScenes(Engine& engine, std::vector<std::string>* history = nullptr);

private:
    /// The level balance report: plays the levels of `range` ("FIRST-LAST") `runs` times each.
    static int playBalance(const std::string& range, int runs);
};
