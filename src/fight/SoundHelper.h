#pragma once

#include "fight/Constants.h"

#include <array>
#include <string_view>

/// Turns the tags of two parts in contact into the code of their contact sound. The fighter class
/// reaches it as Man::SoundHelper.
class SoundHelper {
public:
    /// The six part tags in collision-sound order: part tag 1 first, part tag 6 last.
    static constexpr std::array<std::string_view, 6> tagIndex = Constants::Tag::PART_TAGS;

    /// The contact sound code of two part tags: 10 × (lower 1-based position in tagIndex) + (higher
    /// one), so 11 to 66 with the tens digit never above the units digit, 21 codes, either argument
    /// order. A tag not in tagIndex counts as position -1 and gives a code from 0 to 6, outside the 21.
    [[nodiscard]] static int getSoundIndex(std::string_view tag1, std::string_view tag2);
};
