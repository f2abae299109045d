#pragma once

#include <filesystem>
#include <functional>
#include <vector>

class Engine;

/// A balance report for level design: plays levels many times under the autopilot and writes
/// the win rate and the median fight time per level as a CSV table and a PNG chart.
class BalanceReport {
public:
    struct LevelResult {
        int level = 0; ///< counted from 1, as players see it
        int runs = 0;
        int wins = 0;
        int undecided = 0;          ///< runs without a result within the time limit
        double medianFightTime = 0; ///< the battle clock's count, seconds, over decided runs
    };

    /// Makes an engine ready for a level battle: component types and scenes registered.
    using EngineSetUp = std::function<void(Engine&)>;

    /// Game seconds after which an undecided battle is given up.
    static constexpr double TIME_LIMIT = 240;

    /// Plays levels `first`..`last` (counted from 1) `runs` times each with seeds 1..runs, in
    /// fresh engines on throwaway profiles in `workDir`.
    [[nodiscard]] static std::vector<LevelResult>
    play(int first, int last, int runs, const EngineSetUp& setUp, const std::filesystem::path& workDir);
    /// Writes `results` as CSV: level, runs, wins, win rate, undecided, median fight time.
    static bool writeCsv(const std::vector<LevelResult>& results, const std::filesystem::path& file);
    /// Draws `results` as a chart (win-rate bars, median-time dots) into a PNG.
    static bool writeChart(const std::vector<LevelResult>& results, const std::filesystem::path& file);
};
