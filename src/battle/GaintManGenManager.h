#pragma once

#include "battle/BattleSpawner.h"
#include "battle/LevelConfig.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <vector>

/// Puts a level on the stage of the level battle: the player's fighter and the computer fighters
/// from their characters' templates, with the level's hit points, sizes and chances, tied to the
/// battle HUD and the battle camera. The level scene hands it the level and hands the fighters it
/// spawned on to the battle flow. During the battle it relays the drag pad to the player's fighter
/// and, in levels with several enemies, pops up the health of the enemy just hit.
///
/// Template fields (paths in the HUD tree): the spawner's, "HPSliderAI", "HPSliderAIHide",
/// "headAI", "nameAI", "rightManInfo".
class GaintManGenManager final : public BattleSpawner {
public:
    /// The fighters one battle fights with: those that could be spawned, in spawn order.
    struct Fighters {
        Ref<ManPlayer> player; ///< null when the player's template is unusable
        std::vector<Ref<ManAI>> enemies;
    };

    // Set in the scene.
    Ref<Image> HPSliderAI;        ///< the enemy's health bar in one-enemy levels
    Ref<Image> HPSliderAIHide;    ///< pop-up bar: the health of the enemy just hit
    Ref<Image> headAI;            ///< the enemy character's head (one-enemy levels)
    Ref<Text> nameAI;             ///< the enemy character's name (one-enemy levels)
    Ref<GameObject> rightManInfo; ///< the enemy's info block; hidden with several enemies

    // Set at run time.
    LevelConfig config; ///< the level on the stage

    /// Sets up the battle of `level`, a record of OneLevelMode's table (whose fighters the level
    /// file's reader has checked): the player, then the enemies. Called once, by the level scene.
    Fighters spawn(const LevelConfig& level);
    /// Spawns the only enemy of a one-enemy level, with the enemy's HUD.
    void genSingleAi();
    /// Spawns every enemy of a several-enemy level, in list order.
    void genMultAi();
    /// Spawns one enemy of a several-enemy level (no HUD; spares the other enemies); its root,
    /// or null when its template is unusable.
    GameObject* genAI(const ManConfig& config);

protected:
    void readFields(const Fields& fields) override;
    /// Pops up the health of the enemy hit, in levels with several.
    void onPlayerAttack(Man& target, FightCollider& targetCollision, FightCollider& ownerCollission,
                        Vec3 hitPos) override;

private:
    /// One enemy from `c`, set up as both kinds of level share; null when unusable.
    ManAI* spawnEnemy(const ManConfig& c);

    std::vector<Ref<ManAI>> enemies_; ///< spawned so far
};
