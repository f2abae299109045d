#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Signal.h"
#include "fight/SoundHelper.h"
#include "services/EventBaseArg.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class FightCollider;
class GameObject;
class Image;
class Material;
class Rigidbody;
class Template;
struct Character;

/// A fighter: the root of a ragdoll. Holds its hit points and damage multiplier, the fighter
/// tags it does not fight, the bookkeeping of the blows it lands (the combo) and the listener
/// told of every blow. `ManPlayer` and `ManAI` say how it steers, takes damage and dies.
class Man : public Component {
public:
    /// Told of every blow this fighter lands: the struck fighter, its struck part, the striking
    /// part and the contact point (z = 0).
    using AttackEvent = Signal<Man& /*target*/, FightCollider& /*targetCollision*/,
                               FightCollider& /*ownerCollission*/, Vec3 /*hitPos*/>::Handler;
    using SoundHelper = ::SoundHelper;

    /// What a blow did, for what only shows (shake, flash, the combo's count): told after the blow
    /// has run its course, the listener included. The struck fighter may be dead by then.
    struct Blow {
        Man& striker;
        Man& target;
        Vec3 hitPos;
        float damage; ///< hit points it took from the target
        int combo;    ///< the striker's combo after it
    };
    /// Published at the end of every blow; nothing the rules decide may hang on it.
    struct BLOW_DEALT : EventBaseArg<const Blow&> {};

    float sensitivity = 1;                ///< gain of the steering boost
    float HP = 100;                       ///< alive while above 0
    float HP_BASE = 100;                  ///< full hit points
    std::vector<std::string> attackAvoid; ///< fighter tags this fighter does not fight
    const Character* character = nullptr; ///< the catalogue record it was made from
    float damageRate = 1;                 ///< multiplier on every damage this fighter takes
    Ref<Image> HPSlider;                  ///< health bar, fill HP / HP_BASE; optional

    /// Take `damage` hit points from `damageFrom`: the health bar follows, and at 0 the fighter dies.
    virtual void onDamage(Man& damageFrom, float damage);
    /// The head-kick effect at `hitPos`.
    virtual void onKickTargetHead(Man& target, Vec3 hitPos);
    /// React to a contact with `target` (push away from it).
    virtual void onCollission(Man& target) = 0;
    /// A blow made the combo `combo` (2 or more).
    virtual void onCombo(Man& target, FightCollider& targetCollision, int combo, Vec3 hitPos);
    /// The body-kick effect at `hitPos`.
    virtual void onKickTargetBody(Man& target, Vec3 hitPos);
    /// Carries out a blow by this fighter on `target`.
    virtual void onAttack(Man& target, FightCollider& targetCollision, FightCollider& ownerCollission,
                          Vec3 hitPos);

    [[nodiscard]] bool isAlive() const { return HP > 0; }
    /// Fills the health bar, if there is one, to HP / HP_BASE.
    void updateHPSlider();
    /// Makes `listener` the one attack listener, in place of any before.
    void setAttackListener(AttackEvent listener)
    {
        attackEvent.clear();
        attackEvent.attach(std::move(listener));
    }
    /// Plays the contact sound of `mine` (a part of this fighter) touching `fightCollider2`.
    void playCollisionSound(FightCollider& mine, FightCollider& fightCollider2);
    /// Puts `material` on every sprite of `go` and its descendants (null: the default look).
    static void changeMaterial(GameObject* go, const std::shared_ptr<Material>& material);

    [[nodiscard]] int getCombo() const { return combo; }
    /// The fighter struck last, if it is still on the stage.
    [[nodiscard]] Man* getLastAttackMan() const { return lastAttackMan.get(); }

protected:
    static constexpr float PLAY_FORCE = 11;
    static constexpr float PLAY_FORCE_WEAPON = 8;
    static constexpr float COLLISION_BOUNDS_FORCE = 350;
    static constexpr float COMBO_TIME_INTERVAL = 5; ///< real seconds
    static constexpr float EXPLOSION_FORCE = 30;
    static constexpr float MAX_SPEED = 12;

    void awake() override;
    void readFields(const Fields& fields) override;

    /// The fighter's hit points ran out.
    virtual void die() = 0;
    /// The death burst: parts come loose and fly outwards.
    void expose();
    /// The death sequence both kinds share: announce, stop, remove 2 s later, burst.
    void dieTogether(Rigidbody* root);

    std::shared_ptr<const Template> headKick;
    std::shared_ptr<const Template> bodyKick;
    int combo = 0;
    Ref<Man> lastAttackMan;
    double lastAttackTime = 0; ///< real seconds since start: the start of the combo window
    Signal<Man&, FightCollider&, FightCollider&, Vec3> attackEvent; ///< at most one listener

private:
    void damageFromAttack(Man& damageFrom, float damage);
    void slowdown();
    void resetTimeScale();
};
