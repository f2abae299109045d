/*
 * Tests how a computer fighter decides and how its decision turns into forces. A decision is taken
 * at start, on damage, after a blow or by a delayed call, and it leaves an action that the next
 * physics step turns into pushes on root, weapon or limb. Tests therefore set fields first, call
 * `startAll`, overwrite action or velocity if they need a fixed state, and then step and compare
 * velocities. Random choices are pinned with seeds or with chances of 100 and -1, which leave
 * nothing to the roll.
 */
#include "FightFixture.h"

#include "engine/core/Random.h"
#include "engine/ui/Image.h"

#include <set>
#include <string>
#include <vector>

namespace {

using Tag = Constants::Tag;
using Action = ManAI::Action;

constexpr float ROOT_MASS = 2; ///< kg
constexpr float PART_MASS = 4; ///< kg, weapon and limb
constexpr float DT = 0.02f;    ///< game seconds of one physics step

// The purposes of the AI's delayed calls, named after the operations they run.
constexpr const char* FOLLOW_UP = "checkAction";
constexpr const char* CIRCLING = "setActionCircle";

// CIRCLE and IDLE count as neither attack nor defence, so a false result here does not imply that
// `isDefence` is true.
bool isAttack(Action a)
{
    return a == Action::ATTACK_WEAPON || a == Action::ATTACK_BODY;
}
bool isDefence(Action a)
{
    return a == Action::DEFEND_WEAPON || a == Action::DEFEND_BODY;
}

/// Computer fighters with 2 kg roots and free 4 kg parts (sensor shapes, no joints), so that each
/// velocity change is a steering force x 0.02 / mass.
class AITest : public FightFixture {
protected:
    // Plain pointers that keep nothing alive: once the fighter has been destroyed they must not be
    // used.
    struct Fighter {
        ManAI* ai;
        FightCollider* weapon; ///< null without one
        FightCollider* limb;
    };

    /// An AI at `at` with a limb below it and, if asked, a weapon above it. Its fields may still be
    /// set before `startAll` runs its first decision.
    Fighter makeFighterAt(std::string name, Vec2 at, bool withWeapon = true)
    {
        // The empty braces null the pointers, which is what leaves `weapon` null when none is
        // asked for.
        Fighter f{};
        f.ai = makeAI(std::move(name), at, ROOT_MASS);
        f.limb = addPart<BodyAttack>(*f.ai, "limb", Tag::TAG_BODY_ATTACK,
                                     {.at = at + Vec2{0, -0.8f}, .mass = PART_MASS, .sensor = true});
        // Adding the part gives the fighter a collider, but the lists `attackBodys` and `weapons`
        // are filled by hand here. The body attack pushes the limb registered this way, and the
        // weapon actions push the registered weapon.
        f.ai->attackBodys.push_back(&f.limb->gameObject());
        if (withWeapon) {
            f.weapon = addPart<WeaponAttack>(*f.ai, "weapon", Tag::TAG_WEAPON_ATTACK,
                                             {.at = at + Vec2{0, 0.8f}, .mass = PART_MASS, .sensor = true});
            f.ai->weapons.push_back({&bodyOf(*f.weapon), &f.weapon->gameObject()});
        }
        return f;
    }
};

TEST_F(AITest, ChanceOfAHundredAlwaysAttacks)
{
    Random::seed(1);
    Fighter f = makeFighterAt("ai", {0, 0});
    f.ai->attackChance = 100;
    startAll();
    EXPECT_TRUE(isAttack(f.ai->action));
    for (int i = 0; i < 50; ++i) {
        f.ai->checkAction();
        EXPECT_TRUE(isAttack(f.ai->action)) << i;
        EXPECT_EQ(f.ai->defendCount, 0);
        EXPECT_FALSE(f.ai->isInvoking(FOLLOW_UP)) << "an attack has no timer of its own";
    }
}

// With a chance of -1 a defence is chosen until `defendCount` reaches 2; the next decision is then
// forced to attack and sets the count back to 0. Five decisions, the first one from `startAll`,
// thus give counts 1, 2, 0, 1, 2. The weapon chances pick between weapon and body variants, and
// without a weapon even 100 yields body actions.
TEST_F(AITest, NegativeChanceDefendsTwiceThenAttacks)
{
    struct Case {
        const char* what;
        bool weapon;
        float weaponChances; ///< both weapon chances
        Action defence;
        Action attack;
    };
    const std::vector<Case> cases = {
        {"weapon, weapon chances 100", true, 100, Action::DEFEND_WEAPON, Action::ATTACK_WEAPON},
        {"weapon, weapon chances -1", true, -1, Action::DEFEND_BODY, Action::ATTACK_BODY},
        {"no weapon, weapon chances 100", false, 100, Action::DEFEND_BODY, Action::ATTACK_BODY},
    };
    float y = 0;
    for (const Case& c : cases) {
        Random::seed(2);
        Fighter f = makeFighterAt(c.what, {0, y}, c.weapon);
        // The cases stay alive side by side, so each fighter gets its own row 10 units further up.
        y += 10;
        f.ai->attackChance = -1;
        f.ai->weaponAttackChance = c.weaponChances;
        f.ai->weaponDefendChance = c.weaponChances;
        startAll(); // the first decision
        std::vector<Action> actions{f.ai->action};
        std::vector<int> counts{f.ai->defendCount};
        for (int i = 0; i < 4; ++i) {
            f.ai->checkAction();
            actions.push_back(f.ai->action);
            counts.push_back(f.ai->defendCount);
        }
        EXPECT_EQ(actions, (std::vector<Action>{c.defence, c.defence, c.attack, c.defence, c.defence}))
            << c.what;
        EXPECT_EQ(counts, (std::vector<int>{1, 2, 0, 1, 2})) << c.what;
        EXPECT_TRUE(f.ai->isInvoking(FOLLOW_UP)) << "a defence ends by a follow-up decision";
    }
}

// Both weapon chances are at 100, so a single weapon action among the 200 decisions would show
// that the empty weapon list was not taken into account. The set also has to contain both body
// actions, which proves that the run did not just repeat one of them.
TEST_F(AITest, WithoutWeaponsOnlyBodyActions)
{
    Random::seed(3);
    Fighter f = makeFighterAt("ai", {0, 0}, false);
    f.ai->attackChance = 50;
    f.ai->weaponAttackChance = 100;
    f.ai->weaponDefendChance = 100;
    startAll();
    std::set<Action> seen;
    for (int i = 0; i < 200; ++i) {
        f.ai->checkAction();
        seen.insert(f.ai->action);
    }
    EXPECT_EQ(seen, (std::set<Action>{Action::ATTACK_BODY, Action::DEFEND_BODY}));
    EXPECT_FALSE(f.ai->weaponProp.has_value());
}

TEST_F(AITest, SeededDecisionsRepeatAndUseEveryWeapon)
{
    Fighter f = makeFighterAt("ai", {0, 0});
    auto* second =
        addPart<WeaponAttack>(*f.ai, "second", Tag::TAG_WEAPON_ATTACK, {.at = {2, 2}, .sensor = true});
    f.ai->weapons.push_back({&bodyOf(*second), &second->gameObject()});
    f.ai->attackChance = 50;
    f.ai->weaponAttackChance = 50;
    f.ai->weaponDefendChance = 50;
    startAll();
    const auto decide = [&] {
        std::vector<std::pair<Action, std::size_t>> run;
        // The count is carried from one decision to the next and can force an attack, so it must
        // start equal in both runs; the same seed alone would not make them repeat.
        f.ai->defendCount = 0;
        for (int i = 0; i < 100; ++i) {
            f.ai->checkAction();
            // 99 stands for no weapon chosen. As the set checked below holds just 0 and 1, a
            // weapon was selected at each decision, body actions included.
            run.emplace_back(f.ai->action, f.ai->weaponProp.value_or(99));
        }
        return run;
    };
    Random::seed(99);
    const auto first = decide();
    Random::seed(99);
    EXPECT_EQ(decide(), first);
    std::set<std::size_t> weapons;
    std::set<Action> actions;
    for (const auto& [action, weapon] : first) {
        weapons.insert(weapon);
        actions.insert(action);
    }
    EXPECT_EQ(weapons, (std::set<std::size_t>{0, 1})) << "the weapon may change at every decision";
    EXPECT_EQ(actions.size(), 4u) << "every attack and defend action comes up";
}

// The first defence begins in `startAll`. At 2.96 s its follow-up is still pending, and at 3.02 s
// it has run and started a second defence with a new 3 s wait. By 6.02 s that one has ended too,
// and with two defences counted the decision is an attack, which leaves no follow-up behind.
TEST_F(AITest, DefenceEndsByAFollowUpDecisionThreeSecondsLater)
{
    Fighter f = makeFighterAt("ai", {0, 0});
    f.ai->attackChance = -1;
    startAll();
    ASSERT_TRUE(isDefence(f.ai->action));
    ASSERT_EQ(f.ai->defendCount, 1);
    bodyOf(*f.ai).setVelocity({5, 0}); // never stuck, so no circling gets in the way
    advanceGame(2.96);
    EXPECT_EQ(f.ai->defendCount, 1);
    advanceGame(0.06);
    EXPECT_EQ(f.ai->defendCount, 2) << "the follow-up decision defended again";
    EXPECT_TRUE(isDefence(f.ai->action));
    advanceGame(3.0);
    EXPECT_TRUE(isAttack(f.ai->action)) << "after two defences, an attack";
    EXPECT_FALSE(f.ai->isInvoking(FOLLOW_UP));
    advanceGame(4.0);
    EXPECT_TRUE(isAttack(f.ai->action)) << "an attack lasts until something happens";
}

// `defendCount` serves as a trace of decisions: 1 after the start, 2 after the damage, and 0 after
// the blow, because the third decision must attack. The health bar shows HP over HP_BASE, here 40
// / 50 = 0.8, so both are set before `startAll` fills it for the first time.
TEST_F(AITest, DamageAndBlowsBringNewDecisions)
{
    ManPlayer* player = makePlayer("player", {10, 0});
    auto* head = addPart<Head>(*player, "head", Tag::TAG_HEAD, {.at = {10, 1}});
    Fighter f = makeFighterAt("ai", {0, 0});
    GameObject* hud = engine.createObject("hud");
    f.ai->HPSlider = hud->addComponent<Image>();
    f.ai->HP_BASE = 50;
    f.ai->HP = 50;
    f.ai->attackChance = -1;
    startAll();
    EXPECT_FLOAT_EQ(f.ai->HPSlider->fillAmount(), 1);
    ASSERT_EQ(f.ai->defendCount, 1);
    f.ai->onDamage(*player, 10);
    EXPECT_FLOAT_EQ(f.ai->HP, 40);
    EXPECT_FLOAT_EQ(f.ai->HPSlider->fillAmount(), 0.8f);
    EXPECT_EQ(f.ai->defendCount, 2);
    f.ai->onAttack(*player, *head, *f.weapon, {});
    EXPECT_EQ(f.ai->defendCount, 0) << "the blow's decision was an attack";
    EXPECT_TRUE(isAttack(f.ai->action));
    EXPECT_FLOAT_EQ(player->HP, 99);
}

// The root is pushed sideways with 11/3 and inwards with 19, the weapon sideways with 8, and the
// limb not at all. At (3, 0) this gives the root (-19, 3.67) / 2 x 0.02 = (-0.19, 0.037) and the
// weapon (0, 0.04). The cases lie 3, 4, 6 and 10 units out and expect the same strengths, so
// distance does not matter.
TEST_F(AITest, CirclingPushesAroundAndTowardsTheCentre)
{
    struct Case {
        Vec2 at;
        Vec2 u; ///< outwards from the centre
        Vec2 t; ///< u turned 90 degrees counter-clockwise
    };
    const std::vector<Case> cases = {
        {{3, 0}, {1, 0}, {0, 1}},
        {{0, 4}, {0, 1}, {-1, 0}},
        {{-6, 0}, {-1, 0}, {0, -1}},
        {{6, 8}, {0.6f, 0.8f}, {-0.8f, 0.6f}},
    };
    std::vector<Fighter> fighters;
    for (const Case& c : cases) {
        fighters.push_back(makeFighterAt("ai", c.at));
    }
    startAll();
    for (Fighter& f : fighters) {
        // Called directly instead of waiting for the fighter to get stuck. It replaces whatever
        // the first decision chose and leaves a follow-up pending, which is still far off when the
        // single step below is measured.
        f.ai->setActionCircle();
        ASSERT_EQ(f.ai->action, Action::CIRCLE);
        ASSERT_TRUE(f.ai->isInvoking(FOLLOW_UP)) << "the circling ends by a decision 1 s later";
    }
    step();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // Root: t x 11/3 and u x (-19); weapon: t x 8.
        const Vec2 rootForce = c.t * (11.0f / 3.0f) + c.u * -19.0f;
        const Vec2 root = bodyOf(*fighters[i].ai).velocity();
        const Vec2 weapon = bodyOf(*fighters[i].weapon).velocity();
        EXPECT_NEAR(root.x, rootForce.x / ROOT_MASS * DT, 1e-4) << i;
        EXPECT_NEAR(root.y, rootForce.y / ROOT_MASS * DT, 1e-4) << i;
        EXPECT_NEAR(weapon.x, c.t.x * 8 / PART_MASS * DT, 1e-4) << i;
        EXPECT_NEAR(weapon.y, c.t.y * 8 / PART_MASS * DT, 1e-4) << i;
        EXPECT_EQ(bodyOf(*fighters[i].limb).velocity(), Vec2(0, 0)) << i;
    }
}

// A push is multiplied by 4 when the root moves against it at speed 9 and by 1 when it already
// moves with it. An attack pushes its part with 19, so moving away gives 76 and a change of 76 / 4
// x 0.02 = 0.38. A weapon defence splits the push into 11 on the root and 8 on the weapon, while a
// body defence puts all 19 on the root.
TEST_F(AITest, ActionsPushTowardsOrAwayFromTheTarget)
{
    struct Case {
        const char* what;
        Action action;
        Vec2 velocity; ///< of the root; the target lies in +x
        Vec2 root;     ///< expected forces
        Vec2 weapon;
        Vec2 limb;
    };
    // Moving away at speed 9 with sensitivity 1: factor 1 + 9/3 = 4 for the attack direction.
    const std::vector<Case> cases = {
        {"weapon attack, moving away", Action::ATTACK_WEAPON, {-9, 0}, {}, {76, 0}, {}},
        {"body attack, moving away", Action::ATTACK_BODY, {-9, 0}, {}, {}, {76, 0}},
        {"body attack, moving towards", Action::ATTACK_BODY, {9, 0}, {}, {}, {19, 0}},
        {"weapon defence, moving away", Action::DEFEND_WEAPON, {-9, 0}, {-11, 0}, {-8, 0}, {}},
        {"weapon defence, moving towards", Action::DEFEND_WEAPON, {9, 0}, {-44, 0}, {-32, 0}, {}},
        {"body defence, moving away", Action::DEFEND_BODY, {-9, 0}, {-19, 0}, {}, {}},
        {"body defence, moving towards", Action::DEFEND_BODY, {9, 0}, {-76, 0}, {}, {}},
        {"idle", Action::IDLE, {9, 0}, {}, {}, {}},
    };
    std::vector<Fighter> fighters;
    float y = 0;
    for (const Case& c : cases) {
        Fighter f = makeFighterAt(c.what, {0, y});
        ManPlayer* target = makePlayer("target", {10, y});
        f.ai->players = {&target->gameObject()};
        fighters.push_back(f);
        y += 10;
    }
    startAll();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // `startAll` has already made a random decision, so the action and target under test must
        // be written after it and before the step.
        fighters[i].ai->action = cases[i].action;
        fighters[i].ai->targetIndex = 0;
        bodyOf(*fighters[i].ai).setVelocity(cases[i].velocity);
    }
    step();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const Fighter& f = fighters[i];
        // The root starts with the speed that sets the factor, so the force shows in the
        // difference; weapon and limb start at rest and can be read directly.
        const Vec2 root = bodyOf(*f.ai).velocity() - c.velocity;
        EXPECT_NEAR(root.x, c.root.x / ROOT_MASS * DT, 1e-4) << c.what;
        EXPECT_NEAR(root.y, 0, 1e-4) << c.what;
        EXPECT_NEAR(bodyOf(*f.weapon).velocity().x, c.weapon.x / PART_MASS * DT, 1e-4) << c.what;
        EXPECT_NEAR(bodyOf(*f.limb).velocity().x, c.limb.x / PART_MASS * DT, 1e-4) << c.what;
        // The step itself resolves `targetIndex` into `targetPlayer`. Idle leaves before that
        // point, so the pointer stays null.
        EXPECT_EQ(f.ai->targetPlayer.get(), c.action == Action::IDLE ? nullptr : f.ai->players[0].get())
            << c.what;
    }
}

// The cap shortens a velocity above 18 and keeps its direction, but it sits at the end of the
// step. Idle, or an attack without a target, returns earlier, so speeds of 50 and 30 survive there
// unchanged.
TEST_F(AITest, SpeedCapOfEighteenUnlessTheStepStoppedEarly)
{
    struct Case {
        const char* what;
        Action action;
        Vec2 before;
        Vec2 after;
    };
    const std::vector<Case> cases = {
        {"circling", Action::CIRCLE, {0, 30}, {0, 18}},
        {"circling, slower", Action::CIRCLE, {0, 17}, {0, 17}},
        {"attack without a target: stopped before the cap", Action::ATTACK_BODY, {0, 30}, {0, 30}},
        {"idle", Action::IDLE, {30, 40}, {30, 40}},
    };
    for (const Case& c : cases) {
        // One at a time, at the centre, where circling pushes nothing: only the cap can act.
        Fighter f = makeFighterAt(c.what, {0, 0}, false);
        startAll();
        f.ai->action = c.action;
        bodyOf(*f.ai).setVelocity(c.before);
        step();
        const Vec2 v = bodyOf(*f.ai).velocity();
        EXPECT_NEAR(v.x, c.after.x, 1e-3) << c.what;
        EXPECT_NEAR(v.y, c.after.y, 1e-3) << c.what;
        // The next case is placed on the same spot, so the old fighter has to go first.
        engine.destroy(&f.ai->gameObject());
        startAll();
    }
}

// The delayed circling call is pending while the speed is below 2 and fires after 0.5 s: not yet
// at 0.4 s, done by 0.6 s. The moving fighter has no such call pending. A chance of 100 makes both
// start with an attack, which has no timer, so a change of action can only come from being stuck.
TEST_F(AITest, StuckForHalfASecondStartsCircling)
{
    Fighter still = makeFighterAt("still", {3, 0});
    Fighter moving = makeFighterAt("moving", {-3, 0});
    still.ai->attackChance = 100;
    moving.ai->attackChance = 100;
    startAll();
    bodyOf(*moving.ai).setVelocity({0, 5});
    advanceGame(0.4);
    EXPECT_TRUE(isAttack(still.ai->action));
    EXPECT_TRUE(still.ai->isInvoking(CIRCLING));
    advanceGame(0.2);
    EXPECT_EQ(still.ai->action, Action::CIRCLE) << "below speed 2 for 0.5 s";
    EXPECT_TRUE(still.ai->isInvoking(FOLLOW_UP));
    EXPECT_TRUE(isAttack(moving.ai->action)) << "a fighter at speed 5 never circles";
    EXPECT_FALSE(moving.ai->isInvoking(CIRCLING));
}

// Deaths are announced to the other fighters, and a dead player is taken out of `players`. The
// computer fighter's death must leave the list as it is. After the first player is gone, index 0
// has to refer to the second one, and with an empty list an attack must push nothing and log no
// error.
TEST_F(AITest, PlayersDeathDropsItAsTargetWhileComputerDeathsAreIgnored)
{
    Fighter f = makeFighterAt("ai", {0, 0});
    ManPlayer* first = makePlayer("first", {10, 0});
    ManPlayer* second = makePlayer("second", {-10, 0});
    ManAI* ally = makeAI("ally", {0, 10});
    f.ai->players = {&first->gameObject(), &second->gameObject()};
    f.ai->attackChance = 100;
    startAll();
    const auto players = [&] {
        std::vector<GameObject*> list;
        for (const Ref<GameObject>& p : f.ai->players) {
            list.push_back(p.get());
        }
        return list;
    };

    ally->onDamage(*first, 1000); // a computer fighter dies
    EXPECT_EQ(players(), (std::vector<GameObject*>{&first->gameObject(), &second->gameObject()}));

    first->onDamage(*ally, 1000);
    EXPECT_EQ(players(), std::vector<GameObject*>{&second->gameObject()});
    EXPECT_EQ(f.ai->targetIndex, 0);

    second->onDamage(*ally, 1000);
    EXPECT_TRUE(players().empty());
    // No target left: attacks push nothing, the fighter still runs, circles when slow and drifts.
    f.ai->action = Action::ATTACK_BODY;
    step();
    EXPECT_EQ(bodyOf(*f.limb).velocity(), Vec2(0, 0));
    // Three seconds exceed the 2 s after which a dead fighter is removed, so the AI also runs on
    // past the moment its former targets vanish from the engine.
    advanceGame(3.0);
    EXPECT_EQ(engine.find("first"), nullptr);
    EXPECT_TRUE(f.ai->isAlive());
    EXPECT_TRUE(log.of(Log::Level::Error).empty());
}

TEST_F(AITest, DeadPlayerIsNotPushedAgainst)
{
    Fighter f = makeFighterAt("ai", {0, 0});
    ManPlayer* player = makePlayer("player", {10, 0});
    f.ai->players = {&player->gameObject()};
    startAll();
    // Setting the flag directly skips the announcement, so the player is still in `players` and
    // the step itself has to notice that its target is dead.
    player->isDie = true; // dead, but not yet announced
    f.ai->action = Action::ATTACK_WEAPON;
    bodyOf(*f.ai).setVelocity({0, 30});
    step();
    EXPECT_EQ(bodyOf(*f.weapon).velocity(), Vec2(0, 0));
    EXPECT_EQ(bodyOf(*f.ai).velocity(), Vec2(0, 30)) << "the early stop skips the cap";
}

// Death must cancel both delayed calls, because either one would set a new action on a dead
// fighter. The fighter stands at (3, 0), away from the centre, so circling would also show as a
// velocity. The loop checks every 0.1 s up to 1.9 s, past the time both calls were due, and the
// last five steps reach the removal at 2 s.
TEST_F(AITest, DeadComputerFighterStaysIdle)
{
    DeathWatch deaths;
    Fighter f = makeFighterAt("ai", {3, 0});
    ManPlayer* player = makePlayer("player", {10, 0});
    f.ai->attackChance = -1; // a defence, with its follow-up decision pending
    startAll();
    // Ten steps are 0.2 s: long enough for the stuck check to schedule circling, too short for the
    // 0.5 s delay to run out.
    step(10); // stuck: circling calls pile up
    ASSERT_TRUE(f.ai->isInvoking(CIRCLING));
    ASSERT_TRUE(f.ai->isInvoking(FOLLOW_UP));
    f.ai->onDamage(*player, 1000);
    EXPECT_EQ(deaths.dead, std::vector<Man*>{f.ai});
    EXPECT_EQ(f.ai->action, Action::IDLE);
    EXPECT_FALSE(f.ai->isInvoking(CIRCLING));
    EXPECT_FALSE(f.ai->isInvoking(FOLLOW_UP));
    for (int i = 0; i < 19; ++i) {
        step(5);
        ASSERT_EQ(f.ai->action, Action::IDLE) << "at " << (i + 1) * 0.1 << " s after death";
        ASSERT_EQ(bodyOf(*f.ai).velocity(), Vec2(0, 0));
    }
    EXPECT_NE(engine.find("ai"), nullptr);
    step(5);
    EXPECT_EQ(engine.find("ai"), nullptr) << "removed 2 s after death";
    EXPECT_EQ(deaths.dead.size(), 1u);
}

// The direction is from the player to the AI, (3, 4) / 5 = (0.6, 0.8). A push of 350 on 2 kg for
// one step changes the speed by 3.5, which gives (2.1, 2.8). `onCollission` is called by hand, and
// its force takes effect in the step after it.
TEST_F(AITest, ContactPushDrivesTheRootAwayFromTheOtherFighter)
{
    Fighter f = makeFighterAt("ai", {0, 0});
    ManPlayer* player = makePlayer("player", {-3, -4});
    startAll();
    f.ai->onCollission(*player);
    step();
    EXPECT_NEAR(bodyOf(*f.ai).velocity().x, 0.6f * 350 / ROOT_MASS * DT, 1e-4);
    EXPECT_NEAR(bodyOf(*f.ai).velocity().y, 0.8f * 350 / ROOT_MASS * DT, 1e-4);
}

} // namespace
