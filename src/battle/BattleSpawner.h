#pragma once

#include "battle/DragPad.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <memory>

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

/// What the spawners of the solo battles share: the player's fighter tied to the HUD (health bar,
/// combo text, name, head) and to the battle camera, with its attack listener; enemies recoloured
/// when they wear the player's character; the pop-up bar with the health of the enemy just hit;
/// the drag pad relayed to the player's fighter. A mode's spawner says who comes on the stage.
///
/// Template fields (paths in the HUD tree): "HPSliderPlayer", "HPSliderAIObj", "headPlayer",
/// "comboTip", "namePlayer", "contoller", "contollerDot".
class BattleSpawner : public Component {
public:
    /// Game seconds the pop-up health bar stays after the last hit.
    static constexpr float HIDE_ATTACK_HP_DELAY = 3;
    /// The drag pad's ring at rest, its scale and alpha while dragging.
    static constexpr float REST_SCALE = DragPad::REST_SCALE;
    static constexpr float DRAG_SCALE = DragPad::DRAG_SCALE;
    static constexpr float DRAG_ALPHA = DragPad::DRAG_ALPHA;

    // Set in the scene.
    Ref<Image> HPSliderPlayer;     ///< the player's health bar
    Ref<GameObject> HPSliderAIObj; ///< container of the pop-up bar
    Ref<Image> headPlayer;         ///< the player character's head
    Ref<Text> comboTip;            ///< the player's combo text
    Ref<Text> namePlayer;          ///< the player character's name
    Ref<Image> contoller;          ///< the drag pad's ring
    Ref<Image> contollerDot;       ///< the drag pad's knob

    // Set at run time.
    Ref<ManPlayer> manPlayer;            ///< the player's fighter
    std::shared_ptr<Material> material1; ///< tint of an enemy of the player's own character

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
    /// Loads `material1` and finds the battle camera.
    void awake() override;
    void onDestroy() override;
    void readFields(const Fields& fields) override;

    /// A player fighter of `character` at `at`, its body scaled by `bodyScale`, tied to the HUD and
    /// the camera, with the attack listener; null when its template is unusable.
    ManPlayer* spawnPlayer(const Character& character, Vec3 at, float bodyScale = 1);
    /// An enemy of `character` at `at`, its body scaled by `bodyScale`, recoloured when it wears the
    /// player's character, registered with the camera; null when its template is unusable.
    ManAI* spawnEnemy(const Character& character, Vec3 at, float bodyScale = 1);
    /// One of several enemies: it spares the others, and shows its name and health over itself
    /// (the HUD has room for one enemy only).
    void joinCrowd(ManAI& ai);
    /// The pop-up bar `fill` shows the health of `target`, until 3 s of game time after the last hit.
    void showAttackHP(const Man& target, Image* fill);
    /// The attack listener of the player's fighter.
    virtual void onPlayerAttack(Man& target, FightCollider& targetCollision, FightCollider& ownerCollission,
                                Vec3 hitPos) = 0;

private:
    void registerWithCamera(GameObject* fighter);

    Ref<CameraResize> camera_;
    /// The player's character, from the catalogue; known while its fighter is down or gone, so an
    /// enemy arriving then is still told apart from the revived player.
    const Character* playerCharacter_ = nullptr;
};
