/*
 * Builds each ad from its serial number and the characters the player owns at that moment. A
 * character ad's action leaves the fighter's id in the run's context and loads the character
 * screen, which collects it through `takeFighterToShow`.
 */
#include "monetization/HouseAds.h"

#include "battle/ConstantsScene.h"
#include "engine/core/Context.h"
#include "engine/core/Engine.h"
#include "services/CharacterManager.h"
#include "services/Data.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {
/// The fighter a "Play now" asked for, until the character screen takes it.
struct FighterToShow {
    std::optional<int> id;
};
} // namespace

DesktopAdService::HouseAd HouseAds::pick(int serial)
{
    const std::vector<int> owned = Data::getUnlockedCharacters();
    std::vector<const Character*> notOwned;
    for (const Character* c : CharacterManager::getAllCharacter()) {
        if (std::find(owned.begin(), owned.end(), c->id) == owned.end()) {
            notOwned.push_back(c);
        }
    }
    // The empty check also protects the modulo below from a division by zero. Serials 2, 5 and 8
    // go to the endless mode.
    if (notOwned.empty() || serial % 3 == 2) {
        return {"Endless mode", "Fallen enemies come back stronger. How many can you beat in one run?",
                "Pictures/head_round", [] {
                    Data::setLastPlayEndless(true);
                    Engine::current().scenes().loadScene(Constants::Scene::SCENE_BATTLE_ONE_ENDLESS);
                }};
    }
    // Subtracting the endless turns already passed keeps the characters in sequence: serials 0, 1,
    // 3, 4 give 0, 1, 2, 3, so none is skipped.
    const Character& c = *notOwned[static_cast<std::size_t>(serial - serial / 3) % notOwned.size()];
    return {"Play as " + c.name,
            "Buy " + c.name + " with coins on the character screen and win with " + c.name + "'s own weapon.",
            c.image, [id = c.id] {
                Context::current().get<FighterToShow>().id = id;
                Engine::current().scenes().loadScene(Constants::Scene::SCENE_CHARACTER_SELECT);
            }};
}

std::optional<int> HouseAds::takeFighterToShow()
{
    // Reading also clears the id, so a later visit to the screen does not jump to an old ad's
    // fighter.
    return std::exchange(Context::current().get<FighterToShow>().id, std::nullopt);
}
