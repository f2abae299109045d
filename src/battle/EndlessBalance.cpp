/*
 * Plays endless-mode runs under automatic pilots and boils them down to quartiles. play calls
 * playOnce for each pilot and seed; playOnce steps a new engine until the report says the run is
 * over or a time limit passes, then copies the figures out. The resulting list feeds summary, for
 * one line of text, and writeCsv, which splits it by pilot with of. Both rest on spread for their
 * statistics.
 */
#include "battle/EndlessBalance.h"

#include "battle/ConstantsScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Files.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <sstream>

namespace {
// A fixed step instead of measured time, so the step does not vary with the speed of the machine.
constexpr double FRAME = 1.0 / 60.0;

EndlessBalance::Run playOnce(int seed, Autopilot::Pilot pilot, const EndlessBalance::EngineSetUp& setUp,
                             const std::filesystem::path& profile)
{
    // Deleting the old profile first keeps one run's stored progress out of the next; a file that
    // is not there is no error.
    std::filesystem::remove(profile);
    Preferences preferences(profile); // outlives the run, whose last hooks may still store
    EndlessBalance::Run run;
    run.seed = seed;
    {
        // A fresh run: its own services, report and random source.
        Engine engine;
        Preferences::setCurrent(&preferences);
        Random::seed(static_cast<std::uint64_t>(seed));
        // The pilot is requested before the scene loads, so it is already in place when the
        // battle's objects come up.
        Autopilot::requests().pilot = pilot;
        setUp(engine);
        engine.scenes().loadSceneNow(Constants::Scene::SCENE_BATTLE_ONE_ENDLESS);
        // Real time bounds it too, in case something holds the game frozen.
        while (engine.gameTime() < EndlessBalance::TIME_LIMIT &&
               engine.realTime() < 3 * EndlessBalance::TIME_LIMIT) {
            engine.frame(FRAME);
            // Until the battle publishes the figure, the default false keeps the loop going.
            if (Report::figures().value("runOver", false)) {
                run.over = true;
                break;
            }
        }
        // Read inside the block, while the engine is still alive. A figure that was not published
        // counts as 0, and a run stopped by the limit keeps what it had reached.
        const Json& figures = Report::figures();
        run.kills = figures.value("kills", 0);
        run.revivals = figures.value("revivals", 0);
        run.runLength = figures.value("timeCount", 0.0);
    }
    return run;
}

// The pattern must take exactly three doubles; text beyond 127 characters is cut off.
std::string format(const char* pattern, double a, double b, double c)
{
    char text[128];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}
} // namespace

std::vector<EndlessBalance::Run> EndlessBalance::play(int runs, const std::vector<Autopilot::Pilot>& pilots,
                                                      const EngineSetUp& setUp,
                                                      const std::filesystem::path& workDir)
{
    std::filesystem::create_directories(workDir);
    const std::filesystem::path profile = workDir / "endless-balance.db";
    std::vector<Run> results;
    for (const Autopilot::Pilot pilot : pilots) {
        // Seeds start again at 1 for every pilot, so the pilots are compared on the same seeds.
        // The runs share one profile file and therefore have to follow one another.
        for (int seed = 1; seed <= runs; ++seed) {
            results.push_back(playOnce(seed, pilot, setUp, profile));
            Run& r = results.back();
            r.pilot = pilot;
            Log::info("endless run " + std::to_string(seed) + ", " + std::string(Autopilot::nameOf(pilot)) +
                      ": " + std::to_string(r.kills) + " kills in " +
                      std::to_string(static_cast<int>(r.runLength)) + " s" + (r.over ? "" : " (given up)"));
        }
    }
    std::filesystem::remove(profile);
    return results;
}

std::vector<EndlessBalance::Run> EndlessBalance::of(const std::vector<Run>& runs, Autopilot::Pilot pilot)
{
    std::vector<Run> mine;
    std::copy_if(runs.begin(), runs.end(), std::back_inserter(mine),
                 [pilot](const Run& r) { return r.pilot == pilot; });
    return mine;
}

// Takes its own copy because it sorts. For 4, 8, 10, 20 the first quartile lies at position 0.25 *
// 3 = 0.75, giving 4 + 4 * 0.75 = 7; the median at 1.5 is 9 and the third quartile at 2.25 is
// 12.5.
EndlessBalance::Spread EndlessBalance::spread(std::vector<double> values)
{
    if (values.empty()) {
        return {};
    }
    std::sort(values.begin(), values.end());
    const auto at = [&values](double share) {
        const double position = share * static_cast<double>(values.size() - 1);
        const auto below = static_cast<std::size_t>(std::floor(position));
        // The clamp matters for a single value, where below + 1 would point past the end; all
        // three figures are then that value.
        const std::size_t above = std::min(below + 1, values.size() - 1);
        return values[below] + (values[above] - values[below]) * (position - static_cast<double>(below));
    };
    return {at(0.25), at(0.5), at(0.75)};
}

namespace {
std::vector<double> kills(const std::vector<EndlessBalance::Run>& runs)
{
    std::vector<double> v;
    for (const EndlessBalance::Run& r : runs) {
        v.push_back(r.kills);
    }
    return v;
}

std::vector<double> lengths(const std::vector<EndlessBalance::Run>& runs)
{
    std::vector<double> v;
    for (const EndlessBalance::Run& r : runs) {
        v.push_back(r.runLength);
    }
    return v;
}
} // namespace

// Runs that were given up stay in the quartiles with their figures so far; the count of ended runs
// shows how many there were.
std::string EndlessBalance::summary(const std::vector<Run>& runs)
{
    const Spread k = spread(kills(runs));
    const Spread t = spread(lengths(runs));
    const auto over = std::count_if(runs.begin(), runs.end(), [](const Run& r) { return r.over; });
    return std::to_string(runs.size()) + " endless runs (" + std::to_string(over) +
           " ended): kills per run " + format("median %.1f, quartiles %.1f-%.1f", k.median, k.q1, k.q3) +
           "; run length " + format("median %.0f s, quartiles %.0f-%.0f s", t.median, t.q1, t.q3);
}

bool EndlessBalance::writeCsv(const std::vector<Run>& runs, const std::filesystem::path& file)
{
    // Pilots are gathered in order of first appearance, which sets the order of the rows.
    std::vector<Autopilot::Pilot> pilots;
    for (const Run& r : runs) {
        if (std::find(pilots.begin(), pilots.end(), r.pilot) == pilots.end()) {
            pilots.push_back(r.pilot);
        }
    }
    std::ostringstream csv;
    csv << "pilot,figure,q1,median,q3\n";
    for (const Autopilot::Pilot pilot : pilots) {
        const std::vector<Run> mine = of(runs, pilot);
        const std::string name(Autopilot::nameOf(pilot));
        const Spread k = spread(kills(mine));
        const Spread t = spread(lengths(mine));
        csv << name << format(",kills,%.2f,%.2f,%.2f\n", k.q1, k.median, k.q3);
        csv << name << format(",run_length_s,%.2f,%.2f,%.2f\n", t.q1, t.median, t.q3);
    }
    // The blank line separates two tables with different columns, so a reader of the file has to
    // split it there.
    csv << "\npilot,seed,ended,kills,revivals,run_length_s\n";
    for (const Run& r : runs) {
        char line[128];
        // The name is copied into a string because %s needs a terminated one; the temporary lives
        // until the call is done.
        std::snprintf(line, sizeof line, "%s,%d,%d,%d,%d,%.1f\n",
                      std::string(Autopilot::nameOf(r.pilot)).c_str(), r.seed, r.over ? 1 : 0, r.kills,
                      r.revivals, r.runLength);
        csv << line;
    }
    // The text is built in memory and written in one go; the result of that write is passed on to
    // the caller.
    return Files::writeText(file, csv.str());
}
