/*
 * Keeps the endless fight supplied with fighters. awake() makes the player and the first enemy,
 * then subscribes to deaths and revivals; from there an enemy's death schedules genAIDelay(),
 * which picks a point and calls genAI(). allMan serves the spacing of spawn points and aiList the
 * retargeting of enemies on a new player, so a death takes the fallen out of them at once.
 * playerDie spans the time from the player's fall to GAME_RELIVE and holds back both targets and
 * healing.
 */
#include "battle/OneEndlessManGenManager.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/ui/Image.h"
#include "fight/Constants.h"
#include "fight/ManAI.h"
#include "fight/ManPlayer.h"
#include "services/CharacterManager.h"
#include "services/Data.h"
#include "services/EventService.h"
#include "services/MessageImp.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {
constexpr const char* GEN_AI_DELAY_CALL = "genAIDelay";

/// The four spawn candidates: (10 i, 5 j) for i, j in {-1, 0}.
constexpr std::array<Vec3, 4> SPAWN_CANDIDATES{Vec3{-10, -5, 0}, Vec3{-10, 0, 0}, Vec3{0, -5, 0},
                                               Vec3{0, 0, 0}};
} // namespace

void OneEndlessManGenManager::readFields(const Fields& fields)
{
    BattleSpawner::readFields(fields);
    fields.read("HPSliderAI", HPSliderAI);
}

void OneEndlessManGenManager::awake()
{
    BattleSpawner::awake();
    genPlayer();
    genAI(FIRST_AI_POS);
    EventService& bus = EventService::Instance();
    dieSubscription_ =
        bus.GetEvent<MessageImp::DIE_MAN>().Subscribe(this, &OneEndlessManGenManager::onManEntityDie);
    reliveSubscription_ =
        bus.GetEvent<MessageImp::GAME_RELIVE>().Subscribe(this, &OneEndlessManGenManager::onGameRelive);
    DragPad::atRest(contoller.get(), contollerDot.get());
}

ManPlayer* OneEndlessManGenManager::genPlayer()
{
    ManPlayer* player =
        spawnPlayer(CharacterManager::findCharacterById(Data::getCharacterPlayer1()), PLAYER_POS);
    if (!player) {
        return nullptr;
    }
    player->updateHPSlider();
    GameObject* root = &player->gameObject();
    allMan.emplace_back(root);
    // Enemies made while the player was down have no target yet; this gives the new fighter to
    // them and to those that outlived the old one. At the start of the battle aiList is still
    // empty, and genAI() sets the target itself.
    for (const Ref<ManAI>& entry : aiList) {
        if (ManAI* ai = entry.get()) {
            ai->players.emplace_back(root);
        }
    }
    return player;
}

GameObject* OneEndlessManGenManager::genAI(Vec3 pos)
{
    ManAI* ai = spawnEnemy(CharacterManager::getRandomCharacter(), pos);
    if (!ai) {
        return nullptr;
    }
    // Both fields get the same value, so the enemy starts at full health. AIGenCount does not
    // include this enemy yet: the first gets 10 + 4 * 0 = 10, the 23rd 10 + 4 * 22 = 98, and the
    // 24th would get 102 but is held at 100.
    ai->HP = ai->HP_BASE =
        std::min(ENDLESS_HP_INIT + ENDLESS_HP_INCRESE * static_cast<float>(AIGenCount), HPMax);
    ai->players.clear();
    // Between a fall and the revival the list stays empty, until genPlayer() fills it.
    if (ManPlayer* player = manPlayer.get(); player && !playerDie) {
        ai->players.emplace_back(&player->gameObject());
    }
    aiList.emplace_back(ai);
    // Up to three at once, and the HUD only pops up the last one hit.
    joinCrowd(*ai);
    GameObject* root = &ai->gameObject();
    allMan.emplace_back(root);
    ++AIGenCount;
    return root;
}

float OneEndlessManGenManager::clearance(Vec3 p) const
{
    // Starting from the largest float makes a stage without fighters count as clear.
    float nearest = std::numeric_limits<float>::max();
    for (const Ref<GameObject>& entry : allMan) {
        if (const GameObject* o = entry.get()) {
            nearest = std::min(nearest, (o->position() - p).length());
        }
    }
    return nearest;
}

Vec3 OneEndlessManGenManager::genAIPos()
{
    for (int draw = 0; draw < MAX_POS_DRAWS; ++draw) {
        const Vec3 candidate{10.0f * static_cast<float>(Random::range(-1, 1)),
                             5.0f * static_cast<float>(Random::range(-1, 1)), 0};
        // A point exactly SPAWN_CLEARANCE away passes. With a lone fighter at (-9, 0, 0), the
        // point (-10, 0, 0) is 1 away and refused, while (-10, -5, 0) is about 5.1 away and taken.
        if (clearance(candidate) >= SPAWN_CLEARANCE) {
            return candidate;
        }
    }
    // Every point was taken each time; drawing on may never end, so take the roomiest one.
    const Vec3 roomiest = *std::max_element(std::begin(SPAWN_CANDIDATES), std::end(SPAWN_CANDIDATES),
                                            [this](Vec3 a, Vec3 b) { return clearance(a) < clearance(b); });
    if (!boundLogged_) {
        boundLogged_ = true;
        Log::info("endless: no spawn point clear of the fighters after " + std::to_string(MAX_POS_DRAWS) +
                  " draws; the enemy comes in at the one farthest from them");
    }
    return roomiest;
}

void OneEndlessManGenManager::genAIDelay()
{
    genAI(genAIPos());
    if (AIKilledCount == AIGenStep1 || AIKilledCount == AIGenStep2) {
        // The enemy made just above is already in allMan, so this second point is measured against
        // it too.
        genAI(genAIPos());
    }
}

void OneEndlessManGenManager::onManEntityDie(Man& man)
{
    GameObject* fallen = &man.gameObject();
    // Done for a fallen player as well, so no body keeps a spawn point blocked; references whose
    // object is gone leave on the same pass.
    std::erase_if(allMan, [fallen](const Ref<GameObject>& o) { return o.get() == fallen || !o; });
    if (!fallen->compareTag(Constants::Tag::TAG_AI)) {
        playerDie = true;
        return;
    }
    ++AIKilledCount;
    // Each kill has its own replacement, even when two fall within the same second.
    invokeAnother(GEN_AI_DELAY_CALL, GEN_AI_DELAY, [this] { genAIDelay(); });
    std::erase_if(aiList, [&man](const Ref<ManAI>& ai) { return ai.get() == &man || !ai; });

    // A fallen player is not healed back to life by a kill its weapon made while bursting apart.
    ManPlayer* player = manPlayer.get();
    if (!player || playerDie || !player->isAlive()) {
        return;
    }
    // The cap matters near full health: 98 of 100 plus 5 gives 100, not 103.
    player->HP = std::min(player->HP + KILL_HEAL, player->HP_BASE);
    player->updateHPSlider();
}

void OneEndlessManGenManager::onGameRelive()
{
    playerDie = false;
}

void OneEndlessManGenManager::onPlayerAttack(Man& target, FightCollider& /*targetCollision*/,
                                             FightCollider& /*ownerCollission*/, Vec3 /*hitPos*/)
{
    showAttackHP(target, HPSliderAI.get());
}
