/*
 * Steers a computer fighter as a small state machine. checkAction chooses a weapon, an action and
 * a target, and fixedUpdate turns the current action into forces on each physics step. A new
 * choice follows 3 s after a choice to defend, after a blow dealt or survived, or after a 1 s
 * spell of circling, which begins when the fighter has been nearly still. Deaths announced by
 * other fighters shrink the shared list of players; once it is empty, circling is the only action
 * that still applies forces.
 */
#include "fight/ManAI.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "fight/Constants.h"
#include "fight/ManPlayer.h"
#include "services/EventService.h"
#include "services/MessageImp.h"

namespace {
constexpr const char* FOLLOW_UP = "checkAction";
constexpr const char* CIRCLING = "setActionCircle";
constexpr float STUCK_SPEED = 2;
constexpr float AI_MAX_SPEED = 18;
constexpr float THROW_FORCE = 19;

/// A roll of 0..100 inclusive: a chance c succeeds when c >= the roll.
int roll()
{
    // The upper bound is exclusive. A chance of 100 therefore always succeeds, while a chance of 0
    // still succeeds on a roll of 0, once in 101 on average.
    return Random::range(0, 101);
}
} // namespace

void ManAI::readFields(const Fields& fields)
{
    Man::readFields(fields);
    fields.read("attackBodys", attackBodys);
    fields.read("forceAnchor", forceAnchor);
    weapons = WeaponProp::readList(fields, "weapons");
    fields.read("attackChance", attackChance);
    fields.read("weaponAttackChance", weaponAttackChance);
    fields.read("weaponDefendChance", weaponDefendChance);
}

void ManAI::awake()
{
    Man::awake();
    dieSubscription =
        EventService::Instance().GetEvent<MessageImp::DIE_MAN>().Subscribe(this, &ManAI::onManEntityDie);
}

void ManAI::onDestroy()
{
    cancelInvoke();
}

void ManAI::start()
{
    manRb = gameObject().getComponent<Rigidbody>();
    updateHPSlider();
    checkAction();
}

const WeaponProp* ManAI::weaponInUse() const
{
    // Gives null before a weapon has been chosen and when the index does not fit the list, so
    // callers must test the result.
    return weaponProp && *weaponProp < weapons.size() ? &weapons[*weaponProp] : nullptr;
}

Vec2 ManAI::anchorPoint() const
{
    return forceAnchor ? forceAnchor->planePosition() : gameObject().planePosition();
}

void ManAI::checkAction()
{
    if (!weapons.empty()) {
        weaponProp = static_cast<std::size_t>(Random::range(0, static_cast<int>(weapons.size())));
    }
    // A blow can lead here before the timer fires; the pending call is dropped so that it cannot
    // overturn the new choice early.
    cancelInvoke(FOLLOW_UP);
    // Two defences in a row force an attack: failed rolls raise defendCount to 1 and then 2, and
    // the third choice attacks whatever the roll.
    if (attackChance >= roll() || defendCount >= 2) {
        defendCount = 0;
        // An attack sets no timer. It lasts until this fighter deals or survives a blow, or slows
        // down enough to start circling.
        checkAttack();
    } else {
        ++defendCount;
        invoke(FOLLOW_UP, 3, [this] { checkAction(); });
        action = weaponInUse() && weaponDefendChance >= roll() ? Action::DEFEND_WEAPON : Action::DEFEND_BODY;
    }
    if (!players.empty()) {
        targetIndex = Random::range(0, static_cast<int>(players.size()));
    }
}

void ManAI::checkAttack()
{
    action = weaponInUse() && weaponAttackChance >= roll() ? Action::ATTACK_WEAPON : Action::ATTACK_BODY;
}

void ManAI::setActionCircle()
{
    action = Action::CIRCLE;
    invoke(FOLLOW_UP, 1, [this] { checkAction(); });
    cancelInvoke(CIRCLING);
}

float ManAI::getAngleFactor(Vec2 dir) const
{
    const Vec2 v = manRb ? manRb->velocity() : Vec2{};
    // The boost grows with speed and with how far the motion points away from dir. At sensitivity
    // 1 and speed 6, moving along dir gives 1, across it about 2.4 and straight against it 3, so
    // wrong-way motion is corrected hardest.
    return sensitivity * std::sin(Vec2::angle(v, dir) * 0.5f * math::DEG_TO_RAD) * v.length() / 3 + 1;
}

void ManAI::fixedUpdate()
{
    Rigidbody* root = manRb.get();
    if (action == Action::IDLE || !root) {
        return;
    }
    // Stuck detection: one more circling call in every slow step; the first to run cancels the rest.
    if (root->velocity().length() < STUCK_SPEED) {
        invokeAnother(CIRCLING, 0.5f, [this] { setActionCircle(); });
    } else {
        cancelInvoke(CIRCLING);
    }
    angleFactor = 1;
    const WeaponProp* weapon = weaponInUse();

    if (action == Action::CIRCLE) {
        // Here u points from the world origin to the fighter and t is u turned a quarter
        // counterclockwise. At (5, 0) they are (1, 0) and (0, 1), so the fighter is driven round
        // the origin while the push along -u draws it inwards.
        const Vec2 u = gameObject().planePosition().normalized();
        const Vec2 t = Vec3::cross({0, 0, 1}, Vec3(u)).xy().normalized();
        if (weapon && weapon->weapon && weapon->anchor) {
            weapon->weapon->addForceAtPosition(t * PLAY_FORCE_WEAPON, weapon->anchor->planePosition());
        }
        root->addForceAtPosition(t * 11.0f / 3.0f, anchorPoint());
        root->addForceAtPosition(u * -THROW_FORCE, anchorPoint());
    } else {
        // targetIndex is drawn elsewhere and outlives single steps, so it is checked against the
        // present list before use.
        if (players.empty() || targetIndex >= static_cast<int>(players.size())) {
            return;
        }
        targetPlayer = players[static_cast<std::size_t>(targetIndex)];
        GameObject* target = targetPlayer.get();
        if (!target) {
            return;
        }
        if (auto* player = target->getComponent<ManPlayer>(); player && player->isDie) {
            return;
        }
        const Vec2 dir = (target->planePosition() - gameObject().planePosition()).normalized();
        switch (action) {
        case Action::ATTACK_WEAPON:
            if (!weapon || !weapon->weapon || !weapon->anchor) {
                return;
            }
            weapon->weapon->addForceAtPosition(dir * THROW_FORCE * getAngleFactor(dir),
                                               weapon->anchor->planePosition());
            break;
        case Action::ATTACK_BODY: {
            if (attackBodys.empty()) {
                break;
            }
            // The limb is drawn anew on every physics step, which spreads the pushes over the
            // whole list instead of driving one limb.
            GameObject* limb =
                attackBodys[static_cast<std::size_t>(Random::range(0, static_cast<int>(attackBodys.size())))]
                    .get();
            if (auto* body = limb ? limb->getComponent<Rigidbody>() : nullptr) {
                body->addForceAtPosition(dir * THROW_FORCE * getAngleFactor(dir), body->worldCenterOfMass());
            }
            break;
        }
        case Action::DEFEND_WEAPON:
            if (!weapon || !weapon->weapon || !weapon->anchor) {
                return;
            }
            // The retreat pushes along -dir, so the factor is taken for -dir as well: a fighter
            // still rushing at its target gets the strongest push back.
            angleFactor = getAngleFactor(-dir);
            root->addForceAtPosition(dir * -11.0f * angleFactor, anchorPoint());
            weapon->weapon->addForceAtPosition(dir * -8.0f * angleFactor, weapon->anchor->planePosition());
            break;
        case Action::DEFEND_BODY:
            root->addForceAtPosition(dir * -THROW_FORCE * getAngleFactor(-dir), anchorPoint());
            break;
        default:
            break;
        }
    }
    // Keeps the direction and cuts only the speed: (24, 0) becomes (18, 0). The limit matters
    // because getAngleFactor makes the forces grow with speed.
    if (root->velocity().length() > AI_MAX_SPEED) {
        root->setVelocity(root->velocity().normalized() * AI_MAX_SPEED);
    }
}

void ManAI::onManEntityDie(Man& man)
{
    // The death of a fighter tagged as AI leaves the target list and the current target alone.
    if (man.gameObject().compareTag(Constants::Tag::TAG_AI)) {
        return;
    }
    std::erase_if(players, [&](const Ref<GameObject>& p) { return p.get() == &man.gameObject(); });
    if (!players.empty()) {
        // Erasing shifts the later entries, so the old index could now name another player or lie
        // past the end.
        targetIndex = Random::range(0, static_cast<int>(players.size()));
    }
}

void ManAI::onDamage(Man& damageFrom, float damage)
{
    Man::onDamage(damageFrom, damage);
    // A fatal hit has already run die() inside the base call. Choosing again would replace IDLE
    // and set the dead fighter steering.
    if (isAlive()) {
        checkAction();
    }
}

void ManAI::onAttack(Man& target, FightCollider& targetCollision, FightCollider& ownerCollission, Vec3 hitPos)
{
    Man::onAttack(target, targetCollision, ownerCollission, hitPos);
    checkAction();
}

void ManAI::onCollission(Man& target)
{
    Rigidbody* root = manRb.get();
    if (!root) {
        return;
    }
    const Vec2 away = (gameObject().planePosition() - target.gameObject().planePosition()).normalized();
    root->addForceAtPosition(away * COLLISION_BOUNDS_FORCE, anchorPoint());
}

void ManAI::die()
{
    // Both timers go and the action becomes IDLE before the burst. Otherwise a late checkAction
    // could pick a new action and push the parts about until the object is removed.
    cancelInvoke(FOLLOW_UP);
    cancelInvoke(CIRCLING);
    action = Action::IDLE;
    dieTogether(manRb.get());
}
