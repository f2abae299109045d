/*
 * Looks the tag of a struck part up in a fixed table of coin rewards, so "head" yields 2 and a tag
 * without an entry, such as "weaponBody", yields 0.
 */
#include "fight/AttackCoin.h"

#include "fight/Constants.h"

int AttackCoin::getCoinsByTag(std::string_view tag)
{
    const auto& table = coins();
    const auto found = table.find(tag);
    return found == table.end() ? 0 : found->second;
}

const std::map<std::string, int, std::less<>>& AttackCoin::coins()
{
    // Part tag n is PART_TAGS[n - 1].
    static const std::map<std::string, int, std::less<>> table = {
        {std::string(Constants::Tag::PART_TAGS[0]), 2},
        {std::string(Constants::Tag::PART_TAGS[1]), 1},
        {std::string(Constants::Tag::PART_TAGS[2]), 1},
    };
    return table;
}
