#include "monetization/HouseAds.h"

#include "services/CharacterManager.h"
#include "services/Data.h"

#include <algorithm>
#include <vector>

DesktopAdService::HouseAd HouseAds::pick(int serial)
{
    const std::vector<int> owned = Data::getUnlockedCharacters();
    std::vector<const Character*> notOwned;
    for (const Character* c : CharacterManager::getAllCharacter()) {
        if (std::find(owned.begin(), owned.end(), c->id) == owned.end()) {
            notOwned.push_back(c);
        }
    }
    if (notOwned.empty() || serial % 3 == 2) {
        return {"Endless mode", "Fallen enemies come back stronger. How many can you beat in one run?",
                "Pictures/head_round"};
    }
    const Character& c = *notOwned[static_cast<std::size_t>(serial - serial / 3) % notOwned.size()];
    return {"Play as " + c.name,
            "Buy " + c.name + " with coins on the character screen and win with " + c.name + "'s own weapon.",
            c.image};
}
