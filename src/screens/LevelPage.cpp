/*
 * Turns slot numbers into level numbers and gives the buttons their stars and lock state, reading
 * the progress once at start; pageIndex has to be set by then.
 */
#include "screens/LevelPage.h"

#include "battle/OneLevelMode.h"
#include "engine/core/Fields.h"
#include "screens/Level.h"
#include "screens/LevelSelectController.h"
#include "services/Data.h"

#include <algorithm>

void LevelPage::readFields(const Fields& fields)
{
    fields.read("levels", levels);
}

void LevelPage::start()
{
    const int count = OneLevelMode::getLevelCount();
    const int perPage = LevelSelectController::levelsCountInPage;
    // With 20 levels, page 2 ends at min(23, 19) = 19, so its slots 4 to 7 are hidden.
    const int last = std::min(pageIndex * perPage + perPage - 1, count - 1);
    const int unlocked = Data::getUnlockedLevel();
    for (int i = 0; i < static_cast<int>(levels.size()); ++i) {
        Level* slot = levels[static_cast<std::size_t>(i)].get();
        if (!slot) {
            continue;
        }
        const int level = pageIndex * perPage + i;
        if (level > last) {
            slot->setUnvisible();
        } else {
            slot->setValue(Data::getStarNormal(level), unlocked >= level, level);
        }
    }
}
