/*
 * Checks how OneLevelMode turns level text into a table of LevelConfig records and how it stores a
 * player's progress. The parsing tests pass text, often built by levelLine, to parseLevels and
 * then compare the returned table with the error lines that the fixture collected through its log
 * sink. Where order matters, the levels carry distinct player hit points such as 101, 102 and 103,
 * so a table entry can be traced back to its line. SetUp installs the sink and makes a fresh
 * Preferences store current before a test body runs, which the progress test depends on; TearDown
 * puts the old sink back.
 */
#include "battle/OneLevelMode.h"

#include "ScratchDir.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/platform/Preferences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Compares without a tolerance, which works because the expected coordinates are small whole
// numbers that floating point holds exactly.
bool sameVec(Vec3 a, Vec3 b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

/// A level line with `enemies` enemies of hit points 10, 20, ... each at (1, 2, 3), and a player
/// with hit points `playerHp` who asks to start at (9, 9, 9).
std::string levelLine(int enemies, int playerHp = 100)
{
    std::string ai;
    for (int i = 0; i < enemies; ++i) {
        // Enemy i gets hit points 10 * (i + 1), mi i and position (20 + i, -i, 0), so the second
        // one has 20 hit points and stands at (21, -1, 0). The comma goes before every entry but
        // the first, which keeps the array valid JSON.
        ai += std::string(i ? "," : "") + R"({"hp":)" + std::to_string(10 * (i + 1)) + R"(,"bs":1,"mi":)" +
              std::to_string(i) + R"(,"pos":{"x":)" + std::to_string(20 + i) + R"(,"y":)" +
              std::to_string(-i) + R"(,"z":0}})";
    }
    // The result ends without a line break: callers join lines with the separator they want to
    // test, and some cut off the last brace to append another member.
    return R"({"aiConfig":[)" + ai + R"(],"playerConfig":{"dr":1,"hp":)" + std::to_string(playerHp) +
           R"(,"bs":1,"pos":{"x":9,"y":9,"z":9}},"mission_hp":30,"mission_time":60})";
}

// Every log line, a progress store of its own per test.
class OneLevelModeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Log::setQuiet(true);
        // setSink hands back the sink it replaces, and TearDown needs that one. The lambda
        // captures this, so it must be uninstalled before the fixture is destroyed. The line
        // arrives as a view, so its text is copied into errors.
        previousSink = Log::setSink([this](Log::Level level, std::string_view line) {
            if (level == Log::Level::Error) {
                errors.emplace_back(line);
            }
        });
        // A fatal failure here skips the test body, but TearDown still runs and takes the sink out
        // again.
        ASSERT_FALSE(dir.empty());
        store = std::make_unique<Preferences>(dir / "preferences.db");
        Preferences::setCurrent(store.get());
    }
    void TearDown() override
    {
        Log::setSink(std::move(previousSink));
        Log::setQuiet(false);
    }

    /// Whether some error line holds every one of `parts`.
    [[nodiscard]] bool loggedError(std::initializer_list<std::string_view> parts) const
    {
        for (const std::string& line : errors) {
            // Starts true and is cleared by the first missing part. The parts must share one line,
            // so a line number in one error and a reason in another do not count as a match.
            bool all = true;
            for (std::string_view part : parts) {
                all = all && line.find(part) != std::string::npos;
            }
            if (all) {
                return true;
            }
        }
        return false;
    }

    std::vector<std::string> errors;
    ScratchDir scratch{"levels-test"};
    // A reference into scratch, so it must stay declared after it: members are initialised in the
    // order of declaration.
    const fs::path& dir = scratch.path;
    std::unique_ptr<Preferences> store;
    Log::Sink previousSink;
};

// Pins the values a record has before any JSON is read into it. Members that a level line leaves
// out end up with these same values.
TEST(ManConfigTest, NewRecordsFightWith95And10And10AndZeroElsewhere)
{
    const ManConfig c;
    EXPECT_EQ(c.dr, 0);
    EXPECT_EQ(c.hp, 0);
    EXPECT_EQ(c.bs, 0);
    EXPECT_EQ(c.mi, 0);
    EXPECT_EQ(c.ac, 95);
    EXPECT_EQ(c.wa, 10);
    EXPECT_EQ(c.adc, 10);
    EXPECT_TRUE(sameVec(c.pos, {0, 0, 0}));

    const LevelConfig level;
    EXPECT_TRUE(level.aiConfig.empty());
    EXPECT_EQ(level.mission_hp, 0);
    EXPECT_EQ(level.mission_time, 0);
    EXPECT_EQ(level.playerConfig.ac, 95);
}

// The constructor takes dr, hp, bs and pos in that order and leaves the chances at their defaults.
// setAttackProperty takes ac, wa and adc, and must not disturb the body values set before.
TEST(ManConfigTest, ConstructorSetsTheBodyAndSetAttackPropertyTheChances)
{
    ManConfig c(0.8f, 120, 1.5f, {1, 2, 3});
    EXPECT_EQ(c.dr, 0.8f);
    EXPECT_EQ(c.hp, 120);
    EXPECT_EQ(c.bs, 1.5f);
    EXPECT_TRUE(sameVec(c.pos, {1, 2, 3}));
    EXPECT_EQ(c.ac, 95);
    EXPECT_EQ(c.wa, 10);
    EXPECT_EQ(c.adc, 10);
    EXPECT_EQ(c.mi, 0);

    c.setAttackProperty(40, 25, 60);
    EXPECT_EQ(c.ac, 40);
    EXPECT_EQ(c.wa, 25);
    EXPECT_EQ(c.adc, 60);
    EXPECT_EQ(c.hp, 120);
}

TEST_F(OneLevelModeTest, AbsentMembersKeepTheDefaultsAndPresentOnesReplaceThem)
{
    // The two raw strings join without a line break, so the parser sees a single line and yields a
    // single level.
    const auto table = OneLevelMode::parseLevels(
        R"({"aiConfig":[{"hp":40,"bs":1.5},{"hp":50,"bs":0.7,"mi":6,"ac":60,"wa":35,"adc":20,"dr":0.5}],)"
        R"("playerConfig":{"dr":0.9,"hp":120,"bs":1}})");
    ASSERT_EQ(table.size(), 1u);
    EXPECT_TRUE(errors.empty());
    const LevelConfig& level = table[0];
    ASSERT_EQ(level.aiConfig.size(), 2u);
    // The first enemy gives only hp and bs, so everything else must show the defaults; the second
    // gives the other numbers too, and each must replace its default.
    const ManConfig& plain = level.aiConfig[0];
    EXPECT_EQ(plain.ac, 95);
    EXPECT_EQ(plain.wa, 10);
    EXPECT_EQ(plain.adc, 10);
    EXPECT_EQ(plain.mi, 0);
    EXPECT_EQ(plain.dr, 0);
    EXPECT_EQ(plain.hp, 40);
    EXPECT_EQ(plain.bs, 1.5f);
    const ManConfig& set = level.aiConfig[1];
    EXPECT_EQ(set.mi, 6);
    EXPECT_EQ(set.ac, 60);
    EXPECT_EQ(set.wa, 35);
    EXPECT_EQ(set.adc, 20);
    EXPECT_EQ(set.dr, 0.5f);
    EXPECT_EQ(level.playerConfig.dr, 0.9f);
    EXPECT_EQ(level.playerConfig.hp, 120);
    EXPECT_EQ(level.mission_hp, 0) << "absent missions stay 0";
    EXPECT_EQ(level.mission_time, 0);
}

struct SplitCase {
    const char* name;
    std::string text;
};

// Line endings may be LF, CR LF or a lone CR, even mixed in one text. A line that is empty or
// holds only spaces and tabs takes no place in the table and logs no error.
TEST_F(OneLevelModeTest, OneLevelPerNonBlankLineWhateverTheLineEnds)
{
    const std::string a = levelLine(1, 101), b = levelLine(1, 102), c = levelLine(1, 103);
    const SplitCase cases[] = {
        {"LF", a + "\n" + b + "\n" + c},
        {"LF, trailing", a + "\n" + b + "\n" + c + "\n"},
        {"CR LF", a + "\r\n" + b + "\r\n" + c + "\r\n"},
        {"CR", a + "\r" + b + "\r" + c},
        {"blank lines", "\n\n" + a + "\n\n\n" + b + "\r\n\r\n" + c + "\n\n"},
        {"blank lines of spaces", a + "\n   \n\t\n" + b + "\n" + c + "\n  "},
    };
    for (const SplitCase& k : cases) {
        // The sink keeps adding to errors, so it is emptied for each case; otherwise one failing
        // case would make the later ones fail too.
        errors.clear();
        const auto table = OneLevelMode::parseLevels(k.text);
        ASSERT_EQ(table.size(), 3u) << k.name;
        EXPECT_EQ(table[0].playerConfig.hp, 101) << k.name;
        EXPECT_EQ(table[1].playerConfig.hp, 102) << k.name;
        EXPECT_EQ(table[2].playerConfig.hp, 103) << k.name;
        EXPECT_TRUE(errors.empty()) << k.name << ": " << (errors.empty() ? "" : errors[0]);
    }
}

// The number of enemies decides the places. A lone enemy goes to aiSinglePos, two go to ai1Pos and
// ai2Pos, and a third goes to ai3Pos. From the fourth on, the position in the line counts: with
// five enemies, the one at index 3 stays at (23, -3, 0). The player's own wish for (9, 9, 9) is
// overruled as well.
TEST_F(OneLevelModeTest, TheGamePlacesThePlayerAndTheFirstThreeEnemies)
{
    struct Case {
        int enemies;
        std::vector<Vec3> expected;
    };
    // levelLine puts enemy i at (20 + i, -i, 0).
    const Case cases[] = {
        {1, {{7, 0, 0}}},
        {2, {{5, 4, 0}, {5, -4, 0}}},
        {3, {{5, 4, 0}, {5, -4, 0}, {11, 0, 0}}},
        {5, {{5, 4, 0}, {5, -4, 0}, {11, 0, 0}, {23, -3, 0}, {24, -4, 0}}},
    };
    for (const Case& k : cases) {
        const auto table = OneLevelMode::parseLevels(levelLine(k.enemies));
        ASSERT_EQ(table.size(), 1u);
        const LevelConfig& level = table[0];
        EXPECT_TRUE(sameVec(level.playerConfig.pos, {-7, 0, 0})) << k.enemies << " enemies";
        ASSERT_EQ(level.aiConfig.size(), k.expected.size());
        for (std::size_t i = 0; i < k.expected.size(); ++i) {
            const Vec3 p = level.aiConfig[i].pos;
            EXPECT_TRUE(sameVec(p, k.expected[i])) << k.enemies << " enemies, enemy " << i << " at (" << p.x
                                                   << ", " << p.y << ", " << p.z << ")";
            // Hit points rise by 10 per enemy, so they show that placing the enemies did not
            // reorder them.
            EXPECT_EQ(level.aiConfig[i].hp, 10.0f * static_cast<float>(i + 1)) << "spawn order kept";
        }
    }
    EXPECT_TRUE(sameVec(OneLevelMode::playerPos, {-7, 0, 0}));
    EXPECT_TRUE(sameVec(OneLevelMode::aiSinglePos, {7, 0, 0}));
    EXPECT_TRUE(sameVec(OneLevelMode::ai1Pos, {5, 4, 0}));
    EXPECT_TRUE(sameVec(OneLevelMode::ai2Pos, {5, -4, 0}));
    EXPECT_TRUE(sameVec(OneLevelMode::ai3Pos, {11, 0, 0}));
}

// A broken line still takes a level number. Dropping it would shift the later levels, and with
// them the progress stored by level number.
TEST_F(OneLevelModeTest, ABrokenLineIsLoggedWithItsNumberAndPlaysAsTheLevelBefore)
{
    struct Case {
        const char* name;
        std::string line;
        std::string_view why; ///< part of the logged reason
    };
    // The two cases that cut the last brace off levelLine repeat a key it has already written, so
    // they rest on the parser taking the later of two equal keys. Hit points of 1e39 exceed the
    // largest float, about 3.4e38. The far position belongs to the fourth enemy because the first
    // three are moved to fixed places, whatever their line says.
    const Case cases[] = {
        {"not JSON", R"({"aiConfig":[{"hp":30,"bs":1}],"playerConfig":)", "parse"},
        {"not an object", "[1, 2, 3]", "type"},
        {"hit points as text", R"({"aiConfig":[{"hp":"lots","bs":1}],"playerConfig":{"hp":100,"bs":1}})",
         "type"},
        {"position as text",
         R"({"aiConfig":[{"hp":30,"bs":1,"pos":"left"}],"playerConfig":{"hp":100,"bs":1}})", "vector"},
        {"missions as text", levelLine(1).substr(0, levelLine(1).size() - 1) + R"(,"mission_hp":"half"})",
         "type"},
        {"no enemies", R"({"aiConfig":[],"playerConfig":{"hp":100,"bs":1}})", "aiConfig"},
        {"enemy without a scale", R"({"aiConfig":[{"hp":30}],"playerConfig":{"hp":100,"bs":1}})",
         "aiConfig[0]: \"bs\""},
        {"no player", R"({"aiConfig":[{"hp":30,"bs":1}]})", "playerConfig: \"hp\""},
        {"negative damage rate",
         R"({"aiConfig":[{"hp":30,"bs":1}],"playerConfig":{"hp":100,"bs":1,"dr":-1}})", "\"dr\""},
        // Numbers a float or an integer cannot hold, or that would reach Box2D's asserts.
        {"a giant of scale 1e20", R"({"aiConfig":[{"hp":30,"bs":1e20}],"playerConfig":{"hp":100,"bs":1}})",
         "aiConfig[0]: \"bs\""},
        {"hit points beyond a float", R"({"aiConfig":[{"hp":1e39,"bs":1}],"playerConfig":{"hp":100,"bs":1}})",
         "\"hp\": [json.exception.out_of_range"},
        {"character id of 1e30",
         R"({"aiConfig":[{"hp":30,"bs":1,"mi":1e30}],"playerConfig":{"hp":100,"bs":1}})",
         "\"aiConfig\": \"mi\""},
        {"mission time of 1e30", levelLine(1).substr(0, levelLine(1).size() - 1) + R"(,"mission_time":1e30})",
         "\"mission_time\""},
        {"far position",
         R"({"aiConfig":[{"hp":30,"bs":1},{"hp":30,"bs":1},{"hp":30,"bs":1},{"hp":30,"bs":1,"pos":[1e30,0]}],"playerConfig":{"hp":100,"bs":1}})",
         "aiConfig[3]: \"pos\""},
    };
    for (const Case& k : cases) {
        errors.clear();
        // Lines 1, 3 and 4 are good; line 2 is blank; line 5 is the broken one.
        const std::string text = levelLine(1, 101) + "\r\n\r\n" + levelLine(2, 102) + "\r\n" +
                                 levelLine(3, 103) + "\r\n" + k.line + "\r\n" + levelLine(1, 105) + "\r\n";
        const auto table = OneLevelMode::parseLevels(text, "Levels/test");
        ASSERT_EQ(table.size(), 5u) << k.name << ": the broken line keeps its place";
        EXPECT_EQ(table[3].playerConfig.hp, 103) << k.name << ": plays as the level before";
        EXPECT_EQ(table[3].aiConfig.size(), 3u) << k.name;
        EXPECT_EQ(table[4].playerConfig.hp, 105) << k.name << ": later levels keep their numbers";
        EXPECT_TRUE(loggedError({"Levels/test line 5 (level 3)", k.why})) << k.name;
        EXPECT_TRUE(loggedError({"level 3 plays as level 2"})) << k.name;
    }
}

TEST_F(OneLevelModeTest, BrokenLinesAtTheStartPlayAsTheFirstGoodLevel)
{
    const auto table =
        OneLevelMode::parseLevels("oops\n{\"aiConfig\":\n" + levelLine(2, 103) + "\n" + levelLine(1, 104));
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table[0].playerConfig.hp, 103);
    EXPECT_EQ(table[1].playerConfig.hp, 103);
    EXPECT_EQ(table[2].playerConfig.hp, 103);
    EXPECT_EQ(table[3].playerConfig.hp, 104);
    EXPECT_TRUE(sameVec(table[0].aiConfig[1].pos, {5, -4, 0})) << "the copy is placed too";
    EXPECT_TRUE(loggedError({"line 1 (level 0)"}));
    EXPECT_TRUE(loggedError({"line 2 (level 1)"}));
}

TEST_F(OneLevelModeTest, NoGoodLevelAtAllGivesTheOneBuiltInLevel)
{
    // Covers an empty text, one with blank lines only, and one with three broken lines. The last
    // also gives a single level, not three copies, since there is no good level to borrow from.
    const std::string texts[] = {"", "\r\n\n  \r", "not json\n[]\n{\"aiConfig\":[]}"};
    for (const std::string& text : texts) {
        errors.clear();
        const auto table = OneLevelMode::parseLevels(text, "Levels/test");
        ASSERT_EQ(table.size(), 1u) << '"' << text << '"';
        EXPECT_TRUE(loggedError({"Levels/test has no level"})) << '"' << text << '"';
        const LevelConfig& level = table[0];
        ASSERT_EQ(level.aiConfig.size(), 1u);
        const ManConfig& enemy = level.aiConfig[0];
        EXPECT_TRUE(sameVec(enemy.pos, OneLevelMode::aiSinglePos));
        EXPECT_TRUE(sameVec(level.playerConfig.pos, OneLevelMode::playerPos));
        // These bounds describe an easy fight and leave the exact numbers of the built-in level
        // free to change.
        EXPECT_GT(enemy.hp, 0);
        EXPECT_LT(enemy.hp, level.playerConfig.hp) << "a gentle level";
        EXPECT_LE(enemy.ac, 50);
        EXPECT_EQ(enemy.bs, 1);
        EXPECT_EQ(level.playerConfig.bs, 1);
        EXPECT_EQ(level.playerConfig.dr, 1);
        EXPECT_GT(level.mission_time, 0);
    }
}

TEST_F(OneLevelModeTest, TheShippedLevelFileIsClean)
{
    // Reads the real asset, so this test fails when an edit to the level file breaks a line or
    // leaves the ranges below.
    const std::optional<std::string> text = Resources::loadText(OneLevelMode::LEVEL_FILE);
    ASSERT_TRUE(text) << "assets/Levels/levels.txt";
    const auto table = OneLevelMode::parseLevels(*text);
    // The message is evaluated only when the check fails, so front is not called on an empty
    // vector.
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_GE(table.size(), 40u);
    const LevelConfig& tutorial = table[0];
    // Gentle means one weak enemy; its attack chance stays high, since an enemy that keeps
    // defending backs away faster than the player can follow.
    ASSERT_EQ(tutorial.aiConfig.size(), 1u);
    EXPECT_LT(tutorial.aiConfig[0].hp, tutorial.playerConfig.hp);
    // Enemies at the fixed places pass the position checks by themselves, as their largest x is 11
    // and largest y is 4. The limits of 24 and 14 therefore test the fourth and fifth enemies,
    // which keep the positions from the file.
    for (std::size_t n = 0; n < table.size(); ++n) {
        const LevelConfig& level = table[n];
        EXPECT_GE(level.aiConfig.size(), 1u) << "level " << n;
        EXPECT_LE(level.aiConfig.size(), 5u) << "level " << n;
        EXPECT_GT(level.mission_time, 0) << "level " << n;
        for (const ManConfig& enemy : level.aiConfig) {
            EXPECT_GE(enemy.mi, 0) << "level " << n;
            EXPECT_LE(enemy.mi, 7) << "level " << n;
            EXPECT_LT(std::abs(enemy.pos.x), 24) << "level " << n;
            EXPECT_LT(std::abs(enemy.pos.y), 14) << "level " << n;
        }
    }
}

// Numbers outside the table give its nearest end: -3 gives level 0, and count + 5 gives level
// count - 1. Comparing addresses also proves that getConfig returns a reference into one lasting
// table.
TEST_F(OneLevelModeTest, GetConfigClampsIntoTheSharedTable)
{
    const int count = OneLevelMode::getLevelCount();
    ASSERT_GE(count, 1);
    const std::optional<std::string> text = Resources::loadText(OneLevelMode::LEVEL_FILE);
    ASSERT_TRUE(text);
    EXPECT_EQ(static_cast<std::size_t>(count), OneLevelMode::parseLevels(*text).size())
        << "the table is the level file";

    const LevelConfig* first = &OneLevelMode::getConfig(0);
    const LevelConfig* last = &OneLevelMode::getConfig(count - 1);
    EXPECT_EQ(&OneLevelMode::getConfig(-3), first);
    EXPECT_EQ(&OneLevelMode::getConfig(-1), first);
    EXPECT_EQ(&OneLevelMode::getConfig(count), last);
    EXPECT_EQ(&OneLevelMode::getConfig(count + 5), last);
    EXPECT_EQ(&OneLevelMode::getConfig(0), first) << "the same entry every time, not a copy";
    // In a table of one level, index 1 is clamped to entry 0, and the addresses would be equal.
    if (count > 1) {
        EXPECT_NE(&OneLevelMode::getConfig(1), first);
    }
    for (int n = 0; n < count; ++n) {
        EXPECT_TRUE(sameVec(OneLevelMode::getConfig(n).playerConfig.pos, {-7, 0, 0})) << "level " << n;
    }
}

TEST_F(OneLevelModeTest, SceneName)
{
    EXPECT_EQ(OneLevelMode::getSceneName(), "OneLevel_gaint");
}

// The store is new for each test, so everything reads 0 at first. The setters write what they are
// given, so a caller that wants progress only to grow must compare with the stored value itself.
// What saveLevelStart writes, getLevelStar reads back for the same level.
TEST_F(OneLevelModeTest, ProgressGoesToTheStoreAsGiven)
{
    EXPECT_EQ(OneLevelMode::getLevelCurrent(), 0);
    EXPECT_EQ(OneLevelMode::getUnlockedLevel(), 0);
    EXPECT_EQ(OneLevelMode::getLevelStar(4), 0);

    OneLevelMode::saveLevelCurrent(12);
    EXPECT_EQ(OneLevelMode::getLevelCurrent(), 12);
    OneLevelMode::saveLevelCurrent(OneLevelMode::getLevelCount() + 3);
    EXPECT_EQ(OneLevelMode::getLevelCurrent(), OneLevelMode::getLevelCount() + 3) << "no range check";

    OneLevelMode::unlockLevel(7);
    EXPECT_EQ(OneLevelMode::getUnlockedLevel(), 7);
    OneLevelMode::unlockLevel(3);
    EXPECT_EQ(OneLevelMode::getUnlockedLevel(), 3) << "no comparison with the stored level";

    OneLevelMode::saveLevelStart(4, 3);
    EXPECT_EQ(OneLevelMode::getLevelStar(4), 3);
    OneLevelMode::saveLevelStart(4, 1);
    EXPECT_EQ(OneLevelMode::getLevelStar(4), 1) << "fewer stars replace more";
    // Stars are kept per level, so saving those of level 4 leaves level 5 at 0.
    EXPECT_EQ(OneLevelMode::getLevelStar(5), 0);
}

} // namespace

// A level file of a hundred thousand lines: the first MAX_LEVELS play, the rest are said once and
// not read, and a refused line of megabytes is quoted in part.
TEST_F(OneLevelModeTest, LevelsPastTheBoundAreNotPlayedAndSaidOnce)
{
    std::string text = R"({"aiConfig": [{"hp": 10, "bs": 1, "name": ")" + std::string(1 << 20, 'n') + "\n";
    for (int n = 1; n < 100'000; ++n) {
        // Level n stands on line n + 1 with hit points 1 + n % 1000. There are no blank lines, so
        // the first line not played is MAX_LEVELS + 1.
        text += levelLine(1, 1 + n % 1000) + "\n";
    }
    const auto table = OneLevelMode::parseLevels(text, "Levels/test");
    ASSERT_EQ(table.size(), OneLevelMode::MAX_LEVELS);
    EXPECT_EQ(table.back().playerConfig.hp, 1 + (OneLevelMode::MAX_LEVELS - 1) % 1000);
    ASSERT_EQ(errors.size(), 3u); // the long line, where it plays, the bound
    // The first error is the one about the long line; without a cut it would carry the whole
    // megabyte.
    EXPECT_LT(errors[0].size(), 400u) << "quoted in part";
    EXPECT_TRUE(loggedError({"Levels/test line 1 (level 0) is not a level"}));
    EXPECT_TRUE(
        loggedError({"Levels/test has more levels than the " + std::to_string(OneLevelMode::MAX_LEVELS),
                     "lines from " + std::to_string(OneLevelMode::MAX_LEVELS + 1) + " on are not played"}));
}

// Too many enemies do not make a line broken. The list is cut to the first MAX_ENEMIES and the
// level keeps its own player, here with 102 hit points, instead of copying level 0.
TEST_F(OneLevelModeTest, ALevelAskingForTooManyEnemiesFieldsTheFirstOnesAndSaysSo)
{
    const std::size_t many = OneLevelMode::MAX_ENEMIES * 12;
    const auto table = OneLevelMode::parseLevels(
        levelLine(1, 101) + "\n" + levelLine(static_cast<int>(many), 102), "Levels/test");
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[1].playerConfig.hp, 102) << "the level itself is kept";
    ASSERT_EQ(table[1].aiConfig.size(), OneLevelMode::MAX_ENEMIES);
    // Enemy hit points are 10 times the place in the list, so this value at the end proves that
    // the surplus was cut from the back.
    EXPECT_EQ(table[1].aiConfig.back().hp, 10.0f * OneLevelMode::MAX_ENEMIES) << "in their order";
    EXPECT_TRUE(loggedError({"Levels/test line 2 (level 1)", std::to_string(many) + " enemies",
                             "the first " + std::to_string(OneLevelMode::MAX_ENEMIES)}));
    EXPECT_EQ(table[0].aiConfig.size(), 1u);
}
