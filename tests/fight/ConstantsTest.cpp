/*
 * Pins the literal text of the fight constants: one test compares the listed tag, material and
 * prefab constants with their exact spellings, the other fixes the order of the part tag array.
 * Both compare std::string_view values, so equality goes by characters and letter case counts. The
 * tests share no state and may run in either order.
 */
#include "fight/Constants.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>
#include <vector>

namespace {

TEST(ConstantsTest, TextsAreExact)
{
    using C = Constants;
    const std::vector<std::pair<std::string_view, std::string_view>> cases = {
        {C::Tag::TAG_HEAD, "head"},
        {C::Tag::TAG_BODY, "body"},
        {C::Tag::TAG_BODY_ATTACK, "bodyAttack"},
        {C::Tag::TAG_WEAPON_BODY, "weaponBody"},
        {C::Tag::TAG_WEAPON_ATTACK, "weaponAttack"},
        {C::Tag::TAG_BODY_WEAPON_ATTACK, "bodyWeaponAttack"},
        {C::Tag::TAG_PLAYER_1, "Player1"},
        {C::Tag::TAG_PLAYER_2, "Player2"},
        {C::Tag::TAG_AI, "AI"},
        {C::Tag::TAG_BOUNDER, "Bounder"},
        {C::Material::MATERIAL_COLOR_RED, "Material/ColorRed"},
        {C::Material::MATERIAL_COLOR_CHANGE1, "Material/ColorChange1"},
        {C::Material::MATERIAL_COLOR_CHANGE2, "Material/ColorChange2"},
        {C::Prefabs::PREFAB_BLOOD, "Prefabs/blood"},
        {C::Prefabs::PREFAB_BLOOD_NO, "Prefabs/blood_no"},
        {C::Prefabs::PREFAB_ADD_COIN, "Prefabs/add_coin"},
        {C::Prefabs::PREFAB_HEAD_KICK, "Prefabs/headKick"},
        {C::Prefabs::PREFAB_BODY_KICK, "Prefabs/bodyKick"},
    };
    // A mismatch doesn't stop the loop, so one run reports each wrong text.
    for (const auto& [constant, text] : cases) {
        EXPECT_EQ(constant, text);
    }
}

TEST(ConstantsTest, PartTagsAreNumberedAsTheContentKnowsThem)
{
    // Part tag n is PART_TAGS[n - 1]: the texts the templates carry, in the numbering that coin
    // rewards and contact sound codes are written in.
    const std::vector<std::string_view> byNumber = {"head",       "body",         "bodyAttack",
                                                    "weaponBody", "weaponAttack", "bodyWeaponAttack"};
    // Comparing whole vectors checks length as well as order: an added, dropped or swapped tag
    // fails. Index 3, for instance, must hold "weaponBody", part tag 4.
    EXPECT_EQ(
        std::vector<std::string_view>(Constants::Tag::PART_TAGS.begin(), Constants::Tag::PART_TAGS.end()),
        byNumber);
}

} // namespace
