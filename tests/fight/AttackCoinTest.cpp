#include "fight/AttackCoin.h"

#include "fight/Constants.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

TEST(AttackCoinTest, ComboConstants)
{
    EXPECT_EQ(AttackCoin::combo_coin_init, 2);
    EXPECT_EQ(AttackCoin::combo_coin_increase, 1);
    // The n-th blow of a combo pays init + (n - 2) * increase = n coins.
    for (int n = 2; n <= 6; ++n) {
        EXPECT_EQ(AttackCoin::combo_coin_init + (n - 2) * AttackCoin::combo_coin_increase, n);
    }
}

TEST(AttackCoinTest, CoinsByStruckPartTag)
{
    using Tag = Constants::Tag;
    const std::vector<std::pair<std::string_view, int>> cases = {
        {Tag::TAG_HEAD, 2},
        {Tag::TAG_BODY, 1},
        {Tag::TAG_BODY_ATTACK, 1},
        {Tag::TAG_WEAPON_BODY, 0},
        {Tag::TAG_WEAPON_ATTACK, 0},
        {Tag::TAG_BODY_WEAPON_ATTACK, 0},
        {Tag::TAG_PLAYER_1, 0},
        {Tag::TAG_AI, 0},
        {Tag::TAG_BOUNDER, 0},
        {"", 0},
        {"Head", 0},
        {"head ", 0},
        {"Untagged", 0},
    };
    for (const auto& [tag, coins] : cases) {
        EXPECT_EQ(AttackCoin::getCoinsByTag(tag), coins) << '"' << tag << '"';
    }
}

TEST(AttackCoinTest, PartTagsByNumberPayAsListed)
{
    // Part tag n is PART_TAGS[n - 1]: 2 coins for part tag 1, 1 for part tags 2 and 3, none after.
    const int expected[] = {2, 1, 1, 0, 0, 0};
    for (int n = 1; n <= 6; ++n) {
        EXPECT_EQ(AttackCoin::getCoinsByTag(Constants::Tag::PART_TAGS[static_cast<std::size_t>(n - 1)]),
                  expected[n - 1])
            << "part tag " << n;
    }
    // Lookup goes by content, whatever kind of text the tag arrives in.
    const std::string head = "head";
    EXPECT_EQ(AttackCoin::getCoinsByTag(head), 2);
}

} // namespace
