#pragma once

#include "battle/BattleSpawner.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "services/EventSubscription.h"

#include <vector>

/// Puts the endless run on the stage: the player's fighter and an unending stream of computer
/// fighters, each tougher than the one before. A fallen enemy is replaced one second (game time)
/// later, with one more at two kill milestones; every kill heals the player a little. Keeps the HUD
/// tied to the current fighters, relays the drag pad, and makes a new player fighter on revival.
/// Sits beside OneEndlessGameManager, which calls `genPlayer` on revival.
///
/// Template fields (paths in the HUD tree): the spawner's, "HPSliderAI".
class OneEndlessManGenManager final : public BattleSpawner {
public:
    /// Hit points of the first enemy of a run.
    static constexpr float ENDLESS_HP_INIT = 10;
    /// Hit points each enemy made before adds to the next one's.
    static constexpr float ENDLESS_HP_INCRESE = 4;
    /// The most hit points an enemy of a run has.
    static constexpr float HPMax = 100;
    /// Game seconds from an enemy's death to its replacement.
    static constexpr float GEN_AI_DELAY = 1;
    /// Hit points a kill gives back to the player, up to its HP_BASE.
    static constexpr float KILL_HEAL = 5;
    /// Where the player's fighter appears, world units.
    static constexpr Vec3 PLAYER_POS{-7, 0, 0};
    /// Where the first enemy appears, world units.
    static constexpr Vec3 FIRST_AI_POS{7, 0, 0};
    /// A new enemy keeps at least this far (world units) from every living fighter.
    static constexpr float SPAWN_CLEARANCE = 2;
    /// Draws of a spawn point before taking the candidate farthest from everyone instead.
    static constexpr int MAX_POS_DRAWS = 16;

    // Set in the scene.
    Ref<Image> HPSliderAI; ///< pop-up bar: the health of the enemy just hit

    // Set at run time; manPlayer is the current player fighter (replaced on revival).
    std::vector<Ref<GameObject>> allMan; ///< the player and every living enemy
    int AIKilledCount = 0;               ///< enemies fallen in this run
    int AIGenCount = 0;                  ///< enemies created in this run
    int AIGenStep1 = 7;                  ///< first kill milestone for an extra enemy
    int AIGenStep2 = 20;                 ///< second kill milestone for an extra enemy
    bool playerDie = false;              ///< the player fell and no revival has happened since
    std::vector<Ref<ManAI>> aiList;      ///< the living enemies

    /// Makes a player fighter at PLAYER_POS and turns every living enemy on it; null when its
    /// template is unusable.
    ManPlayer* genPlayer();
    /// Makes one enemy at `pos`, tougher by the number made before it; its root, or null when its
    /// template is unusable.
    GameObject* genAI(Vec3 pos);
    /// A spawn point clear of every living fighter (see MAX_POS_DRAWS).
    [[nodiscard]] Vec3 genAIPos();
    /// The replacement of a fallen enemy, plus one more at a kill milestone.
    void genAIDelay();
    /// Death bookkeeping: the player's fall, or a kill with its replacement and healing.
    void onManEntityDie(Man& man);
    /// A revival happened: the player stands again.
    void onGameRelive();

protected:
    void awake() override;
    void readFields(const Fields& fields) override;
    /// Pops up the health of the enemy hit.
    void onPlayerAttack(Man& target, FightCollider& targetCollision, FightCollider& ownerCollission,
                        Vec3 hitPos) override;

private:
    /// Distance from `p` to the nearest fighter of allMan (a large number when there is none).
    [[nodiscard]] float clearance(Vec3 p) const;

    bool boundLogged_ = false; ///< the bounded spawn draw was logged in this battle
    EventSubscription dieSubscription_;
    EventSubscription reliveSubscription_;
};
