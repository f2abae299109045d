/*
 * Checks the character catalogue: its eight records, the lookup by id, the random draw and the
 * conversion to and from JSON. A record's id equals its position in the list, and the tests use it
 * as an index. The list holds pointers to the records and lookups return references, so several
 * tests compare addresses to show that no copy is handed out. No fixture is needed, since the
 * catalogue is read through static calls.
 */
#include "services/CharacterManager.h"

#include "engine/core/Json.h"
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace {

TEST(CharacterManagerTest, CatalogueHoldsTheTableExactly)
{
    struct Row {
        int cost;
        float attackValue;
        float defendValue;
        float complexValue;
    };
    // The row number is the character id: row 5 costs 1000 and has the values 8.1, 4.8 and 7.1.
    const std::array<Row, 8> table = {{
        {0, 4.73f, 8.48f, 6.45f},
        {200, 5.73f, 5.18f, 5.45f},
        {300, 6.13f, 6.18f, 6.05f},
        {500, 7.0f, 5.18f, 7.15f},
        {700, 7.9f, 4.18f, 6.9f},
        {1000, 8.1f, 4.8f, 7.1f},
        {1000, 8.0f, 7.0f, 7.0f},
        {1200, 8.5f, 5.18f, 7.8f},
    }};
    const auto all = CharacterManager::getAllCharacter();
    // Has to stop the test on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(all.size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Character& c = *all[i];
        EXPECT_EQ(c.id, static_cast<int>(i));
        EXPECT_EQ(c.cost, table[i].cost) << i;
        // Single-precision values as written, compared exactly.
        EXPECT_EQ(c.attackValue, table[i].attackValue) << i;
        EXPECT_EQ(c.defendValue, table[i].defendValue) << i;
        EXPECT_EQ(c.complexValue, table[i].complexValue) << i;
    }
    EXPECT_EQ(CharacterManager::DEFAULT_CHARACTER_ID, 0);
}

TEST(CharacterManagerTest, EveryRecordHasItsOwnNameAndPaths)
{
    // Names and paths share one set, so a text used twice anywhere makes it smaller than 4 texts
    // times 8 characters, which is 32.
    std::set<std::string> texts;
    for (const Character* c : CharacterManager::getAllCharacter()) {
        ASSERT_FALSE(c->name.empty());
        // All three paths are built from the name: character 0, "Stick", has its image at
        // "Characters/Stick/full".
        const std::string folder = "Characters/" + c->name + "/";
        EXPECT_EQ(c->image, folder + "full");
        EXPECT_EQ(c->head, folder + "head");
        EXPECT_EQ(c->prefab, folder + "fighter");
        texts.insert({c->name, c->image, c->head, c->prefab});
    }
    EXPECT_EQ(texts.size(), 4u * 8u);
    EXPECT_EQ(CharacterManager::findCharacterById(0).name, "Stick");
}

TEST(CharacterManagerTest, FindByIdReturnsTheCataloguesOwnRecord)
{
    const Character& five = CharacterManager::findCharacterById(5);
    EXPECT_EQ(five.id, 5);
    EXPECT_EQ(five.cost, 1000);
    EXPECT_EQ(five.attackValue, 8.1f);
    EXPECT_EQ(five.defendValue, 4.8f);
    EXPECT_EQ(five.complexValue, 7.1f);

    // Compares addresses, not contents: two lookups must reach the same object, and the loop below
    // ties each one to its list entry.
    EXPECT_EQ(&CharacterManager::findCharacterById(3), &CharacterManager::findCharacterById(3));
    const auto all = CharacterManager::getAllCharacter();
    for (int id = 0; id < 8; ++id) {
        EXPECT_EQ(&CharacterManager::findCharacterById(id), all[static_cast<std::size_t>(id)]);
    }
}

TEST(CharacterManagerTest, UnknownIdFallsBackToTheFirstRecord)
{
    const Character* first = &CharacterManager::findCharacterById(0);
    // 8 is the first id past the end and -1 the last one before the start. The final value is the
    // smallest int, written as a subtraction because 2147483648 does not fit an int.
    for (const int id : {8, -1, 100, -2147483647 - 1}) {
        EXPECT_EQ(&CharacterManager::findCharacterById(id), first) << id;
    }
}

TEST(CharacterManagerTest, AllCharacterIsANewListEachTime)
{
    auto all = CharacterManager::getAllCharacter();
    ASSERT_EQ(all.size(), 8u);
    // Changes the caller's list both in part and completely. Only pointers in this list are lost,
    // so the next call must again return eight records in order.
    all.erase(all.begin() + 2);
    all.clear();
    const auto again = CharacterManager::getAllCharacter();
    ASSERT_EQ(again.size(), 8u);
    for (std::size_t i = 0; i < again.size(); ++i) {
        EXPECT_EQ(again[i]->id, static_cast<int>(i));
    }
}

TEST(CharacterManagerTest, RandomDrawsEveryCharacterAboutEquallyOften)
{
    constexpr int draws = 8000;
    // A fixed seed makes the counts the same in each run.
    Random::seed(20240607);
    std::array<int, 8> counts{};
    for (int n = 0; n < draws; ++n) {
        const Character& c = CharacterManager::getRandomCharacter();
        // Stops at a record that is not the catalogue's own before its id is used as an index into
        // the counts.
        ASSERT_EQ(&c, &CharacterManager::findCharacterById(c.id)) << "a record of the catalogue";
        ++counts[static_cast<std::size_t>(c.id)];
    }
    // 1000 expected each, standard deviation about 30: the band is wide enough for any seed.
    for (std::size_t id = 0; id < counts.size(); ++id) {
        // The band of 150 either way is about five standard deviations: the square root of 8000 ×
        // 1/8 × 7/8 is about 29.6.
        EXPECT_GT(counts[id], 850) << id;
        EXPECT_LT(counts[id], 1150) << id;
    }
}

TEST(CharacterManagerTest, RecordSerializesAsAWhole)
{
    const Character& seven = CharacterManager::findCharacterById(7);
    // Parsed as plain JSON first, so the member names are checked on their own; a round trip alone
    // would also pass if writer and reader shared a wrong name.
    const Json json = Json::parse(dumpRecord(seven));
    EXPECT_EQ(json.at("id"), 7);
    EXPECT_EQ(json.at("prefab"), seven.prefab);
    const auto back = parseRecord<Character>(json.dump());
    // The parser returns an optional, so the test must stop here if it is empty, before the fields
    // are read through it.
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->id, seven.id);
    EXPECT_EQ(back->name, seven.name);
    EXPECT_EQ(back->image, seven.image);
    EXPECT_EQ(back->head, seven.head);
    EXPECT_EQ(back->prefab, seven.prefab);
    EXPECT_EQ(back->cost, seven.cost);
    EXPECT_EQ(back->attackValue, seven.attackValue);
    EXPECT_EQ(back->defendValue, seven.defendValue);
    EXPECT_EQ(back->complexValue, seven.complexValue);

    // Absent members keep their defaults.
    const auto partial = parseRecord<Character>(R"({"id": 2, "name": "x"})");
    ASSERT_TRUE(partial.has_value());
    // The catalogue's character 2 costs 300, so 0 shows that missing members are not filled in
    // from the record with the same id.
    EXPECT_EQ(partial->cost, 0);
    EXPECT_EQ(partial->prefab, "");
}

} // namespace
