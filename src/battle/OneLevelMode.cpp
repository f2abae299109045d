/*
 * Serves the table of level mode and passes the player's progress on to Data. The level file is
 * read on first use: parseLevels() cuts it into lines, parseLevel() turns each into a checked
 * record, placeFighters() sets the start positions, and the result stays for the life of the
 * program. A table given to useLevels() goes before the file's. Whichever is used has at least one
 * level, which getConfig() relies on.
 */
#include "battle/OneLevelMode.h"

#include "battle/ConstantsScene.h"
#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "services/Data.h"

#include <cmath>
#include <cstddef>
#include <optional>
#include <utility>

namespace {

/// The table a run plays in place of the level file's (a test's).
struct Injected {
    // Empty means that nothing is injected; configs() then goes on to the file's table.
    std::vector<LevelConfig> levels;
};

/// One non-blank line of the level file and its 1-based line number.
struct Line {
    int number;
    // A view into the text given to splitLines(), so that text must outlive the line.
    std::string_view text;
};

bool isBlank(std::string_view piece)
{
    return piece.find_first_not_of(" \t\f\v") == std::string_view::npos;
}

/// Splits at every CR and LF; CR LF counts as one line end for the numbering. Blank pieces go.
std::vector<Line> splitLines(std::string_view text)
{
    std::vector<Line> lines;
    int number = 1;
    std::size_t begin = 0;
    // Runs one step past the last character, so a final line without a line end is still taken.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        if (!end && text[i] != '\r' && text[i] != '\n') {
            continue;
        }
        const std::string_view piece = text.substr(begin, i - begin);
        if (!isBlank(piece)) {
            lines.push_back({number, piece});
        }
        if (!end && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
        }
        // Blank lines count here although they are not kept, so a message names the line an editor
        // shows.
        ++number;
        begin = i + 1;
    }
    return lines;
}

bool finite(float v)
{
    return std::isfinite(v);
}

/// A whole-numbered bound as the message shows it.
std::string bound(float v)
{
    // The cast drops the decimals that std::to_string() writes for a float: 100 shows as "100",
    // not "100.000000".
    return std::to_string(static_cast<long long>(v));
}

bool inRange(float v, float low, float high)
{
    return finite(v) && v >= low && v <= high;
}

/// What makes a parsed fighter unplayable, or nothing. A zero scale or zero hit points (the
/// record's defaults) would spawn a fighter with no body or one that is dead at once.
std::optional<std::string> fighterFault(const ManConfig& c)
{
    // The finite test is needed besides the comparison: NaN is neither <= 0 nor above the maximum,
    // so it would pass both checks on `hp`.
    if (!finite(c.hp) || c.hp <= 0) {
        return "\"hp\" must be above 0";
    }
    if (c.hp > OneLevelMode::MAX_HP) {
        return "\"hp\" must not be above " + bound(OneLevelMode::MAX_HP);
    }
    if (!finite(c.bs) || c.bs <= 0) {
        return "\"bs\" must be above 0";
    }
    if (c.bs > OneLevelMode::MAX_BODY_SCALE) {
        return "\"bs\" must not be above " + bound(OneLevelMode::MAX_BODY_SCALE);
    }
    // Unlike `hp` and `bs`, a rate of exactly 0 is accepted.
    if (!inRange(c.dr, 0, OneLevelMode::MAX_DAMAGE_RATE)) {
        return "\"dr\" must be from 0 to " + bound(OneLevelMode::MAX_DAMAGE_RATE);
    }
    // The chances need only be finite; no range is enforced on them.
    if (!finite(c.ac) || !finite(c.wa) || !finite(c.adc)) {
        return "\"ac\", \"wa\" and \"adc\" must be numbers";
    }
    const float far = OneLevelMode::MAX_POSITION;
    // Checked before placeFighters() runs, so a bad position rejects the level even for a fighter
    // whose position would be replaced anyway.
    if (!inRange(c.pos.x, -far, far) || !inRange(c.pos.y, -far, far) || !inRange(c.pos.z, -far, far)) {
        return "\"pos\" must be finite and within " + bound(far) + " of the centre";
    }
    return std::nullopt;
}

/// The level on `line`, or nothing with `why` set.
std::optional<LevelConfig> parseLevel(std::string_view line, std::string& why)
{
    std::optional<LevelConfig> level = parseRecord<LevelConfig>(line, &why);
    if (!level) {
        return std::nullopt;
    }
    if (level->aiConfig.empty()) {
        why = "\"aiConfig\" has no fighter, so the level could never be won";
        return std::nullopt;
    }
    if (auto fault = fighterFault(level->playerConfig)) {
        why = "playerConfig: " + *fault;
        return std::nullopt;
    }
    // Stops at the first fault, so the message names one fighter, counted from 0. Fighters past
    // MAX_ENEMIES are checked too, since the list is cut only after this.
    for (std::size_t i = 0; i < level->aiConfig.size(); ++i) {
        if (auto fault = fighterFault(level->aiConfig[i])) {
            why = "aiConfig[" + std::to_string(i) + "]: " + *fault;
            return std::nullopt;
        }
    }
    return level;
}

/// The fixed start positions: the player always, the first three enemies by their number.
void placeFighters(LevelConfig& level)
{
    level.playerConfig.pos = OneLevelMode::playerPos;
    std::vector<ManConfig>& ai = level.aiConfig;
    // A lone enemy has a spot of its own and does not take the first of the three below.
    if (ai.size() == 1) {
        ai[0].pos = OneLevelMode::aiSinglePos;
        return;
    }
    const Vec3 places[] = {OneLevelMode::ai1Pos, OneLevelMode::ai2Pos, OneLevelMode::ai3Pos};
    // Two enemies take the first two places; a fourth and later ones keep the position from the
    // file.
    for (std::size_t i = 0; i < ai.size() && i < std::size(places); ++i) {
        ai[i].pos = places[i];
    }
}

std::vector<LevelConfig> loadTable()
{
    const std::optional<std::string> text = Resources::loadText(OneLevelMode::LEVEL_FILE);
    // A file that cannot be loaded is treated as empty text, which parseLevels() answers with the
    // built-in level.
    return OneLevelMode::parseLevels(text.value_or(std::string()));
}

} // namespace

std::vector<LevelConfig> OneLevelMode::parseLevels(std::string_view text, std::string_view source)
{
    const std::string where(source);
    std::vector<Line> lines = splitLines(text);
    // The limit counts non-blank lines, broken ones included, because those take up a level number
    // too.
    if (lines.size() > MAX_LEVELS) {
        Log::error(where + " has more levels than the " + std::to_string(MAX_LEVELS) +
                   " played: its lines from " + std::to_string(lines[MAX_LEVELS].number) +
                   " on are not played");
        lines.resize(MAX_LEVELS);
    }

    std::vector<std::optional<LevelConfig>> parsed;
    parsed.reserve(lines.size());
    std::optional<std::size_t> firstGood;
    for (const Line& line : lines) {
        std::string why;
        parsed.push_back(parseLevel(line.text, why));
        if (parsed.back() && parsed.back()->aiConfig.size() > MAX_ENEMIES) {
            Log::error(where + " line " + std::to_string(line.number) + " (level " +
                       std::to_string(parsed.size() - 1) + ") asks for " +
                       std::to_string(parsed.back()->aiConfig.size()) + " enemies; the first " +
                       std::to_string(MAX_ENEMIES) + " fight");
            parsed.back()->aiConfig.resize(MAX_ENEMIES);
        }
        if (parsed.back()) {
            placeFighters(*parsed.back());
            // value_or() keeps an index that is already set, so this stays at the first good
            // level.
            firstGood = firstGood.value_or(parsed.size() - 1);
        } else {
            Log::error(where + " line " + std::to_string(line.number) + " (level " +
                       std::to_string(parsed.size() - 1) + ") is not a level: " + Log::excerpt(why, 200));
        }
    }
    if (!firstGood) {
        Log::error(where + " has no level; playing the built-in level");
        return {builtInLevel()};
    }

    // A broken line keeps its place, so later levels keep their numbers and stored stars.
    std::vector<LevelConfig> table;
    table.reserve(parsed.size());
    for (std::size_t i = 0; i < parsed.size(); ++i) {
        if (parsed[i]) {
            table.push_back(std::move(*parsed[i]));
            continue;
        }
        // Broken levels before the first good one copy that one; later ones copy their predecessor
        // in the table. If only level 2 of 0 to 4 is good, 0, 1 and 3 play as 2, and 4 plays as 3,
        // itself a copy of 2. The later ones must read `table`, because the good entries of
        // `parsed` have been moved out by then.
        const std::size_t standIn = i < *firstGood ? *firstGood : i - 1;
        Log::error(where + ": level " + std::to_string(i) + " plays as level " + std::to_string(standIn));
        table.push_back(i < *firstGood ? *parsed[standIn] : table[standIn]);
    }
    return table;
}

// Does not pass through parseLevel() or placeFighters(), so the positions are given here and the
// values must keep within the limits of fighterFault() by themselves.
LevelConfig OneLevelMode::builtInLevel()
{
    LevelConfig level;
    level.playerConfig = ManConfig(1, 100, 1, playerPos);
    ManConfig enemy(1, 30, 1, aiSinglePos);
    enemy.mi = 0;
    enemy.setAttackProperty(40, 5, 5);
    level.aiConfig.push_back(enemy);
    level.mission_time = 90;
    level.mission_hp = 20;
    return level;
}

const std::vector<LevelConfig>& OneLevelMode::configs()
{
    const Context* context = Context::currentOrNull();
    // Asked on each call, so a table injected later still takes effect, and the file is not read
    // while one is in place.
    if (const Injected* injected = context ? context->find<Injected>() : nullptr;
        injected && !injected->levels.empty()) {
        return injected->levels;
    }
    // A function-local static is built once, so the file's errors are logged a single time.
    static const std::vector<LevelConfig> table = loadTable();
    return table;
}

void OneLevelMode::useLevels(std::vector<LevelConfig> levels)
{
    // Replaces the earlier injected table, so references that configs() or getConfig() gave into
    // it must not be used afterwards. An empty vector brings the file's table back.
    Context::current().get<Injected>().levels = std::move(levels);
}

const LevelConfig& OneLevelMode::getConfig(int level)
{
    const std::vector<LevelConfig>& table = configs();
    const int count = static_cast<int>(table.size());
    // Numbers outside the table go to its nearest end: with 10 levels, 10 gives level 9 and -3
    // gives level 0. As the table is not empty, count - 1 is a valid index.
    if (level >= count) {
        level = count - 1;
    }
    if (level < 0) {
        level = 0;
    }
    return table[static_cast<std::size_t>(level)];
}

int OneLevelMode::getLevelCount()
{
    return static_cast<int>(configs().size());
}

std::string OneLevelMode::getSceneName()
{
    (void)configs();
    return std::string(Constants::Scene::SCENE_BATTLE_ONE_LEVEL_GAINT);
}

// The progress operations also build the table on first use, so a broken level file is reported
// as soon as level mode is touched.

int OneLevelMode::getLevelCurrent()
{
    (void)configs();
    return Data::getLevelCurrent();
}

// The number goes to Data as given, without the clamping that getConfig() does.
void OneLevelMode::saveLevelCurrent(int level)
{
    (void)configs();
    Data::saveLevelCurrent(level);
}

int OneLevelMode::getUnlockedLevel()
{
    (void)configs();
    return Data::getUnlockedLevel();
}

void OneLevelMode::unlockLevel(int level)
{
    (void)configs();
    Data::unlockLevel(level);
}

int OneLevelMode::getLevelStar(int level)
{
    (void)configs();
    return Data::getStarNormal(level);
}

// Neither compares `star` with an earlier result nor checks that the level exists; both values are
// passed on unchanged.
void OneLevelMode::saveLevelStart(int level, int star)
{
    (void)configs();
    Data::saveStarNormal(level, star);
}
