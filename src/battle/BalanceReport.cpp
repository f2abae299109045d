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
constexpr double FRAME = 1.0 / 60.0;

/// One autopilot battle of `level` (from 0); the battle clock's count, or nothing if undecided.
struct Outcome {
    bool decided = false;
    bool won = false;
    double fightTime = 0;
};

Outcome playOnce(int level, int seed, const BalanceReport::EngineSetUp& setUp,
                 const std::filesystem::path& profile)
{
    std::filesystem::remove(profile);
    Preferences preferences(profile);
    Preferences::setCurrent(&preferences);
    Report::figures() = Json::object();
    Random::seed(static_cast<std::uint64_t>(seed) * 1000 + static_cast<std::uint64_t>(level));
    Data::setUserGuideFinish(); // the guide is the same in every level; skip it
    OneLevelMode::saveLevelCurrent(level);

    Outcome outcome;
    {
        Engine engine;
        setUp(engine);
        engine.scenes().loadSceneNow(OneLevelMode::getSceneName());
        // Real time bounds it too, in case something holds the game frozen.
        while (engine.gameTime() < BalanceReport::TIME_LIMIT &&
               engine.realTime() < 3 * BalanceReport::TIME_LIMIT) {
            engine.frame(FRAME);
            const Json& result = Report::figures()["result"];
            if (result.is_string()) {
                outcome.decided = true;
                outcome.won = result == "win";
                outcome.fightTime = Report::figures().value("timeCount", 0.0);
                break;
            }
        }
    }
    Preferences::setCurrent(nullptr);
    return outcome;
}
} // namespace

std::vector<BalanceReport::LevelResult> BalanceReport::play(int first, int last, int runs,
                                                            const EngineSetUp& setUp,
                                                            const std::filesystem::path& workDir)
{
    std::filesystem::create_directories(workDir);
    const std::filesystem::path profile = workDir / "balance.db";
    std::vector<LevelResult> results;
    for (int level = first; level <= last; ++level) {
        LevelResult r;
        r.level = level;
        std::vector<double> times;
        for (int seed = 1; seed <= runs; ++seed) {
            const Outcome o = playOnce(level - 1, seed, setUp, profile);
            ++r.runs;
            if (!o.decided) {
                ++r.undecided;
                continue;
            }
            r.wins += o.won ? 1 : 0;
            times.push_back(o.fightTime);
        }
        if (!times.empty()) {
            std::sort(times.begin(), times.end());
            const std::size_t n = times.size();
            r.medianFightTime = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
        }
        Log::info("level " + std::to_string(level) + ": " + std::to_string(r.wins) + " of " +
                  std::to_string(r.runs) + " won");
        results.push_back(r);
    }
    std::filesystem::remove(profile);
    return results;
}

bool BalanceReport::writeCsv(const std::vector<LevelResult>& results, const std::filesystem::path& file)
{
    std::ostringstream csv;
    csv << "level,runs,wins,win_rate,undecided,median_fight_time_s\n";
    for (const LevelResult& r : results) {
        char line[128];
        std::snprintf(line, sizeof line, "%d,%d,%d,%.3f,%d,%.1f\n", r.level, r.runs, r.wins,
                      r.runs ? static_cast<double>(r.wins) / r.runs : 0.0, r.undecided, r.medianFightTime);
        csv << line;
    }
    return Files::writeText(file, csv.str());
}

bool BalanceReport::writeChart(const std::vector<LevelResult>& results, const std::filesystem::path& file)
{
    constexpr int W = 1920;
    constexpr int H = 1080;
    constexpr Color BACKGROUND{0.09f, 0.10f, 0.14f, 1};
    constexpr Color GRID{0.22f, 0.24f, 0.31f, 1};
    constexpr Color LABEL{0.75f, 0.78f, 0.85f, 1};
    constexpr Color WIN{0.36f, 0.80f, 0.45f, 1};
    constexpr Color TIME{0.98f, 0.76f, 0.20f, 1};
    // The plot area, in canvas units from the bottom left.
    constexpr float LEFT = 150, RIGHT = 1770, BOTTOM = 150, TOP = 900;

    Screen::setSize(W, H);
    Engine engine;
    UiBuilder ui(engine);
    GameObject* root = engine.createObject("Chart");
    root->addComponent<Canvas>();
    root->addComponent<RectTransform>()->stretch();
    ui.image(root, "background", {W / 2.0f, H / 2.0f}, {W, H}, BACKGROUND);

    double maxTime = 10;
    for (const LevelResult& r : results) {
        maxTime = std::max(maxTime, r.medianFightTime);
    }
    maxTime = std::ceil(maxTime / 10) * 10;

    ui.text(root, "Autopilot balance per level", {W / 2.0f, 1010}, {1600, 70}, 48, {1, 1, 1, 1});
    ui.text(root, "bars: win rate (left axis)", {560, 950}, {600, 40}, 28, WIN);
    ui.text(root, "dots: median fight time (right axis)", {1360, 950}, {700, 40}, 28, TIME);
    for (int i = 0; i <= 4; ++i) {
        const float y = BOTTOM + (TOP - BOTTOM) * i / 4.0f;
        ui.image(root, "grid", {(LEFT + RIGHT) / 2, y}, {RIGHT - LEFT, 2}, GRID);
        ui.text(root, std::to_string(i * 25) + "%", {LEFT - 60, y}, {100, 36}, 26, WIN);
        ui.text(root, std::to_string(static_cast<int>(maxTime * i / 4)) + " s", {RIGHT + 60, y}, {120, 36},
                26, TIME);
    }
    const float slot = results.empty() ? 0 : (RIGHT - LEFT) / static_cast<float>(results.size());
    for (std::size_t i = 0; i < results.size(); ++i) {
        const LevelResult& r = results[i];
        const float x = LEFT + slot * (static_cast<float>(i) + 0.5f);
        const float rate = r.runs ? static_cast<float>(r.wins) / static_cast<float>(r.runs) : 0;
        const float barHeight = std::max(2.0f, (TOP - BOTTOM) * rate);
        ui.image(root, "win", {x, BOTTOM + barHeight / 2}, {slot * 0.7f, barHeight}, WIN);
        if (r.runs > r.undecided) {
            const float y = BOTTOM + (TOP - BOTTOM) * static_cast<float>(r.medianFightTime / maxTime);
            ui.image(root, "time", {x, y}, {16, 16}, TIME, "Pictures/disc");
        }
        if (results.size() <= 20 || r.level % 5 == 0 || r.level == results.front().level) {
            ui.text(root, std::to_string(r.level), {x, BOTTOM - 30}, {60, 36}, 24, LABEL);
        }
    }
    ui.text(root, "level", {W / 2.0f, 70}, {300, 40}, 30, LABEL);

    OffscreenRenderer image(W, H);
    if (!image.valid()) {
        Log::error("could not make an image for the balance chart");
        return false;
    }
    for (Canvas* canvas : Canvas::all()) {
        canvas->rebuildGraphics();
    }
    Graphics::drawFrame(engine, image.renderer());
    return image.renderer().savePng(file);
}
