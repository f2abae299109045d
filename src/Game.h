#pragma once

#include <string>

class Engine;

/// The composition root: reads the command line, sets up the services, registers the
/// components and scenes, and runs the first scene.
class Game {
public:
    /// The scene a plain start opens.
    static constexpr const char* DEFAULT_SCENE = "Sandbox";
    /// Where the endless balance line writes its CSV, in the current directory.
    static constexpr const char* ENDLESS_BALANCE_CSV = "endless_balance.csv";

    static int main(int argc, const char* const* argv);

    /// Makes every component type known to templates; once per process.
    static void registerComponents();
    /// Registers every scene on `engine`.
    static void registerScenes(Engine& engine);

private:
    /// The level balance report: plays the levels of `range` ("FIRST-LAST") `runs` times each.
    static int playBalance(const std::string& range, int runs);
    /// The endless balance line: plays `runs` endless runs.
    static int playEndlessBalance(int runs);
};
