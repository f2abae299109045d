/*
 * Turns a level record into fighters on the stage and ties them to the HUD. spawn() keeps the
 * level in config and places the player before the enemies, because spawnEnemy() points each enemy
 * at manPlayer. The length of aiConfig chooses the HUD: a lone enemy gets a fixed bar, name and
 * head, otherwise that block is hidden and hits bring up the pop-up bar.
 */
#include "battle/GaintManGenManager.h"

#include "battle/FighterSpawn.h"
#include "engine/core/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "fight/ManAI.h"
#include "fight/ManPlayer.h"
#include "services/CharacterManager.h"
#include "services/Data.h"

void GaintManGenManager::readFields(const Fields& fields)
{
    fields.read("HPSliderAI", HPSliderAI);
    fields.read("HPSliderAIHide", HPSliderAIHide);
    fields.read("headAI", headAI);
    fields.read("nameAI", nameAI);
    fields.read("rightManInfo", rightManInfo);
    BattleSpawner::readFields(fields);
}

GaintManGenManager::Fighters GaintManGenManager::spawn(const LevelConfig& level)
{
    config = level;
    const ManConfig& p = config.playerConfig;
    if (ManPlayer* player =
            spawnPlayer(CharacterManager::findCharacterById(Data::getCharacterPlayer1()), p.pos, p.bs)) {
        // HP and HP_BASE are set together so that the fighter starts at full health.
        player->HP_BASE = player->HP = p.hp;
        player->damageRate = p.dr;
    }

    // The level's list decides, not what could be spawned: a two-enemy level in which one spawn
    // fails still uses the HUD for several enemies.
    if (config.aiConfig.size() == 1) {
        genSingleAi();
    } else {
        genMultAi();
        if (GameObject* info = rightManInfo.get()) {
            info->setActive(false);
        }
    }
    DragPad::atRest(contoller.get(), contollerDot.get());
    return {manPlayer, enemies_};
}

ManAI* GaintManGenManager::spawnEnemy(const ManConfig& c)
{
    ManAI* ai = BattleSpawner::spawnEnemy(CharacterManager::findCharacterById(c.mi), c.pos, c.bs);
    if (!ai) {
        return nullptr;
    }
    // Failed spawns never get here, so the list handed to the battle flow holds only enemies that
    // can be fought.
    enemies_.emplace_back(ai);
    if (ManPlayer* player = manPlayer.get()) {
        ai->players = {&player->gameObject()};
    }
    ai->HP = ai->HP_BASE = c.hp;
    ai->attackChance = c.ac;
    ai->weaponAttackChance = c.wa;
    ai->weaponDefendChance = c.adc;
    return ai;
}

void GaintManGenManager::genSingleAi()
{
    // front() on an empty vector is undefined, and this public method can be called without the
    // size check in spawn().
    if (config.aiConfig.empty()) {
        return;
    }
    ManAI* ai = spawnEnemy(config.aiConfig.front());
    if (!ai) {
        return;
    }
    ai->HPSlider = HPSliderAI;
    if (Text* name = nameAI.get()) {
        name->setText(ai->character->name);
    }
    FighterSpawn::showHead(headAI.get(), *ai->character);
}

void GaintManGenManager::genMultAi()
{
    for (const ManConfig& c : config.aiConfig) {
        genAI(c);
    }
}

GameObject* GaintManGenManager::genAI(const ManConfig& c)
{
    ManAI* ai = spawnEnemy(c);
    if (!ai) {
        return nullptr;
    }
    joinCrowd(*ai);
    return &ai->gameObject();
}

void GaintManGenManager::onPlayerAttack(Man& target, FightCollider& /*targetCollision*/,
                                        FightCollider& /*ownerCollission*/, Vec3 /*hitPos*/)
{
    if (config.aiConfig.size() == 1) {
        return; // the lone enemy has its own bar
    }
    showAttackHP(target, HPSliderAIHide.get());
}
