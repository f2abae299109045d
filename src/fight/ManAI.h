#pragma once

#include "engine/core/Math.h"
#include "fight/Man.h"
#include "fight/WeaponProp.h"
#include "services/EventSubscription.h"

#include <optional>
#include <vector>

class Image;

/// A computer fighter: a small random action chooser, weighted by three chances, and every
/// physics step a push of its body, a limb or its weapon towards or away from its target, or
/// a circle around the stage centre when it is stuck.
class ManAI : public Man {
public:
    enum class Action : std::int32_t {
        IDLE = 0,
        ATTACK_WEAPON = 1,
        ATTACK_BODY = 2,
        DEFEND_WEAPON = 3,
        DEFEND_BODY = 4,
        CIRCLE = 5,
    };

    std::vector<Ref<GameObject>> players;     ///< roots of the fighters it may target
    std::vector<Ref<GameObject>> attackBodys; ///< limbs thrown at the target in ATTACK_BODY
    Ref<GameObject> forceAnchor;              ///< where body forces and the contact push act
    std::vector<WeaponProp> weapons;          ///< may be empty
    Ref<Image> HPSlider;                      ///< health bar, only in one-enemy levels
    Ref<GameObject> targetPlayer;
    Action action = Action::IDLE;
    int targetIndex = 0;
    int defendCount = 0;
    std::optional<std::size_t> weaponProp; ///< index into weapons: the weapon in use
    float attackChance = 95;               ///< percent
    float weaponAttackChance = 10;         ///< percent
    float weaponDefendChance = 10;         ///< percent
    float angleFactor = 1;

    void checkAction();
    void checkAttack();
    void setActionCircle();
    [[nodiscard]] float getAngleFactor(Vec2 dir) const;
    void onManEntityDie(Man& man);
    void updateHPSlider();
    [[nodiscard]] float getAttackChance() const { return attackChance; }
    [[nodiscard]] float getWeaponAttackChance() const { return weaponAttackChance; }
    [[nodiscard]] float getWeaponDefendChance() const { return weaponDefendChance; }

    void onDamage(Man& damageFrom, float damage) override;
    void onAttack(Man& target, FightCollider& targetCollision, FightCollider& ownerCollission,
                  Vec3 hitPos) override;
    void onCollission(Man& target) override;

protected:
    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void onDestroy() override;
    void readFields(const Fields& fields) override;

private:
    void die();
    [[nodiscard]] const WeaponProp* weaponInUse() const;
    [[nodiscard]] Vec2 anchorPoint() const;

    Ref<Rigidbody> manRb;
    EventSubscription dieSubscription;
};
