/*
 * Tests the fighter steered by the player: how a drag becomes forces on root and weapon, how speed
 * and limb motion are limited, and what blows earn. A drag is stored by `drag`, which also selects
 * the weapon, and it acts in the following physics steps until `dragEnd` or death. The steering
 * tests set velocities, run one step and compare the change with force x 0.02 / mass. The coin
 * tests call `onAttack` directly and watch both the stored total and the single credits.
 */
#include "FightFixture.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using Tag = Constants::Tag;

constexpr float ROOT_MASS = 2;   ///< kg
constexpr float WEAPON_MASS = 4; ///< kg
constexpr float DT = 0.02f;      ///< game seconds of one physics step

/// The player's fighter at the origin: a 2 kg root and a 4 kg blade to swing, both free to move
/// (no joints, sensor shapes), so that each velocity change is the steering force x 0.02 / mass.
class PlayerTest : public FightFixture {
protected:
    // Fighter and blade are started here, before the test body runs. A test that adds parts or
    // enemies has to call `startAll` again for those.
    PlayerTest()
    {
        player = makePlayer("player", {0, 0}, ROOT_MASS);
        blade = addPart<WeaponAttack>(*player, "blade", Tag::TAG_WEAPON_ATTACK,
                                      {.at = {3, 0}, .mass = WEAPON_MASS, .sensor = true});
        player->weapons.push_back({&bodyOf(*blade), &blade->gameObject()});
        startAll();
    }

    ManPlayer* player;
    FightCollider* blade;
};

// The force is the drag direction times f, times 11 on the root and 8 on the weapon. The factor f
// is 1 + sensitivity x sin(half the turn) x speed / 1.9, and ten times that at low speed.
// Reversing at speed 6 gives 6 / 1.9 + 1 = 4.16, so the root changes by 4.16 x 11 / 2 x 0.02 =
// 0.457. At rest f is 10 and the change is 1.1.
TEST_F(PlayerTest, SteeringForceGrowsWithTheTurnAndAtLowSpeed)
{
    struct Case {
        const char* what;
        Vec2 velocity; ///< of the root before the step
        Vec3 drag;     ///< the knob position handed to drag
        float sensitivity;
        float f; ///< the steering factor the document gives
    };
    // A drag at right angles to the motion is a turn of 90 degrees, whose half enters the factor;
    // a full reversal gives sin 90 = 1 and no turn gives 0.
    const float s45 = std::sin(45 * math::DEG_TO_RAD);
    const std::vector<Case> cases = {
        {"at rest, dragged right: 10 x 11 = 110 on the root, 80 on the weapon", {0, 0}, {1, 0, 0}, 1, 10},
        {"speed 6 right, dragged left", {6, 0}, {-1, 0, 0}, 1, 1 * 1 * 6 / 1.9f + 1},
        {"speed 6 right, dragged right", {6, 0}, {1, 0, 0}, 1, 1},
        {"speed 6 up, dragged right", {0, 6}, {1, 0, 0}, 1, 1 * s45 * 6 / 1.9f + 1},
        {"speed 2 right, dragged left: still a strong start",
         {2, 0},
         {-1, 0, 0},
         1,
         (1 * 1 * 2 / 1.9f + 1) * 10},
        {"sensitivity 2", {6, 0}, {-1, 0, 0}, 2, 2 * 1 * 6 / 1.9f + 1},
        {"knob far out: only its direction counts", {0, 0}, {30, 40, 0}, 1, 10},
    };
    for (const Case& c : cases) {
        player->sensitivity = c.sensitivity;
        bodyOf(*player).setVelocity(c.velocity);
        // The cases share one fighter, so the blade's speed from the previous case must be
        // cleared, or it would be added to the measured change.
        bodyOf(*blade).setVelocity({});
        player->drag(c.drag);
        step();
        // The knob position (30, 40) becomes (0.6, 0.8), so pulling further out adds no force.
        const Vec2 d = c.drag.xy().normalized();
        const Vec2 rootDelta = bodyOf(*player).velocity() - c.velocity;
        const Vec2 bladeDelta = bodyOf(*blade).velocity();
        EXPECT_NEAR(rootDelta.x, d.x * c.f * 11 / ROOT_MASS * DT, 1e-4) << c.what;
        EXPECT_NEAR(rootDelta.y, d.y * c.f * 11 / ROOT_MASS * DT, 1e-4) << c.what;
        EXPECT_NEAR(bladeDelta.x, d.x * c.f * 8 / WEAPON_MASS * DT, 1e-4) << c.what;
        EXPECT_NEAR(bladeDelta.y, d.y * c.f * 8 / WEAPON_MASS * DT, 1e-4) << c.what;
    }
    // Not dragging: no force at all, and the weapon stays selected.
    player->dragEnd();
    EXPECT_EQ(player->dragDirection, Vec3(0, 0, 0));
    bodyOf(*player).setVelocity({1, 1});
    bodyOf(*blade).setVelocity({});
    step();
    EXPECT_EQ(bodyOf(*player).velocity(), Vec2(1, 1));
    EXPECT_EQ(bodyOf(*blade).velocity(), Vec2(0, 0));
    EXPECT_NE(player->selectedWeapon(), nullptr);
}

// The velocity is scaled back to length 12 and keeps its direction: (30, 40) has length 50, so it
// is multiplied by 12 / 50 = 0.24 and becomes (7.2, 9.6). Speeds up to and including 12 pass
// unchanged. Nothing is dragged, so no steering force mixes into the result.
TEST_F(PlayerTest, SpeedIsCappedAtTwelve)
{
    struct Case {
        Vec2 before;
        Vec2 after;
    };
    const std::vector<Case> cases = {
        {{30, 40}, {7.2f, 9.6f}}, {{6, 8}, {6, 8}},     {{0, 12}, {0, 12}},
        {{0, -13}, {0, -12}},     {{-20, 0}, {-12, 0}},
    };
    for (const Case& c : cases) {
        bodyOf(*player).setVelocity(c.before);
        step();
        EXPECT_NEAR(bodyOf(*player).velocity().x, c.after.x, 1e-4) << c.before.x << "," << c.before.y;
        EXPECT_NEAR(bodyOf(*player).velocity().y, c.after.y, 1e-4) << c.before.x << "," << c.before.y;
    }
}

// Between 45 and 135 degrees to the root's motion, a limb loses the part sin(beta) of its speed
// and is then bent along the root's line. At 60 degrees, (1.5, 2.6) shrinks by 1 - 0.866 to (0.2,
// 0.35), then gains 0.4 x 0.5 in x and ends at (0.4, 0.35). At 120 degrees the cosine is negative,
// so the addition points backwards.
TEST_F(PlayerTest, LimbsMovingAcrossTheBodyAreTurnedAlongIt)
{
    // Limbs at angle beta to the root's motion (+x at speed 5), each moving at speed 3.
    // (45 and 135 themselves are left out: the float angle lands a hair either side.)
    const std::vector<float> angles = {0, 30, 44, 46, 60, 90, -90, 120, 134, 136, 150, 180};
    std::vector<FightCollider*> limbs;
    for (std::size_t i = 0; i < angles.size(); ++i) {
        limbs.push_back(addPart<BodyAttack>(*player, "limb" + std::to_string(i), Tag::TAG_BODY_ATTACK,
                                            {.at = {-3, 2.0f * static_cast<float>(i)}, .sensor = true}));
        // The limbs are listed in `bodies` as well as added as parts, since that is the list this
        // test fills for the correction to work on. They stand 2 units apart and are sensors, so
        // contacts do not disturb their speeds.
        player->bodies.push_back(&bodyOf(*limbs.back()));
    }
    startAll();
    const Vec2 rootVelocity{5, 0};
    bodyOf(*player).setVelocity(rootVelocity);
    for (std::size_t i = 0; i < angles.size(); ++i) {
        bodyOf(*limbs[i]).setVelocity(math::rotate({3, 0}, angles[i]));
    }
    step();
    for (std::size_t i = 0; i < angles.size(); ++i) {
        const float beta = std::abs(angles[i]);
        const Vec2 before = math::rotate({3, 0}, angles[i]);
        Vec2 expected = before;
        if (beta >= 45 && beta <= 135) {
            // v x (1 - sin beta), then plus the root's direction x |that| x cos beta.
            const float theta = beta * math::DEG_TO_RAD;
            expected = before * (1 - std::sin(theta));
            // The order matters: the length added along x is that of the already shortened
            // velocity, not the original speed of 3.
            expected += Vec2{1, 0} * expected.length() * std::cos(theta);
        }
        const Vec2 after = bodyOf(*limbs[i]).velocity();
        EXPECT_NEAR(after.x, expected.x, 1e-4) << angles[i] << " degrees";
        EXPECT_NEAR(after.y, expected.y, 1e-4) << angles[i] << " degrees";
    }
    // The document's own cases: 90 degrees loses everything, 30 and 150 are left alone.
    const auto limbAt = [&](float angle) {
        return bodyOf(*limbs[static_cast<std::size_t>(std::find(angles.begin(), angles.end(), angle) -
                                                      angles.begin())])
            .velocity();
    };
    EXPECT_NEAR(limbAt(90).length(), 0, 1e-5);
    // Compared exactly, not within a tolerance: outside the band the velocity must not be written
    // at all.
    EXPECT_EQ(limbAt(30), math::rotate({3, 0}, 30));
    EXPECT_EQ(limbAt(150), math::rotate({3, 0}, 150));
    EXPECT_EQ(bodyOf(*player).velocity(), rootVelocity);
}

// Seen from the root at the origin, the left weapon lies at 180 degrees and the right one at 0,
// and the smaller angle to the drag wins. For (-0.3, -1) the left one is about 73 degrees away and
// the right one 107, so left is taken. The second run reverses the list to show that ties depend
// on list order and not on the side.
TEST_F(PlayerTest, WeaponPointingMostNearlyAlongTheDragIsSwung)
{
    auto* left =
        addPart<WeaponAttack>(*player, "left", Tag::TAG_WEAPON_ATTACK, {.at = {-1.5f, 0}, .sensor = true});
    auto* right =
        addPart<WeaponAttack>(*player, "right", Tag::TAG_WEAPON_ATTACK, {.at = {1.5f, 0}, .sensor = true});
    const WeaponProp leftWeapon{&bodyOf(*left), &left->gameObject()};
    const WeaponProp rightWeapon{&bodyOf(*right), &right->gameObject()};
    startAll();
    struct Drag {
        Vec3 dir; ///< zero: dragEnd
        // This flag, not a zero `dir`, marks the end of a drag, because a zero drag is a case of
        // its own that must also keep the earlier choice.
        bool end;
        const char* expected;
    };
    const auto run = [&](std::vector<WeaponProp> weapons, const std::vector<Drag>& drags) {
        // The choice carries over from one drag to the next, so the entries of a run depend on
        // their order. A failed ASSERT in here leaves the lambda only, and the runs after it still
        // take place.
        player->weapons = std::move(weapons);
        for (const Drag& d : drags) {
            if (d.end) {
                player->dragEnd();
            } else {
                player->drag(d.dir);
            }
            ASSERT_NE(player->selectedWeapon(), nullptr);
            EXPECT_EQ(player->selectedWeapon()->anchor->name(), d.expected) << d.dir.x << "," << d.dir.y;
        }
    };
    // Ties (both at 90 degrees for a drag straight up or down) go to the first in the list.
    run({leftWeapon, rightWeapon}, {
                                       {{-1, 0, 0}, false, "left"},
                                       {{1, 0, 0}, false, "right"},
                                       {{0, 1, 0}, false, "left"},
                                       {{1, 0.2f, 0}, false, "right"},
                                       {{}, true, "right"},         // the drag ends: the choice stays
                                       {{0, 0, 0}, false, "right"}, // a zero drag selects nothing new
                                       {{-0.3f, -1, 0}, false, "left"},
                                       {{0, -1, 0}, false, "left"},
                                   });
    run({rightWeapon, leftWeapon}, {
                                       {{0, 1, 0}, false, "right"},
                                       {{-1, 0, 0}, false, "left"},
                                       {{0, -1, 0}, false, "right"},
                                   });
    // A single weapon is always the one.
    run({leftWeapon}, {{{1, 0, 0}, false, "left"}});
}

// The blade still exists as a part but is no longer in `weapons`, so nothing may be selected or
// pushed. The root gets the usual 10 x 11 = 110 from rest, a speed of 1.1 after one step.
TEST_F(PlayerTest, FighterWithoutWeaponsSteersItsBodyOnly)
{
    player->weapons.clear();
    player->drag({1, 0, 0});
    EXPECT_EQ(player->selectedWeapon(), nullptr);
    step();
    EXPECT_NEAR(bodyOf(*player).velocity().x, 110 / ROOT_MASS * DT, 1e-4);
    EXPECT_EQ(bodyOf(*blade).velocity(), Vec2(0, 0));
}

// On 2 kg the push changes the speed by 350 / 2 x 0.02 = 3.5, giving (-2.8, -2.1). This is below
// the cap of 12, so the whole push remains visible.
TEST_F(PlayerTest, ContactPushDrivesTheRootAwayFromTheOtherFighter)
{
    ManAI* enemy = makeAI("enemy", {4, 3});
    startAll();
    player->onCollission(*enemy);
    step();
    // 350 N along (player - enemy) normalised, (-0.8, -0.6), for one step.
    EXPECT_NEAR(bodyOf(*player).velocity().x, -0.8f * 350 / ROOT_MASS * DT, 1e-4);
    EXPECT_NEAR(bodyOf(*player).velocity().y, -0.6f * 350 / ROOT_MASS * DT, 1e-4);
}

// Health runs 80, 50 and then below zero, and the bar must stop at 0. Setting HP by hand does not
// move the bar, so `updateHPSlider` is called once before the first check.
TEST_F(PlayerTest, DamageFillsTheHealthBarAndDeathStopsTheSteering)
{
    DeathWatch deaths;
    GameObject* hud = engine.createObject("hud");
    auto* bar = hud->addComponent<Image>();
    player->HPSlider = bar;
    player->HP = 80;
    player->updateHPSlider();
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.8f);
    ManAI* enemy = makeAI("enemy", {10, 0});
    startAll();

    player->onDamage(*enemy, 30);
    EXPECT_FLOAT_EQ(player->HP, 50);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.5f);
    EXPECT_FALSE(player->isDie);
    // This drag is still held when the fighter dies, so the later step also proves that death ends
    // a steering already under way.
    player->drag({0, 1, 0});

    player->onDamage(*enemy, 60);
    EXPECT_TRUE(player->isDie);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0);
    EXPECT_EQ(deaths.dead, std::vector<Man*>{player});

    // Dead: no steering, no new weapon choice.
    auto* other =
        addPart<WeaponAttack>(*player, "other", Tag::TAG_WEAPON_ATTACK, {.at = {0, 1.5f}, .sensor = true});
    player->weapons.push_back({&bodyOf(*other), &other->gameObject()});
    // Read after the new weapon has joined the list, so that the comparison covers nothing but the
    // drag. The new weapon lies straight up, exactly along that drag, and a living fighter would
    // switch to it.
    const WeaponProp* before = player->selectedWeapon();
    player->drag({0, 1, 0});
    EXPECT_EQ(player->selectedWeapon(), before);
    step();
    EXPECT_EQ(bodyOf(*player).velocity(), Vec2(0, 0));
    // The blade flies off with the death burst only, (3, 0) x 30 on 4 kg; no steering upwards.
    EXPECT_NEAR(bodyOf(*blade).velocity().x, 3 * 30 / WEAPON_MASS * DT, 1e-4);
    EXPECT_EQ(bodyOf(*blade).velocity().y, 0);
    EXPECT_EQ(bodyOf(*other).velocity(), Vec2(0, 0));
    // Together with the single step above this makes 2.02 s since death, just past the removal.
    // The count of deaths must still be 1, so removing the object does not announce the death
    // again.
    advanceGame(2.0);
    EXPECT_EQ(engine.find("player"), nullptr);
    EXPECT_EQ(deaths.dead.size(), 1u);
}

/// The player against enemies, blows dealt by calling onAttack; coins watched through the store.
class CoinTest : public FightFixture {
protected:
    // The player and its head are started here; parts and enemies made later by `striking` and
    // `struck` need another `startAll` in the test.
    CoinTest()
    {
        player = makePlayer("player", {-5, 0});
        playerHead = addPart<Head>(*player, "playerHead", Tag::TAG_HEAD, {.at = {-5, 1}});
        startAll();
    }

    /// A part of the player tagged `tag`, far from everything.
    FightCollider* striking(std::string_view tag)
    {
        // The height is shared with `struck` and grows with each call, so new parts and enemies do
        // not overlap. Real contacts could otherwise deal blows of their own and add credits.
        y_ += 3;
        return addPart<BodyAttack>(*player, "striking", tag, {.at = {-8, y_}});
    }
    /// A new enemy with one part tagged `tag`.
    FightCollider* struck(std::string_view tag)
    {
        y_ += 3;
        lastEnemy = makeAI("enemy", {8, y_});
        return addPart<Body>(*lastEnemy, "struck", tag, {.at = {8, y_}});
    }
    // The fighter that is hit comes from the struck part's owner, so `on` must belong to the enemy
    // and `by` to the player.
    void blow(FightCollider* by, FightCollider* on) { player->onAttack(*on->owner, *on, *by, {0, 0, 0}); }

    ManPlayer* player;
    FightCollider* playerHead;
    ManAI* lastEnemy = nullptr; ///< made by the last `struck`

private:
    float y_ = 0;
};

// A credit needs a striking part tagged as weapon attack or body weapon attack; it is 2 for a head
// and 1 for a body or a limb. Hitting the other weapon, or striking with an unarmed part, brings
// no credit at all, not one of 0. Each case strikes a new enemy once, and no combo bonus is
// expected among the credits.
TEST_F(CoinTest, PartRewardForBlowsByWeaponParts)
{
    struct Case {
        std::string_view by;
        std::string_view on;
        std::vector<int> credits;
    };
    const std::vector<Case> cases = {
        {Tag::TAG_WEAPON_ATTACK, Tag::TAG_HEAD, {2}},
        {Tag::TAG_WEAPON_ATTACK, Tag::TAG_BODY, {1}},
        {Tag::TAG_WEAPON_ATTACK, Tag::TAG_BODY_ATTACK, {1}},
        {Tag::TAG_BODY_WEAPON_ATTACK, Tag::TAG_BODY_ATTACK, {1}},
        {Tag::TAG_BODY_WEAPON_ATTACK, Tag::TAG_HEAD, {2}},
        {Tag::TAG_BODY_WEAPON_ATTACK, Tag::TAG_WEAPON_BODY, {}},
        {Tag::TAG_WEAPON_ATTACK, Tag::TAG_WEAPON_ATTACK, {}},
        {Tag::TAG_HEAD, Tag::TAG_HEAD, {}},
        {Tag::TAG_BODY_ATTACK, Tag::TAG_HEAD, {}},
        {Tag::TAG_BODY, Tag::TAG_HEAD, {}},
        {Tag::TAG_WEAPON_BODY, Tag::TAG_HEAD, {}},
    };
    for (const Case& c : cases) {
        FightCollider* by = striking(c.by);
        FightCollider* on = struck(c.on);
        startAll();
        // The store keeps its total from case to case, so the sum is checked against the value
        // just before the blow, while the watch is made anew and starts empty.
        const int before = Data::getCoins();
        CoinWatch coins;
        blow(by, on);
        EXPECT_EQ(coins.credits, c.credits) << c.by << " on " << c.on;
        int sum = 0;
        for (int credit : c.credits) {
            sum += credit;
        }
        EXPECT_EQ(Data::getCoins(), before + sum) << c.by << " on " << c.on;
    }
}

// The first blow earns nothing, and from the second on the bonus equals the combo count: 2 + 3 + 4
// = 9 on top of 50. A fist earns no part reward, so the credits show the bonus alone. The blows
// fall at 0, 1, 2 and 3 s of real time, close enough together for the combo to continue.
TEST_F(CoinTest, ComboOfFourEarnsTwoThreeFour)
{
    FightCollider* fist = striking(Tag::TAG_BODY_ATTACK);
    FightCollider* torso = struck(Tag::TAG_BODY);
    startAll();
    CoinWatch coins;
    for (int i = 0; i < 4; ++i) {
        advanceRealTo(i * 1.0);
        blow(fist, torso);
    }
    EXPECT_EQ(coins.credits, (std::vector<int>{2, 3, 4}));
    // Each credit is stored before its own COIN_UPDATED: 50 + 2, + 3, + 4.
    EXPECT_EQ(coins.totals, (std::vector<int>{52, 55, 59}));
    EXPECT_EQ(Data::getCoins(), 59);
}

TEST_F(CoinTest, ComboBonusIsCreditedBeforeThePartReward)
{
    FightCollider* fist = striking(Tag::TAG_BODY_ATTACK);
    FightCollider* blade = striking(Tag::TAG_WEAPON_ATTACK);
    FightCollider* torso = struck(Tag::TAG_BODY);
    // The head belongs to the same enemy as the torso, so the third blow continues the combo
    // although both the striking and the struck part have changed.
    auto* head = addPart<Head>(*lastEnemy, "head", Tag::TAG_HEAD, {.at = {8, 40}});
    startAll();
    CoinWatch coins;
    blow(fist, torso);
    blow(fist, torso);
    blow(blade, head); // the third of the combo, by a weapon on the head: 3 + 2 in two credits
    EXPECT_EQ(coins.credits, (std::vector<int>{2, 3, 2}));
    EXPECT_EQ(Data::getCoins(), 50 + 7);
}

// The roles are swapped: the blade comes from `struck` and so belongs to the enemy, which now
// deals the blows. Its combo does reach 3, so the missing credits are not due to a combo that was
// never counted, and neither the bonus nor the reward for a weapon on a head is paid.
TEST_F(CoinTest, ComputerFightersEarnNothing)
{
    FightCollider* blade = struck(Tag::TAG_WEAPON_ATTACK);
    startAll();
    CoinWatch coins;
    ManAI* enemy = lastEnemy;
    for (int i = 0; i < 3; ++i) {
        enemy->onAttack(*player, *playerHead, *blade, {});
    }
    EXPECT_EQ(enemy->getCombo(), 3);
    EXPECT_TRUE(coins.credits.empty());
    EXPECT_EQ(Data::getCoins(), 50);
}

TEST_F(CoinTest, ComboTextShowsTheCountAndGoesTwoSecondsAfterTheLastCombo)
{
    GameObject* hud = engine.createObject("comboTip");
    auto* tip = hud->addComponent<Text>();
    // The text starts hidden, so its appearance can only come from the second blow.
    hud->setActive(false);
    player->comboTip = tip;
    FightCollider* fist = striking(Tag::TAG_BODY_ATTACK);
    FightCollider* torso = struck(Tag::TAG_BODY);
    startAll();

    blow(fist, torso);
    EXPECT_FALSE(hud->activeSelf()) << "a single blow is no combo";
    advanceRealTo(0.5);
    blow(fist, torso);
    EXPECT_TRUE(hud->activeSelf());
    EXPECT_EQ(tip->text(), std::string("2") + ManPlayer::COMBO_SUFFIX);
    // The third blow comes 1.5 s after the text appeared and must restart its 2 s. Had the first
    // timer gone on, the text would vanish 0.5 s later, well inside the 1.96 s waited next; 0.06 s
    // more then passes the new limit.
    advanceGame(1.5);
    blow(fist, torso);
    EXPECT_EQ(tip->text(), std::string("3") + ManPlayer::COMBO_SUFFIX);
    advanceGame(1.96);
    EXPECT_TRUE(hud->activeSelf()) << "2 s run from the last combo blow";
    advanceGame(0.06);
    EXPECT_FALSE(hud->activeSelf());
}

} // namespace
