/*
 * Maps a pair of part tags to one number, whichever tag comes first.
 */
#include "fight/SoundHelper.h"

#include <algorithm>

namespace {

// 0-based position of `tag` in `tags`, -1 when absent.
int indexOf(const std::array<std::string_view, 6>& tags, std::string_view tag)
{
    const auto found = std::find(tags.begin(), tags.end(), tag);
    return found == tags.end() ? -1 : static_cast<int>(found - tags.begin());
}

} // namespace

int SoundHelper::getSoundIndex(std::string_view tag1, std::string_view tag2)
{
    const int i = indexOf(tagIndex, tag1);
    const int j = indexOf(tagIndex, tag2);
    // Positions 4 and 1 give 4 + 10 × 1 + 11 = 25; the 11 makes both digits 1-based.
    return i > j ? i + 10 * j + 11 : 10 * i + j + 11;
}
