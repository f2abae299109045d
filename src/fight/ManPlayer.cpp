/*
 * Steers a fighter from a drag direction: drag() stores the unit direction and picks a weapon, and
 * each physics step turns that stored direction into one force on the body and one on the weapon
 * in use. The direction persists between steps, so the push goes on until dragEnd() clears it.
 * Contact, hit and combo callbacks add a push apart, coins and a timed combo text. The root body
 * is looked up in start(), so the steering and contact code tests it for null before use.
 */
#include "fight/ManPlayer.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Resources.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "fight/AttackCoin.h"
#include "fight/Constants.h"
#include "fight/FightCollider.h"
#include "services/Data.h"

#include <cmath>
#include <string>

void ManPlayer::readFields(const Fields& fields)
{
    Man::readFields(fields);
    fields.read("forceAnchor", forceAnchor);
    weapons = WeaponProp::readList(fields, "weapons");
    fields.read("bodies", bodies);
}

void ManPlayer::awake()
{
    Man::awake();
    addCoinPrefab = Resources::loadTemplate(Constants::Prefabs::PREFAB_ADD_COIN);
}

void ManPlayer::start()
{
    manRb = gameObject().getComponent<Rigidbody>();
    updateHPSlider();
}

void ManPlayer::fixedUpdate()
{
    Rigidbody* root = manRb.get();
    if (isDie || !root) {
        return;
    }
    const Vec2 d = dragDirection.xy();
    const Vec2 v = root->velocity();
    const float speed = v.length();

    // Turning against the current motion at speed raises the force; a still fighter gets a strong start.
    float f = sensitivity * std::sin(Vec2::angle(v, d) * 0.5f * math::DEG_TO_RAD) * speed / 1.9f + 1;
    // Moving along the drag gives f = 1; at speed 3.8 straight against it, sin(90°) is 1 and f = 2
    // × sensitivity + 1. At speed 2 or less that result is multiplied by ten.
    if (speed <= 2) {
        f *= 10;
    }

    // Limbs moving across the body's course lose that motion and are turned along it.
    for (const Ref<Rigidbody>& limb : bodies) {
        Rigidbody* b = limb.get();
        if (!b) {
            continue;
        }
        // At 90 degrees the limb stops dead, since 1 - sin is 0. At 45 degrees a limb at speed 10
        // keeps about 2.9 of its own motion and gains about 2.1 along the body's course. Past 90
        // degrees the cosine is negative, so the added part points backwards along that course.
        const float beta = Vec2::angle(v, b->velocity());
        if (beta >= 45 && beta <= 135) {
            const float theta = beta * math::DEG_TO_RAD;
            Vec2 lv = b->velocity() * (1 - std::sin(theta));
            lv += v.normalized() * lv.length() * std::cos(theta);
            b->setVelocity(lv);
        }
    }

    // Without an anchor the push acts at the centre of mass, where it moves the body without
    // spinning it.
    const Vec2 anchor = forceAnchor ? forceAnchor->planePosition() : root->worldCenterOfMass();
    root->addForceAtPosition(d * f * PLAY_FORCE, anchor);
    if (const WeaponProp* w = selectedWeapon(); w && w->weapon && w->anchor) {
        w->weapon->addForceAtPosition(d * f * PLAY_FORCE_WEAPON, w->anchor->planePosition());
    }
    if (root->velocity().length() > MAX_SPEED) {
        root->setVelocity(root->velocity().normalized() * MAX_SPEED);
    }
}

void ManPlayer::drag(Vec3 dir)
{
    dragDirection = dir.normalized();
    switchWeapon();
}

void ManPlayer::switchWeapon()
{
    // A zero direction has no angle to compare, so the previous choice stays.
    if (isDie || weapons.empty() || dragDirection.length() == 0) {
        return;
    }
    if (weapons.size() == 1) {
        weaponProp = 0;
        return;
    }
    const Vec2 root = gameObject().planePosition();
    const Vec2 d = dragDirection.xy();
    // Starting at 180 with a strict comparison, ties go to the earlier weapon: angles 30, 100 and
    // 30 choose index 0. If none is below 180, index 0 stands, which is why fixedUpdate() checks
    // the anchor again.
    float best = 180;
    std::size_t chosen = 0;
    for (std::size_t i = 0; i < weapons.size(); ++i) {
        if (!weapons[i].anchor) {
            continue;
        }
        const float angle = Vec2::angle(weapons[i].anchor->planePosition() - root, d);
        if (angle < best) {
            best = angle;
            chosen = i;
        }
    }
    weaponProp = chosen;
}

const WeaponProp* ManPlayer::selectedWeapon() const
{
    return weaponProp && *weaponProp < weapons.size() ? &weapons[*weaponProp] : nullptr;
}

void ManPlayer::die()
{
    // Stops steering forces and weapon switching from here on.
    isDie = true;
    dieTogether(manRb.get());
}

void ManPlayer::onCollission(Man& target)
{
    Rigidbody* root = manRb.get();
    if (!root) {
        return;
    }
    const Vec2 away = (gameObject().planePosition() - target.gameObject().planePosition()).normalized();
    const Vec2 anchor = forceAnchor ? forceAnchor->planePosition() : root->worldCenterOfMass();
    root->addForceAtPosition(away * COLLISION_BOUNDS_FORCE, anchor);
}

void ManPlayer::onAttack(Man& target, FightCollider& targetCollision, FightCollider& ownerCollission,
                         Vec3 hitPos)
{
    Man::onAttack(target, targetCollision, ownerCollission, hitPos);
    const GameObject& striking = ownerCollission.gameObject();
    // Pay depends on the part struck, but only when the striking part carries one of these two
    // weapon tags.
    if (striking.compareTag(Constants::Tag::TAG_WEAPON_ATTACK) ||
        striking.compareTag(Constants::Tag::TAG_BODY_WEAPON_ATTACK)) {
        addCoin(hitPos, AttackCoin::getCoinsByTag(targetCollision.gameObject().tag()));
    }
}

void ManPlayer::onCombo(Man& /*target*/, FightCollider& /*targetCollision*/, int count, Vec3 hitPos)
{
    if (Text* tip = comboTip.get()) {
        tip->gameObject().setActive(true);
        tip->setText(std::to_string(count) + COMBO_SUFFIX);
    }
    invoke("hideCombo", 2, [this] { hideCombo(); });
    // A count of 2 pays the initial amount and each further hit adds one increase, so a count of 4
    // pays the initial amount plus two increases.
    addCoin(hitPos, AttackCoin::combo_coin_init + (count - 2) * AttackCoin::combo_coin_increase);
}

void ManPlayer::hideCombo()
{
    if (Text* tip = comboTip.get()) {
        tip->gameObject().setActive(false);
    }
}

void ManPlayer::addCoin(Vec3 /*hitPos*/, int coins)
{
    if (coins > 0 && earnsCoins) {
        Data::updateCoins(coins);
    }
}
