/*
 * Turns a physics contact between parts of two fighters into a sound, a push and at most one blow
 * per callback. Waking loads the flash material and the marks, starting finds the part's own
 * material and its fighter, and the contact handler then filters before it acts. Each part judges
 * only its own strike, while the pair coordinates its sound through canCollisionSound. The blow
 * itself is handed to the striking fighter's onAttack, which works out the damage.
 */
#include "fight/FightCollider.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "fight/Constants.h"
#include "fight/Man.h"
#include "fight/ManAI.h"
#include "fight/ManPlayer.h"

#include <algorithm>

namespace {
constexpr double VALID_INTERVAL = 0.5; ///< real seconds between counted contacts with one fighter
constexpr float MARK_LIFETIME = 1.5f;  ///< game seconds a blood or no-blood mark stays

void leaveMark(Engine& engine, const std::shared_ptr<const Template>& mark, Vec2 at)
{
    if (mark) {
        engine.destroy(engine.instantiate(*mark, Vec3{at.x, at.y, 0}, 0), MARK_LIFETIME);
    }
}
} // namespace

void FightCollider::readFields(const Fields& fields)
{
    fields.read("ownerGameObject", ownerGameObject);
    fields.read("damageRate", damageRate);
    fields.read("attackDamage", attackDamage);
}

void FightCollider::awake()
{
    materialAttack = Material::load(Constants::Material::MATERIAL_COLOR_RED);
    bloodPrefab = Resources::loadTemplate(Constants::Prefabs::PREFAB_BLOOD);
    bloodNoPrefab = Resources::loadTemplate(Constants::Prefabs::PREFAB_BLOOD_NO);
}

void FightCollider::start()
{
    spriteRender = gameObject().getComponent<SpriteRenderer>();
    if (spriteRender) {
        // Taken before owner is set below: until then contacts on this part are ignored, so its
        // own red flash cannot be saved as the original look.
        materialOrg = spriteRender->sharedMaterial();
    }
    // The spawner has disabled the fighter component the role does not use by now.
    if (GameObject* root = ownerGameObject.get()) {
        // An enabled ManPlayer is preferred to an enabled ManAI. With neither, owner is left unset
        // and the contact handler ignores this part.
        if (auto* player = root->getComponent<ManPlayer>(); player && player->enabled()) {
            owner = player;
        } else if (auto* ai = root->getComponent<ManAI>(); ai && ai->enabled()) {
            owner = ai;
        }
    }
}

void FightCollider::onCollisionEnter(const Collision& collision)
{
    // A weapon's body also hears of the contacts of the blade it carries; each part answers only
    // for its own collider.
    if (&collision.ownCollider->gameObject() != &gameObject()) {
        return;
    }
    Man* mine = owner.get();
    if (!active || !mine) {
        return;
    }
    auto* other = collision.other->getComponent<FightCollider>();
    Man* theirs = other ? other->owner.get() : nullptr;
    if (!theirs || theirs == mine || !theirs->isAlive() || !mine->isAlive()) {
        return;
    }
    // Checked after the owner and life tests because a counted contact may store a new time stamp,
    // which a contact ruled out above must not do.
    if (!checkCollissionValid(*theirs) || !other->active) {
        return;
    }

    // The pair normally plays one sound: the part whose rule runs first plays and silences the other.
    if (canCollisionSound) {
        // If part A's handler runs first, it clears B's flag and plays; B's handler then finds
        // false, stays silent and sets the flag again for its next contact.
        other->canCollisionSound = false;
        mine->playCollisionSound(*this, *other);
    } else {
        canCollisionSound = true;
    }

    // Both pushes come before the attackAvoid test, so fighters that do not fight each other still
    // bounce apart.
    mine->onCollission(*theirs);
    theirs->onCollission(*mine);

    // A contact without points falls back to this part's position, so the push and the marks still
    // have a place.
    const Vec2 point = collision.contactCount > 0 ? collision.contacts[0] : gameObject().planePosition();
    const Vec2 away = (point - other->gameObject().planePosition()).normalized();
    Rigidbody* body = gameObject().getComponent<Rigidbody>();
    if (!body && gameObject().parent()) {
        body = gameObject().parent()->getComponent<Rigidbody>();
    }
    if (body) {
        body->addForceAtPosition(away * COLLISION_BOUNDS_FORCE, point);
    }

    // Asks only the striker's list: this ends the present part's strike, not one the other part
    // may deal in its own callback.
    if (holds(mine->attackAvoid, theirs->gameObject().tag())) {
        return;
    }
    const GameObject& struck = other->gameObject();
    for (const std::string& tag : getAttackList()) {
        if (!struck.compareTag(tag)) {
            continue;
        }
        other->onAttacked();
        mine->onAttack(*theirs, *other, *this, Vec3{point.x, point.y, 0});
        if (gameObject().compareTag(Constants::Tag::TAG_WEAPON_ATTACK) ||
            gameObject().compareTag(Constants::Tag::TAG_BODY_WEAPON_ATTACK)) {
            leaveMark(engine(), bloodPrefab, point);
        }
        return;
    }
    // No blow: a clash of two parts neither of which may strike the other leaves a mark.
    if (!holds(other->getAttackList(), gameObject().tag())) {
        leaveMark(engine(), bloodNoPrefab, point);
    }
}

bool FightCollider::checkCollissionValid(Man& collission)
{
    const double now = Time::realtimeSinceStartup();
    if (!lastCollisionMan) {
        lastCollisionMan = &collission;
        lastCollissionTime = now;
        return true;
    }
    if (lastCollisionMan.get() != &collission) {
        return true;
    }
    // With the stamp at 10.0 s, a contact at 10.3 s is refused and one at 10.6 s counts. A refused
    // contact leaves the stamp alone, so steady touching cannot put off the next counted one.
    if (Time::reached(now, lastCollissionTime + VALID_INTERVAL)) {
        lastCollissionTime = now;
        return true;
    }
    return false;
}

void FightCollider::onAttacked()
{
    setMat(&gameObject(), materialAttack);
    // The delay runs in game time, so the slow motion started by Man::onAttack stretches it: 0.2 s
    // at scale 0.4 takes 0.5 real seconds, and the other 1.8 s follow at full speed, 2.3 in all.
    invoke("resetMaterial", 2, [this] { resetMaterial(); });
}

void FightCollider::resetMaterial()
{
    setMat(&gameObject(), materialOrg);
}

bool FightCollider::holds(const std::vector<std::string>& tags, std::string_view tag)
{
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

void FightCollider::setMat(GameObject* go, const std::shared_ptr<Material>& mat)
{
    Man::changeMaterial(go, mat);
}
