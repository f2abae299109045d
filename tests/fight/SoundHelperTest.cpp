/*
 * Checks how getSoundIndex turns two part tags into the number a contact sound is filed under. A
 * listed tag stands for its 1-based position in tagIndex, and the code is 10 times the lower
 * position plus the higher, so the order of the arguments does not matter. The cases go from
 * literal tag texts to the listed positions in pairs, then to texts that have no position.
 */
#include "fight/SoundHelper.h"

#include "fight/Constants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <set>
#include <string_view>

namespace {

// Tag at 1-based position n in the collision-sound order.
std::string_view at(int n)
{
    // Positions count from 1 and tagIndex from 0. An n below 1 would wrap round to a huge index.
    return SoundHelper::tagIndex[static_cast<std::size_t>(n - 1)];
}

TEST(SoundHelperTest, CodesFollowThePartNumbersOfTheTagTexts)
{
    // The texts the templates carry, with the codes their sounds are filed under.
    struct Case {
        std::string_view a, b;
        int code;
    };
    const Case cases[] = {
        {"head", "head", 11},
        {"body", "head", 12},
        {"bodyAttack", "body", 23},
        {"weaponBody", "head", 14},
        {"weaponAttack", "body", 25},
        {"bodyWeaponAttack", "bodyAttack", 36},
        {"weaponBody", "weaponAttack", 45},
        {"bodyWeaponAttack", "bodyWeaponAttack", 66},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SoundHelper::getSoundIndex(c.a, c.b), c.code) << c.a << " on " << c.b;
    }
}

TEST(SoundHelperTest, KnownCodes)
{
    EXPECT_EQ(SoundHelper::getSoundIndex(at(1), at(1)), 11);
    EXPECT_EQ(SoundHelper::getSoundIndex(at(2), at(5)), 25);
    EXPECT_EQ(SoundHelper::getSoundIndex(at(5), at(2)), 25);
    EXPECT_EQ(SoundHelper::getSoundIndex(at(6), at(6)), 66);
    EXPECT_EQ(SoundHelper::getSoundIndex("head", "weaponAttack"), 15);
}

TEST(SoundHelperTest, TwentyOneCodesWithTensNotAboveUnits)
{
    // The 36 ordered pairs fall together into 21 codes: 6 of a tag with itself and 15 of two
    // different tags.
    std::set<int> codes;
    for (int a = 1; a <= 6; ++a) {
        for (int b = 1; b <= 6; ++b) {
            const int code = SoundHelper::getSoundIndex(at(a), at(b));
            EXPECT_EQ(code, SoundHelper::getSoundIndex(at(b), at(a))) << a << "," << b;
            EXPECT_EQ(code, 10 * std::min(a, b) + std::max(a, b)) << a << "," << b;
            EXPECT_LE(code / 10, code % 10) << code;
            codes.insert(code);
        }
    }
    EXPECT_EQ(codes.size(), 21u);
    EXPECT_EQ(*codes.begin(), 11);
    EXPECT_EQ(*codes.rbegin(), 66);
}

TEST(SoundHelperTest, UnlistedTagGivesACodeOutsideTheTwentyOne)
{
    // Letter case counts in the lookup: Head is a stranger although head is listed. Two strangers
    // give 10 x 0 + 0 = 0.
    for (const std::string_view stranger : {std::string_view(""), std::string_view("Player1"),
                                            std::string_view("Head"), std::string_view("Untagged")}) {
        EXPECT_EQ(SoundHelper::getSoundIndex(stranger, stranger), 0);
        for (int n = 1; n <= 6; ++n) {
            // Position -1 against position n - 1: n either way round.
            EXPECT_EQ(SoundHelper::getSoundIndex(stranger, at(n)), n) << '"' << stranger << '"';
            EXPECT_EQ(SoundHelper::getSoundIndex(at(n), stranger), n) << '"' << stranger << '"';
        }
    }
}

} // namespace
