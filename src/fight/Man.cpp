/*
 * Carries a blow from the striking fighter to the struck one. onAttack counts the combo, spawns
 * the reaction effect and sends the damage through the target's damageFromAttack to its virtual
 * onDamage; the listener and then the published event hear of it last. When the hit points run
 * out, the derived class's die() takes over and can finish with dieTogether, which announces the
 * death, schedules the removal and bursts the ragdoll. The slow motion after a blow changes the
 * time scale of the whole game, not of one fighter.
 */
#include "fight/Man.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "fight/Constants.h"
#include "fight/FightCollider.h"
#include "fight/SoundManager.h"
#include "services/EventService.h"
#include "services/MessageImp.h"

namespace {
/// An effect at `hitPos`, loading its template again if it was not there.
void spawnEffect(Engine& engine, std::shared_ptr<const Template>& cached, std::string_view path, Vec3 hitPos)
{
    if (!cached) {
        // The cache is the fighter's own member passed by reference, so a successful late load
        // also serves the blows that follow.
        cached = Resources::loadTemplate(path);
    }
    if (cached) {
        engine.instantiate(*cached, hitPos, 0);
    }
}
} // namespace

void Man::readFields(const Fields& fields)
{
    fields.read("sensitivity", sensitivity);
    fields.read("HP", HP);
    fields.read("HP_BASE", HP_BASE);
    fields.read("attackAvoid", attackAvoid);
    fields.read("damageRate", damageRate);
}

void Man::awake()
{
    headKick = Resources::loadTemplate(Constants::Prefabs::PREFAB_HEAD_KICK);
    bodyKick = Resources::loadTemplate(Constants::Prefabs::PREFAB_BODY_KICK);
}

void Man::onKickTargetHead(Man& /*target*/, Vec3 hitPos)
{
    spawnEffect(engine(), headKick, Constants::Prefabs::PREFAB_HEAD_KICK, hitPos);
}

void Man::onKickTargetBody(Man& /*target*/, Vec3 hitPos)
{
    spawnEffect(engine(), bodyKick, Constants::Prefabs::PREFAB_BODY_KICK, hitPos);
}

void Man::onCombo(Man& /*target*/, FightCollider& /*targetCollision*/, int /*combo*/, Vec3 /*hitPos*/) {}

void Man::onAttack(Man& target, FightCollider& targetCollision, FightCollider& ownerCollission, Vec3 hitPos)
{
    // The combo window runs on the real clock: slow motion and pauses do not stretch it.
    const double now = Time::realtimeSinceStartup();
    // Kept so that the event can report what the target really lost after its own multiplier.
    // Overshoot counts too: a hit of 25 on 10 HP leaves -15 under the base onDamage and is
    // reported as 25.
    const float hpBefore = target.HP;
    // The window is fixed, not sliding. If it opens at 10 s, blows on the same target at 12 s and
    // 14 s make the combo 2 and 3, and one at 16 s starts again at 1, provided this fighter is not
    // struck in between.
    if (Time::reached(now, lastAttackTime + COMBO_TIME_INTERVAL)) {
        lastAttackTime = now;
        combo = 0;
    }
    if (lastAttackMan.get() != &target) {
        // A new target restarts the count but leaves the start of the window where it was.
        combo = 1;
    } else {
        ++combo;
        if (combo >= 2) {
            onCombo(target, targetCollision, combo, hitPos);
        }
    }

    const GameObject& struck = targetCollision.gameObject();
    if (struck.compareTag(Constants::Tag::TAG_HEAD)) {
        onKickTargetHead(target, hitPos);
    } else if (struck.compareTag(Constants::Tag::TAG_BODY)) {
        onKickTargetBody(target, hitPos);
    }

    // Three factors make up the damage: a part with rate 1.5 struck by an attackDamage of 10
    // passes on 15, and a target whose own damageRate is 0.5 then loses 7.5.
    target.damageFromAttack(*this, targetCollision.damageRate * ownerCollission.attackDamage);
    slowdown();
    lastAttackMan = &target;
    attackEvent.raise(target, targetCollision, ownerCollission, hitPos);
    EventService::Instance().GetEvent<BLOW_DEALT>().Publish(
        Blow{*this, target, hitPos, hpBefore - target.HP, combo});
}

void Man::onDamage(Man& /*damageFrom*/, float damage)
{
    HP -= damage;
    updateHPSlider();
    // Exactly 0 HP counts as dead. Damage to a fighter already dead would run die() again; for
    // contacts, the isAlive checks in FightCollider prevent that.
    if (!isAlive()) {
        die();
    }
}

void Man::updateHPSlider()
{
    if (Image* bar = HPSlider.get()) {
        // A base of 0 or less shows an empty bar instead of dividing by it.
        bar->setFillAmount(HP_BASE > 0 ? HP / HP_BASE : 0);
    }
}

void Man::damageFromAttack(Man& damageFrom, float damage)
{
    combo = 0; // being struck breaks this fighter's own combo
    onDamage(damageFrom, damageRate * damage);
}

void Man::slowdown()
{
    Time::setTimeScale(0.4f);
    // Game time: 0.2 s here is 0.5 s of real time at 0.4, and it waits while paused.
    invoke("resetTimeScale", 0.2f, [this] { resetTimeScale(); });
    SoundManager::instance().noSlowdown();
}

void Man::resetTimeScale()
{
    Time::setTimeScale(1);
}

void Man::playCollisionSound(FightCollider& mine, FightCollider& fightCollider2)
{
    Man* other = fightCollider2.owner.get();
    if (!other) {
        return;
    }
    // One fighter's list is enough to silence the contact for both.
    if (FightCollider::holds(attackAvoid, other->gameObject().tag()) ||
        FightCollider::holds(other->attackAvoid, gameObject().tag())) {
        return;
    }
    SoundManager::instance().playCollision(
        SoundHelper::getSoundIndex(mine.gameObject().tag(), fightCollider2.gameObject().tag()));
}

void Man::changeMaterial(GameObject* go, const std::shared_ptr<Material>& material)
{
    if (!go) {
        return;
    }
    if (auto* sprite = go->getComponent<SpriteRenderer>()) {
        sprite->setMaterial(material);
    }
    for (GameObject* child : go->children()) {
        changeMaterial(child, material);
    }
}

void Man::expose()
{
    GameObject& root = gameObject();
    // The burst is not normalised, so outer parts are pushed harder: with a force of 30, a part 2
    // units from the centre gets 60 and one 0.5 units away gets 15.
    const Vec2 center = root.planePosition();
    for (GameObject* child : root.children()) {
        auto* body = child->getComponent<Rigidbody>();
        if (!body) {
            continue;
        }
        if (auto* collider = child->getComponent<FightCollider>()) {
            // An inactive part neither deals nor takes blows while the loose pieces are still on
            // the stage.
            collider->active = false;
        }
        if (auto* joint = child->getComponent<FixedJoint>()) {
            joint->setEnabled(false);
        }
        if (auto* joint = child->getComponent<HingeJoint>()) {
            joint->setEnabled(false);
        }
        // Applied at the root, not at the part, so the parts spin as they fly.
        body->addForceAtPosition((child->planePosition() - center) * EXPLOSION_FORCE, center);
    }
}

void Man::dieTogether(Rigidbody* root)
{
    // Published while the object still exists, so that listeners can read its tag and compare it,
    // as ManAI::onManEntityDie does.
    EventService::Instance().GetEvent<MessageImp::DIE_MAN>().Publish(*this);
    if (root) {
        root->setVelocity({});
    }
    // The removal is delayed, so the burst that follows still works on live parts.
    engine().destroy(&gameObject(), 2);
    expose();
}
