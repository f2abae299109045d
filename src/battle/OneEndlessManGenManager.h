#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "services/EventSubscription.h"

#include <memory>
#include <vector>

class CameraResize;
class FightCollider;
class GameObject;
class Image;
class Man;
class ManAI;
class ManPlayer;
class Material;
class Text;
struct Character;

/// Puts the endless run on the stage: the player's fighter and an unending stream of computer
/// fighters, each tougher than the one before. A fallen enemy is replaced one second (game time)
/// later, with one more at two kill milestones; every kill heals the player a little. Keeps the HUD
/// tied to the current fighters, relays the drag pad, and makes a new player fighter on revival.
/// Sits beside OneEndlessGameManager, which calls `genPlayer` on revival.
///
/// Template fields (paths in the HUD tree): "HPSliderPlayer", "HPSliderAI", "HPSliderAIObj",
/// "headPlayer", "comboTip", "namePlayer", "contoller", "contollerDot".
class OneEndlessManGenManager final : public Component {
public:
    /// Game seconds the pop-up health bar stays after the last hit.
    static constexpr float HIDE_ATTACK_HP_DELAY = 3;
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
    Ref<Image> HPSliderPlayer;     ///< the player's health bar
    Ref<Image> HPSliderAI;         ///< pop-up bar: the health of the enemy just hit
    Ref<GameObject> HPSliderAIObj; ///< container of the pop-up bar
    Ref<Image> headPlayer;         ///< the player character's head
    Ref<Text> comboTip;            ///< the player's combo text
    Ref<Text> namePlayer;          ///< the player character's name
    Ref<Image> contoller;          ///< the drag pad's ring
    Ref<Image> contollerDot;       ///< the drag pad's knob

    // Set at run time.
    Ref<ManPlayer> manPlayer;            ///< the current player fighter (replaced on revival)
    std::vector<Ref<GameObject>> allMan; ///< the player and every living enemy
    int AIKilledCount = 0;               ///< enemies fallen in this run
    int AIGenCount = 0;                  ///< enemies created in this run
    int AIGenStep1 = 7;                  ///< first kill milestone for an extra enemy
    int AIGenStep2 = 20;                 ///< second kill milestone for an extra enemy
    bool playerDie = false;              ///< the player fell and no revival has happened since
    std::shared_ptr<Material> material1; ///< tint of an enemy of the player's own character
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
    /// Hides the pop-up health bar.
    void hideAttackHP();

    /// The drag pad's begin-drag: shows the pad under the pointer.
    void dragBegin();
    /// The drag pad's drag: steers along the knob's offset from the pad's centre.
    void drag(GameObject* dot);
    /// The drag pad's end-drag: stops steering and puts the pad back at rest.
    void dragEnd();
    /// Keeps `img`'s colour and replaces its alpha (0..1).
    static void setImageAlpha(Image* img, float alpha);

protected:
    void awake() override;
    void onDestroy() override;
    void readFields(const Fields& fields) override;

private:
    /// The attack listener of the player's fighter.
    void onPlayerAttack(Man& target, FightCollider& targetCollision, FightCollider& ownerCollission,
                        Vec3 hitPos);
    void registerWithCamera(GameObject* fighter);
    /// Distance from `p` to the nearest fighter of allMan (a large number when there is none).
    [[nodiscard]] float clearance(Vec3 p) const;

    Ref<CameraResize> camera_;
    /// The player's character, from the catalogue; known while its fighter is down or gone, so an
    /// enemy arriving then is still told apart from the revived player.
    const Character* playerCharacter_ = nullptr;
    bool boundLogged_ = false; ///< the bounded spawn draw was logged in this battle
    EventSubscription dieSubscription_;
    EventSubscription reliveSubscription_;
};
