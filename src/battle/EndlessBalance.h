#pragma once

#include "battle/Autopilot.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class Engine;

/// A balance line for endless-mode design: plays piloted runs and sums them up, per pilot, as the
/// median and quartiles of the kills per run and of the run length.
class EndlessBalance {
public:
    /// One piloted run.
    struct Run {
        int seed = 0;
        bool over = false;    ///< the result buttons came up within the time limit
        int kills = 0;        ///< enemies fallen
        int revivals = 0;     ///< revivals used
        double runLength = 0; ///< the run's clock at its end, game seconds of fighting
        Autopilot::Pilot pilot = Autopilot::Pilot::Autopilot;
    };
    /// First quartile, median and third quartile of a figure.
    struct Spread {
        double q1 = 0;
        double median = 0;
        double q3 = 0;
    };

    /// Makes an engine ready for an endless run: component types and scenes registered, a pilot
    /// requested.
    using EngineSetUp = std::function<void(Engine&)>;

    /// Game seconds after which a run still going is given up.
    static constexpr double TIME_LIMIT = 1200;

    /// Plays `runs` runs with seeds 1..runs under each of `pilots`, in fresh engines on throwaway
    /// profiles in `workDir`.
    [[nodiscard]] static std::vector<Run> play(int runs, const std::vector<Autopilot::Pilot>& pilots,
                                               const EngineSetUp& setUp,
                                               const std::filesystem::path& workDir);
    /// Quartiles of `values` by linear interpolation between the sorted values; zeros when empty.
    [[nodiscard]] static Spread spread(std::vector<double> values);
    /// The one-line summary of `runs` (of one pilot).
    [[nodiscard]] static std::string summary(const std::vector<Run>& runs);
    /// `runs` of `pilot` only.
    [[nodiscard]] static std::vector<Run> of(const std::vector<Run>& runs, Autopilot::Pilot pilot);
    /// Writes `runs` as CSV: per pilot a line per figure with its quartiles, then every run.
    static bool writeCsv(const std::vector<Run>& runs, const std::filesystem::path& file);
};
