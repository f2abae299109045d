/*
 * Measures how hard the levels are by letting pilots play them and counting the outcomes. `play`
 * walks levels, pilots and seeds, and hands each combination to `playOnce`, which steps a fresh
 * engine until a "result" figure appears in the report or time runs out. The outcomes are summed
 * into one `LevelResult` per level and pilot. `writeCsv` and `writeChart` only read that list, so
 * they can run in either order once `play` has returned.
 */
#include "battle/BalanceReport.h"

#include "battle/OneLevelMode.h"
#include "battle/OneLevelScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Files.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Report.h"
#include "engine/render/Graphics.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuilder.h"
#include "services/Data.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace {
// Seconds handed to the engine on every step, so a battle does not depend on how fast the machine
// runs.
constexpr double FRAME = 1.0 / 60.0;

/// One piloted battle of `level` (from 0).
struct Outcome {
    // The defaults stand for a battle that ran out of time: undecided, not won, no stars.
    bool decided = false;
    bool won = false;
    int stars = 0;
    double fightTime = 0; ///< the battle clock's count, seconds
};

// Gives up after 240 game seconds or 720 real ones and then returns the untouched defaults.
// `level` counts from 0 here.
Outcome playOnce(int level, int seed, Autopilot::Pilot pilot, const BalanceReport::EngineSetUp& setUp,
                 const std::filesystem::path& profile)
{
    // Every run starts without a stored profile, so coins or progress from the run before cannot
    // carry over.
    std::filesystem::remove(profile);
    Preferences preferences(profile); // outlives the run, whose last hooks may still store
    Outcome outcome;
    {
        // A fresh run: its own services, report and random source.
        Engine engine;
        Preferences::setCurrent(&preferences);
        // Seed 2 on level index 4 gives 2004, so runs get different sequences as long as the index
        // stays below 1000. The pilot is left out: all pilots meet the same seeds.
        Random::seed(static_cast<std::uint64_t>(seed) * 1000 + static_cast<std::uint64_t>(level));
        Data::setUserGuideFinish(); // the guide is the same in every level; skip it
        OneLevelMode::saveLevelCurrent(level);
        // A pilot copies this into its `kind_` when it is constructed, so it has to be set before
        // the scene loads.
        Autopilot::requests().pilot = pilot;
        setUp(engine);
        engine.scenes().loadSceneNow(OneLevelMode::getSceneName());
        // Real time bounds it too, in case something holds the game frozen.
        while (engine.gameTime() < BalanceReport::TIME_LIMIT &&
               engine.realTime() < 3 * BalanceReport::TIME_LIMIT) {
            engine.frame(FRAME);
            const Json& result = Report::figures()["result"];
            // Until the battle ends the figure is not a string; any string other than "win" counts
            // as decided but lost.
            if (result.is_string()) {
                outcome.decided = true;
                outcome.won = result == "win";
                outcome.stars = Report::figures().value("stars", 0);
                outcome.fightTime = Report::figures().value("timeCount", 0.0);
                break;
            }
        }
    }
    return outcome;
}
} // namespace

// Runs every pilot over the same seeds, which keeps their win rates comparable. With `runs` at 0 a
// level still gets its entries, with zero counts and no median; with `first` above `last` the list
// is empty.
std::vector<BalanceReport::LevelResult> BalanceReport::play(int first, int last, int runs,
                                                            const std::vector<Autopilot::Pilot>& pilots,
                                                            const EngineSetUp& setUp,
                                                            const std::filesystem::path& workDir)
{
    std::filesystem::create_directories(workDir);
    const std::filesystem::path profile = workDir / "balance.db";
    std::vector<LevelResult> results;
    for (int level = first; level <= last; ++level) {
        for (const Autopilot::Pilot pilot : pilots) {
            LevelResult r;
            r.level = level;
            r.pilot = pilot;
            std::vector<double> times;
            for (int seed = 1; seed <= runs; ++seed) {
                // Levels count from 1 in the results but from 0 in the game, so level 1 is played
                // as index 0.
                const Outcome o = playOnce(level - 1, seed, pilot, setUp, profile);
                ++r.runs;
                // An undecided run still counts in `runs`, so it lowers the win rate just as a
                // loss does.
                r.undecided += o.decided ? 0 : 1;
                if (o.won) {
                    ++r.wins;
                    r.threeStars += o.stars == 3 ? 1 : 0;
                    times.push_back(o.fightTime);
                }
            }
            if (!times.empty()) {
                std::sort(times.begin(), times.end());
                const std::size_t n = times.size();
                // The middle time, or the mean of the two middle ones: 30, 40, 50 gives 40, and
                // 30, 40, 50, 70 gives (40 + 50) / 2 = 45.
                r.medianWinTime = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
            }
            Log::info("level " + std::to_string(level) + ", " + std::string(Autopilot::nameOf(pilot)) + ": " +
                      std::to_string(r.wins) + " of " + std::to_string(r.runs) + " won");
            results.push_back(r);
        }
    }
    std::filesystem::remove(profile);
    return results;
}

bool BalanceReport::writeCsv(const std::vector<LevelResult>& results, const std::filesystem::path& file)
{
    std::ostringstream csv;
    csv << "level,pilot,runs,wins,win_rate,three_stars,undecided,median_win_time_s\n";
    for (const LevelResult& r : results) {
        char line[160];
        // The row ends in a comma, so it keeps its eight columns even when the median is left
        // blank. Three wins in eight runs print as 0.375, and zero runs print 0.000 instead of
        // dividing by zero.
        std::snprintf(line, sizeof line, "%d,%s,%d,%d,%.3f,%d,%d,", r.level,
                      std::string(Autopilot::nameOf(r.pilot)).c_str(), r.runs, r.wins,
                      r.runs ? static_cast<double>(r.wins) / r.runs : 0.0, r.threeStars, r.undecided);
        csv << line;
        if (r.medianWinTime) {
            std::snprintf(line, sizeof line, "%.1f", *r.medianWinTime);
            csv << line;
        }
        csv << "\n";
    }
    return Files::writeText(file, csv.str());
}

// Builds the chart from ordinary UI objects in an engine of its own that loads no scene, then
// draws it once off screen. Returns false if the image cannot be made, otherwise whatever saving
// the PNG reports.
bool BalanceReport::writeChart(const std::vector<LevelResult>& results, const std::filesystem::path& file)
{
    constexpr int W = 1920;
    constexpr int H = 1080;
    constexpr Color BACKGROUND{0.09f, 0.10f, 0.14f, 1};
    constexpr Color GRID{0.22f, 0.24f, 0.31f, 1};
    constexpr Color LABEL{0.75f, 0.78f, 0.85f, 1};
    constexpr Color TIME{0.98f, 0.76f, 0.20f, 1};
    // A colour per pilot, in the order of Autopilot::Pilot: the autopilot, the novice, the idle one.
    constexpr Color PILOT[] = {{0.36f, 0.80f, 0.45f, 1}, {0.33f, 0.62f, 0.98f, 1}, {0.78f, 0.50f, 0.85f, 1}};
    // The plot area, in canvas units from the bottom left.
    constexpr float LEFT = 150, RIGHT = 1770, BOTTOM = 150, TOP = 900;

    Engine engine;
    Screen::setSize(W, H); // the chart's run lays out at the chart's size
    UiBuilder ui(engine);
    GameObject* root = engine.createObject("Chart");
    root->addComponent<Canvas>();
    root->addComponent<RectTransform>()->stretch();
    ui.image(root, "background", {W / 2.0f, H / 2.0f}, {W, H}, BACKGROUND);

    // The levels and pilots present, in the order played.
    std::vector<int> levels;
    std::vector<Autopilot::Pilot> pilots;
    // Starting at 10 keeps the time axis from having zero length when the autopilot won nothing.
    double maxTime = 10;
    for (const LevelResult& r : results) {
        if (std::find(levels.begin(), levels.end(), r.level) == levels.end()) {
            levels.push_back(r.level);
        }
        if (std::find(pilots.begin(), pilots.end(), r.pilot) == pilots.end()) {
            pilots.push_back(r.pilot);
        }
        if (r.pilot == Autopilot::Pilot::Autopilot) {
            maxTime = std::max(maxTime, r.medianWinTime.value_or(0));
        }
    }
    // Rounds the axis up to whole tens: 47.3 becomes 50, while 50 stays.
    maxTime = std::ceil(maxTime / 10) * 10;

    ui.text(root, "Win rate per level and pilot", {W / 2.0f, 1010}, {1600, 70}, 48, {1, 1, 1, 1});
    float legendX = 420;
    for (const Autopilot::Pilot pilot : pilots) {
        // The enum value is the index, so a new pilot needs a colour in the table too.
        const Color colour = PILOT[static_cast<std::size_t>(pilot)];
        ui.image(root, "key", {legendX - 70, 950}, {28, 28}, colour);
        ui.text(root, std::string(Autopilot::nameOf(pilot)), {legendX + 30, 950}, {180, 40}, 28, colour);
        legendX += 260;
    }
    ui.image(root, "key", {legendX - 70, 950}, {16, 16}, TIME, "Pictures/disc");
    ui.text(root, "autopilot's median win (right axis)", {legendX + 210, 950}, {500, 40}, 28, TIME);
    // Both axes share these five lines, which run from y = 150 to 900 in steps of 187.5.
    for (int i = 0; i <= 4; ++i) {
        const float y = BOTTOM + (TOP - BOTTOM) * i / 4.0f;
        ui.image(root, "grid", {(LEFT + RIGHT) / 2, y}, {RIGHT - LEFT, 2}, GRID);
        ui.text(root, std::to_string(i * 25) + "%", {LEFT - 60, y}, {100, 36}, 26, LABEL);
        ui.text(root, std::to_string(static_cast<int>(maxTime * i / 4)) + " s", {RIGHT + 60, y}, {120, 36},
                26, TIME);
    }
    // Ten levels get slots 162 wide, and three pilots then get bars of 162 * 0.8 / 3 = 43.2; the
    // rest is the gap between levels. Empty results give 0 instead of a division by zero.
    const float slot = levels.empty() ? 0 : (RIGHT - LEFT) / static_cast<float>(levels.size());
    const float bar = pilots.empty() ? 0 : slot * 0.8f / static_cast<float>(pilots.size());
    for (const LevelResult& r : results) {
        const auto levelAt = std::find(levels.begin(), levels.end(), r.level) - levels.begin();
        const auto pilotAt = std::find(pilots.begin(), pilots.end(), r.pilot) - pilots.begin();
        const float x = LEFT + slot * (static_cast<float>(levelAt) + 0.5f);
        // Centres the group of bars on the slot: three pilots sit at -1, 0 and 1 bar widths from
        // `x`, two at -0.5 and 0.5.
        const float barX =
            x + bar * (static_cast<float>(pilotAt) - static_cast<float>(pilots.size() - 1) / 2);
        const float rate = r.runs ? static_cast<float>(r.wins) / static_cast<float>(r.runs) : 0;
        // A win rate of 0 still leaves a sliver 2 units high, so a lost level differs from one not
        // played.
        const float barHeight = std::max(2.0f, (TOP - BOTTOM) * rate);
        ui.image(root, "win", {barX, BOTTOM + barHeight / 2}, {bar * 0.9f, barHeight},
                 PILOT[static_cast<std::size_t>(r.pilot)]);
        if (r.pilot == Autopilot::Pilot::Autopilot && r.medianWinTime) {
            // On an axis of 50 s, a median of 45 s lands at 150 + 750 * 0.9 = 825. The axis covers
            // the largest autopilot median, so no dot rises above the plot.
            const float y = BOTTOM + (TOP - BOTTOM) * static_cast<float>(*r.medianWinTime / maxTime);
            ui.image(root, "time", {x, y}, {16, 16}, TIME, "Pictures/disc");
        }
        // Labels a level once, with its first pilot's bar. Beyond 20 levels only the first one and
        // multiples of 5 are named: 1, 5, 10 and so on.
        if (pilotAt == 0 && (levels.size() <= 20 || r.level % 5 == 0 || r.level == levels.front())) {
            ui.text(root, std::to_string(r.level), {x, BOTTOM - 30}, {60, 36}, 24, LABEL);
        }
    }
    ui.text(root, "level", {W / 2.0f, 70}, {300, 40}, 30, LABEL);

    OffscreenRenderer image(W, H);
    if (!image.valid()) {
        Log::error("could not make an image for the balance chart");
        return false;
    }
    // No frame is ever run on this engine, so the canvases are rebuilt by hand before drawing.
    for (Canvas* canvas : Canvas::all()) {
        canvas->rebuildGraphics();
    }
    Graphics::drawFrame(engine, image.renderer());
    return image.renderer().savePng(file);
}
