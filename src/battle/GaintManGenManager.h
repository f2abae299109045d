#pragma once

#include "battle/LevelConfig.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <memory>
#include <vector>

class FightCollider;
class GameObject;
class Image;
class Man;
class ManAI;
class ManPlayer;
class Material;
class Text;
struct ManConfig;

/// Puts a level on the stage of the level battle: the player's fighter and the computer fighters
/// from their characters' templates, with the level's hit points, sizes and chances, tied to the
/// battle HUD and the battle camera. The level scene hands it the level and hands the fighters it
/// spawned on to the battle flow. During the battle it relays the drag
/// pad to the player's fighter and, in levels with several enemies, pops up the health of the
/// enemy just hit.
///
/// Template fields (paths in the HUD tree): "HPSliderPlayer", "HPSliderAI", "HPSliderAIHide",
/// "HPSliderAIObj", "headPlayer", "headAI", "comboTip", "namePlayer", "nameAI", "rightManInfo",
/// "contoller", "contollerDot".
class GaintManGenManager final : public Component {
public:
    /// Game seconds the pop-up health bar stays after the last hit.
    static constexpr float HIDE_ATTACK_HP_DELAY = 3;
    /// Scale of the drag pad's ring at rest: big enough that a touch anywhere lands on it.
    static constexpr float REST_SCALE = 100;
    /// Scale of the ring while dragging.
    static constexpr float DRAG_SCALE = 0.85f;
    /// Alpha of ring and knob while dragging (0 at rest).
    static constexpr float DRAG_ALPHA = 0.5f;

    /// The fighters one battle fights with: those that could be spawned, in spawn order.
    struct Fighters {
        Ref<ManPlayer> player; ///< null when the player's template is unusable
        std::vector<Ref<ManAI>> enemies;
    };

    // Set in the scene.
    Ref<Image> HPSliderPlayer;     ///< the player's health bar
    Ref<Image> HPSliderAI;         ///< the enemy's health bar in one-enemy levels
    Ref<Image> HPSliderAIHide;     ///< pop-up bar: the health of the enemy just hit
    Ref<GameObject> HPSliderAIObj; ///< container of the pop-up bar
    Ref<Image> headPlayer;         ///< the player character's head
    Ref<Image> headAI;             ///< the enemy character's head (one-enemy levels)
    Ref<Text> comboTip;            ///< the player's combo text
    Ref<Text> namePlayer;          ///< the player character's name
    Ref<Text> nameAI;              ///< the enemy character's name (one-enemy levels)
    Ref<GameObject> rightManInfo;  ///< the enemy's info block; hidden with several enemies
    Ref<Image> contoller;          ///< the drag pad's ring
    Ref<Image> contollerDot;       ///< the drag pad's knob

    // Set at run time.
    Ref<ManPlayer> manPlayer;            ///< the player's fighter
    std::shared_ptr<Material> material1; ///< tint of an enemy of the player's own character
    LevelConfig config;                  ///< the level on the stage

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

    /// The drag pad's begin-drag: starts steering and shows the pad under the pointer.
    void dragBegin();
    /// The drag pad's drag: steers along the knob's offset from the pad's centre.
    void drag(GameObject* dot);
    /// The drag pad's end-drag: stops steering and puts the pad back at rest.
    void dragEnd();
    /// Hides the pop-up health bar.
    void hideAttackHP();
    /// Keeps `img`'s colour and replaces its alpha (0..1).
    static void setImageAlpha(Image* img, float alpha);

protected:
    void awake() override;
    void onDestroy() override;
    void readFields(const Fields& fields) override;

private:
    /// One enemy from `c`, set up as both kinds of level share; null when unusable.
    ManAI* spawnEnemy(const ManConfig& c);
    /// The attack listener of the player's fighter.
    void onPlayerAttack(Man& target, FightCollider& targetCollision, FightCollider& ownerCollission,
                        Vec3 hitPos);
    void registerWithCamera(GameObject* fighter);
    void padAtRest();

    std::vector<Ref<ManAI>> enemies_; ///< spawned so far
};
