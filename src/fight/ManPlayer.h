#pragma once

#include "engine/core/Math.h"
#include "fight/Man.h"
#include "fight/WeaponProp.h"

#include <memory>
#include <optional>
#include <vector>

class Text;

/// The fighter the player steers: every physics step the drag direction becomes forces on its
/// body and on the weapon that points most nearly along the drag. Earns coins for its combos
/// and for blows dealt with its weapons.
class ManPlayer : public Man {
public:
    Ref<GameObject> forceAnchor;        ///< where the steering force and the contact push act
    std::vector<WeaponProp> weapons;    ///< may be empty
    Ref<Text> comboTip;                 ///< combo text on the battle screen
    std::vector<Ref<Rigidbody>> bodies; ///< limbs whose sideways motion is damped
    Vec3 dragDirection;                 ///< unit vector of the drag; zero when not dragging
    bool isDie = false;
    /// Whether its blows and combos pay coins; a local versus match pays none.
    bool earnsCoins = true;

    /// Text after the combo number.
    static constexpr const char* COMBO_SUFFIX = " COMBO!";

    void dragBegin() {}
    /// Steer along `dir` (the drag pad's knob position).
    void drag(Vec3 dir);
    void dragEnd() { dragDirection = {}; }
    void switchWeapon();
    void hideCombo();
    void addCoin(Vec3 hitPos, int coins);
    /// The weapon selected, if any.
    [[nodiscard]] const WeaponProp* selectedWeapon() const;

    void onCollission(Man& target) override;
    void onAttack(Man& target, FightCollider& targetCollision, FightCollider& ownerCollission,
                  Vec3 hitPos) override;
    void onCombo(Man& target, FightCollider& targetCollision, int combo, Vec3 hitPos) override;

protected:
    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void readFields(const Fields& fields) override;
    void die() override;

private:
    Ref<Rigidbody> manRb;
    std::shared_ptr<const Template> addCoinPrefab;
    std::optional<std::size_t> weaponProp; ///< index into weapons
};
