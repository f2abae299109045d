#pragma once

#include "battle/Autopilot.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

class Engine;

/// A balance report for level design: plays levels many times under each pilot (the autopilot, a
/// novice who flails, an idle player) and writes the win rates and the median winning fight time
/// per level and pilot as a CSV table and a PNG chart.
class BalanceReport {
public:
    struct LevelResult {
        int level = 0; ///< counted from 1, as players see it
        Autopilot::Pilot pilot = Autopilot::Pilot::Autopilot;
        int runs = 0;
        int wins = 0;
        int threeStars = 0; ///< wins with all three stars
        int undecided = 0;  ///< runs without a result within the time limit
        /// The battle clock's count at the median win, seconds; nothing without a win.
        std::optional<double> medianWinTime;
    };

    /// Makes an engine ready for a level battle: component types and scenes registered.
    using EngineSetUp = std::function<void(Engine&)>;

    /// Game seconds after which an undecided battle is given up.
    static constexpr double TIME_LIMIT = 240;

    /// Plays levels `first`..`last` (counted from 1) `runs` times each with seeds 1..runs under each
    /// of `pilots`, in fresh engines on throwaway profiles in `workDir`. Results by level, then pilot.
    [[nodiscard]] static std::vector<LevelResult> play(int first, int last, int runs,
                                                       const std::vector<Autopilot::Pilot>& pilots,
                                                       const EngineSetUp& setUp,
                                                       const std::filesystem::path& workDir);
    /// Writes `results` as CSV, a line per level and pilot: level, pilot, runs, wins, win rate, wins
    /// with three stars, undecided, median winning time.
    static bool writeCsv(const std::vector<LevelResult>& results, const std::filesystem::path& file);
    /// Draws `results` as a chart (a win-rate bar per pilot, the autopilot's median winning time as
    /// dots) into a PNG.
    static bool writeChart(const std::vector<LevelResult>& results, const std::filesystem::path& file);
};
