#include "FightFixture.h"

#include "engine/render/Material.h"

#include <string>
#include <vector>

namespace {

using Tag = Constants::Tag;

/// The player's fighter, remembering every combo it was told of.
class ComboSpy final : public ManPlayer {
public:
    std::vector<int> combos;
    std::vector<Vec3> comboPositions;

    void onCombo(Man& target, FightCollider& targetCollision, int comboCount, Vec3 hitPos) override
    {
        combos.push_back(comboCount);
        comboPositions.push_back(hitPos);
        ManPlayer::onCombo(target, targetCollision, comboCount, hitPos);
    }
};

/// A player and two enemies, far apart; blows are dealt by calling onAttack directly.
class ManTest : public FightFixture {
protected:
    ManTest()
    {
        player = makeFighter<ComboSpy>("player", {-5, 0}, Tag::TAG_PLAYER_1);
        fist = addPart<BodyAttack>(*player, "fist", Tag::TAG_BODY_ATTACK, {.at = {-4, 0}});
        enemyA = makeAI("enemyA", {5, 0});
        torsoA = addPart<Body>(*enemyA, "torsoA", Tag::TAG_BODY, {.at = {5, 0}});
        fistA = addPart<BodyAttack>(*enemyA, "fistA", Tag::TAG_BODY_ATTACK, {.at = {4, 0}});
        enemyB = makeAI("enemyB", {5, 6});
        torsoB = addPart<Body>(*enemyB, "torsoB", Tag::TAG_BODY, {.at = {5, 6}});
        playerTorso = addPart<Body>(*player, "playerTorso", Tag::TAG_BODY, {.at = {-5, 0}});
        startAll();
    }

    void hitA() { player->onAttack(*enemyA, *torsoA, *fist, {1, 2, 0}); }
    void hitB() { player->onAttack(*enemyB, *torsoB, *fist, {1, 2, 0}); }

    ComboSpy* player;
    FightCollider* fist;
    FightCollider* playerTorso;
    ManAI* enemyA;
    FightCollider* torsoA;
    FightCollider* fistA;
    ManAI* enemyB;
    FightCollider* torsoB;
};

TEST_F(ManTest, ComboWindowRunsOnTheRealClock)
{
    struct Blow {
        double at; ///< real seconds since start
        int combo;
        std::vector<int> combosSoFar;
    };
    // The window opened at 0 lasts 5 s however many blows follow; the one opened at 5 lasts to 10.
    const std::vector<Blow> blows = {
        {0.0, 1, {}},        {1.0, 2, {2}},          {4.9, 3, {2, 3}},        {5.0, 1, {2, 3}},
        {6.0, 2, {2, 3, 2}}, {9.9, 3, {2, 3, 2, 3}}, {10.0, 1, {2, 3, 2, 3}},
    };
    for (const Blow& blow : blows) {
        advanceRealTo(blow.at);
        hitA();
        EXPECT_EQ(player->getCombo(), blow.combo) << "blow at " << blow.at << " s";
        EXPECT_EQ(player->combos, blow.combosSoFar) << "blow at " << blow.at << " s";
        EXPECT_EQ(player->getLastAttackMan(), enemyA);
    }
    EXPECT_EQ(player->comboPositions.back(), Vec3(1, 2, 0));
}

// At 60 fps the clock reads sums of 1/60 s. A window opened at one of these readings is over 300
// frames later, though the difference of the two readings falls short of 5 s in floating point.
TEST_F(ManTest, ComboWindowLasts300FramesFromAnyFrame)
{
    // The first window opened when the app started, at 0.
    for (const double openedAt : {5.2, 15.4, 27.05}) {
        SCOPED_TRACE(testing::Message() << "window opened at " << openedAt << " s");
        runFramesTo(openedAt);
        hitA();
        ASSERT_EQ(player->getCombo(), 1);
        runFrames(299);
        hitA();
        EXPECT_EQ(player->getCombo(), 2) << "one frame before the end";
        runFrames(1);
        hitA();
        EXPECT_EQ(player->getCombo(), 1) << "300 frames later";
    }
}

TEST_F(ManTest, ComboWindowIgnoresSlowMotionAndPause)
{
    hitA();
    // Frozen for 4 s of real time: the combo window still runs out at 5 s.
    Time::setTimeScale(0);
    advanceRealTo(4.0);
    hitA();
    EXPECT_EQ(player->getCombo(), 2);
    advanceRealTo(5.0);
    hitA();
    EXPECT_EQ(player->getCombo(), 1);
    EXPECT_EQ(player->combos, std::vector<int>{2});
}

TEST_F(ManTest, BlowsAlternatingBetweenTwoEnemiesKeepComboAtOne)
{
    for (int i = 0; i < 6; ++i) {
        advanceRealTo(0.3 * i);
        if (i % 2 == 0) {
            hitA();
        } else {
            hitB();
        }
        EXPECT_EQ(player->getCombo(), 1) << "blow " << i;
        EXPECT_EQ(player->getLastAttackMan(), i % 2 == 0 ? enemyA : enemyB);
    }
    EXPECT_TRUE(player->combos.empty());
}

TEST_F(ManTest, BeingStruckBreaksTheStrikersCombo)
{
    hitA();
    advanceRealTo(0.5);
    hitA();
    ASSERT_EQ(player->getCombo(), 2);
    enemyA->onAttack(*player, *playerTorso, *fistA, {});
    EXPECT_EQ(player->getCombo(), 0);
    EXPECT_EQ(enemyA->getCombo(), 1);
    advanceRealTo(1.0);
    hitA();
    EXPECT_EQ(player->getCombo(), 1);
    advanceRealTo(1.5);
    hitA();
    EXPECT_EQ(player->getCombo(), 2);
    EXPECT_EQ(player->combos, (std::vector<int>{2, 2}));
    // The enemy was struck in between: its own combo went back to 0.
    EXPECT_EQ(enemyA->getCombo(), 0);
}

TEST_F(ManTest, DamageIsTheProductOfTheThreeRates)
{
    struct Case {
        float attackDamage; ///< of the striking part
        float partRate;     ///< damageRate of the struck part
        float fighterRate;  ///< damageRate of the struck fighter
        float cost;         ///< hit points lost
    };
    const std::vector<Case> cases = {
        {4, 1.5f, 0.5f, 3}, {1, 1, 1, 1}, {10, 2, 1, 20}, {3, 1, 2, 6}, {0, 5, 5, 0}, {2, 0.25f, 4, 2},
    };
    for (const Case& c : cases) {
        enemyA->HP = 100;
        fist->attackDamage = c.attackDamage;
        torsoA->damageRate = c.partRate;
        enemyA->damageRate = c.fighterRate;
        hitA();
        EXPECT_FLOAT_EQ(enemyA->HP, 100 - c.cost)
            << c.attackDamage << " x " << c.partRate << " x " << c.fighterRate;
        // The striker's own rate plays no part.
        EXPECT_FLOAT_EQ(player->HP, 100);
    }
}

TEST_F(ManTest, HitReactionFollowsTheStruckPartsTag)
{
    struct Case {
        std::string_view tag;
        int headKicks;
        int bodyKicks;
    };
    const std::vector<Case> cases = {
        {Tag::TAG_HEAD, 1, 0},        {Tag::TAG_BODY, 0, 1},          {Tag::TAG_BODY_ATTACK, 0, 0},
        {Tag::TAG_WEAPON_BODY, 0, 0}, {Tag::TAG_WEAPON_ATTACK, 0, 0}, {Tag::TAG_BODY_WEAPON_ATTACK, 0, 0},
        {"Untagged", 0, 0},
    };
    float y = 10;
    for (const Case& c : cases) {
        auto* part = addPart<Body>(*enemyA, "struck", c.tag, {.at = {8, y}});
        y += 2;
        startAll();
        const int headBefore = countNamed("headKick");
        const int bodyBefore = countNamed("bodyKick");
        const float hpBefore = enemyA->HP;
        const Vec3 hitPos{2.5f, -1.5f, 0};
        player->onAttack(*enemyA, *part, *fist, hitPos);
        EXPECT_EQ(countNamed("headKick") - headBefore, c.headKicks) << c.tag;
        EXPECT_EQ(countNamed("bodyKick") - bodyBefore, c.bodyKicks) << c.tag;
        EXPECT_FLOAT_EQ(enemyA->HP, hpBefore - 1) << "damage is dealt whatever the tag: " << c.tag;
    }
    // Every effect sits at the contact point with no rotation.
    for (GameObject* o : engine.objects()) {
        if (o->name() == "headKick" || o->name() == "bodyKick") {
            EXPECT_EQ(o->position().xy(), Vec2(2.5f, -1.5f));
            EXPECT_EQ(o->rotation(), 0);
        }
    }
    // The effects remove themselves 2 s (game time) after they first ran.
    advanceGame(1.9);
    EXPECT_EQ(countNamed("headKick"), 1);
    EXPECT_EQ(countNamed("bodyKick"), 1);
    advanceGame(0.2);
    EXPECT_EQ(countNamed("headKick"), 0);
    EXPECT_EQ(countNamed("bodyKick"), 0);
    EXPECT_TRUE(log.of(Log::Level::Error).empty());
}

TEST_F(ManTest, ListenerHearsEveryBlowWithItsParts)
{
    struct Heard {
        Man* target;
        FightCollider* struck;
        FightCollider* striking;
        Vec3 hitPos;
    };
    std::vector<Heard> first;
    std::vector<Heard> second;
    player->setAttackListener([&](Man& t, FightCollider& s, FightCollider& o, Vec3 p) {
        first.push_back({&t, &s, &o, p});
    });
    hitA();
    player->setAttackListener([&](Man& t, FightCollider& s, FightCollider& o, Vec3 p) {
        // By the time the listener runs the damage is dealt and the blow recorded.
        EXPECT_FLOAT_EQ(t.HP, 98);
        EXPECT_EQ(player->getLastAttackMan(), &t);
        second.push_back({&t, &s, &o, p});
    });
    hitA();
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].target, enemyA);
    EXPECT_EQ(second[0].struck, torsoA);
    EXPECT_EQ(second[0].striking, fist);
    EXPECT_EQ(second[0].hitPos, Vec3(1, 2, 0));
    // A fighter without a listener strikes all the same.
    enemyA->onAttack(*player, *playerTorso, *fistA, {});
    EXPECT_FLOAT_EQ(player->HP, 99);
}

TEST_F(ManTest, SlowMotionLastsAFifthOfAGameSecond)
{
    SoundManager::instance().getOneShotAudio()->setPitch(0.5f);
    SoundManager::instance().getBgAudio()->setPitch(0.7f);
    hitA();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.4f);
    EXPECT_FLOAT_EQ(SoundManager::instance().getOneShotAudio()->pitch(), 1);
    EXPECT_FLOAT_EQ(SoundManager::instance().getBgAudio()->pitch(), 1);
    advanceRealTo(0.48);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.4f) << "0.48 s real is 0.192 s of game time";
    advanceRealTo(0.5);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1) << "0.5 s real is 0.2 s of game time";
    EXPECT_NEAR(engine.gameTime(), 0.2, 1e-9);
}

TEST_F(ManTest, SecondBlowBySameFighterExtendsTheSlowMotion)
{
    hitA();
    advanceRealTo(0.25); // 0.1 s of game time
    hitA();
    advanceRealTo(0.5);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.4f) << "the first blow's end was replaced";
    advanceRealTo(0.73);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.4f);
    advanceRealTo(0.75); // 0.2 s of game time after the second blow
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

TEST_F(ManTest, FirstPendingEndOfAnyFighterEndsTheSlowMotionForAll)
{
    hitA();
    advanceRealTo(0.25);
    enemyA->onAttack(*player, *playerTorso, *fistA, {});
    advanceRealTo(0.5); // the player's call runs: 0.2 s of game time after its blow
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

TEST_F(ManTest, PausedSlowMotionWaitsForTheGameClock)
{
    hitA();
    advanceRealTo(0.25);
    const float saved = Time::timeScale();
    Time::setTimeScale(0);
    advanceRealTo(3.0);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0) << "the pending end waits while paused";
    Time::setTimeScale(saved);
    advanceRealTo(3.23);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.4f);
    advanceRealTo(3.25); // 0.1 + 0.1 s of game time
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

/// Which fighter kind dies in a death-burst case.
enum class Kind { Player, AI };

class DeathBurstTest : public FightFixture, public ::testing::WithParamInterface<Kind> {};

TEST_P(DeathBurstTest, PartsComeLooseAndTheRootGoesTwoSecondsLater)
{
    DeathWatch deaths;
    Man* victim = GetParam() == Kind::Player ? static_cast<Man*>(makePlayer("victim", {0, 0}, 10))
                                             : static_cast<Man*>(makeAI("victim", {0, 0}, 10));
    auto* head = addPart<Head>(*victim, "head", Tag::TAG_HEAD,
                               {.at = {0, 1}, .mass = 2, .joint = PartOptions::Joint::Hinge});
    auto* arm = addPart<BodyAttack>(*victim, "arm", Tag::TAG_BODY_ATTACK,
                                    {.at = {1.5f, 0}, .mass = 1, .joint = PartOptions::Joint::Fixed});
    // A child without a body of its own is no part of the burst.
    GameObject* badge = engine.createObject("badge", &victim->gameObject());
    badge->setLocalPosition({-1, 0, 0});
    ManPlayer* killer = makePlayer("killer", {10, 0});
    startAll();
    step();
    ASSERT_NE(head->gameObject().getComponent<HingeJoint>()->box2dJoint(), nullptr);
    ASSERT_NE(arm->gameObject().getComponent<FixedJoint>()->box2dJoint(), nullptr);

    Rigidbody& root = bodyOf(*victim);
    root.setVelocity({3, 0});
    victim->onDamage(*killer, 1000);

    ASSERT_EQ(deaths.dead, std::vector<Man*>{victim});
    EXPECT_FALSE(victim->isAlive());
    EXPECT_EQ(root.velocity(), Vec2(0, 0));
    for (FightCollider* part : {static_cast<FightCollider*>(head), static_cast<FightCollider*>(arm)}) {
        EXPECT_FALSE(part->active) << part->gameObject().name();
    }
    EXPECT_FALSE(head->gameObject().getComponent<HingeJoint>()->enabled());
    EXPECT_EQ(head->gameObject().getComponent<HingeJoint>()->box2dJoint(), nullptr);
    EXPECT_FALSE(arm->gameObject().getComponent<FixedJoint>()->enabled());
    EXPECT_EQ(arm->gameObject().getComponent<FixedJoint>()->box2dJoint(), nullptr);
    if (auto* player = dynamic_cast<ManPlayer*>(victim)) {
        EXPECT_TRUE(player->isDie);
    } else {
        EXPECT_EQ(static_cast<ManAI*>(victim)->action, ManAI::Action::IDLE);
    }

    // One step of the burst: (part - root) x 30 at the root, for one 0.02 s step.
    step();
    EXPECT_NEAR(bodyOf(*head).velocity().x, 0, 1e-4);
    EXPECT_NEAR(bodyOf(*head).velocity().y, 1 * 30 / 2.0 * 0.02, 1e-4);
    EXPECT_NEAR(bodyOf(*arm).velocity().x, 1.5 * 30 / 1.0 * 0.02, 1e-4);
    EXPECT_NEAR(bodyOf(*arm).velocity().y, 0, 1e-4);
    EXPECT_EQ(root.velocity(), Vec2(0, 0));

    advanceGame(1.9);
    EXPECT_NE(engine.find("victim"), nullptr);
    EXPECT_NE(engine.find("head"), nullptr);
    advanceGame(0.1);
    EXPECT_EQ(engine.find("victim"), nullptr);
    EXPECT_EQ(engine.find("head"), nullptr);
    EXPECT_EQ(engine.find("badge"), nullptr);
    EXPECT_EQ(deaths.dead.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(BothKinds, DeathBurstTest, ::testing::Values(Kind::Player, Kind::AI),
                         [](const auto& paramInfo) {
                             return paramInfo.param == Kind::Player ? "Player" : "AI";
                         });

using ChangeMaterialTest = FightFixture;

TEST_F(ChangeMaterialTest, CoversTheWholeTreeDepthFirst)
{
    GameObject* root = engine.createObject("figure");
    root->addComponent<SpriteRenderer>();
    GameObject* arm = engine.createObject("arm", root);
    arm->addComponent<SpriteRenderer>();
    GameObject* bare = engine.createObject("bare", arm); // no sprite: passed through
    GameObject* hand = engine.createObject("hand", bare);
    hand->addComponent<SpriteRenderer>();
    GameObject* leg = engine.createObject("leg", root);
    leg->addComponent<SpriteRenderer>()->setMaterial(
        Material::load(Constants::Material::MATERIAL_COLOR_CHANGE2));

    const auto tint = Material::load(Constants::Material::MATERIAL_COLOR_CHANGE1);
    ASSERT_TRUE(tint);
    Man::changeMaterial(root, tint);
    for (GameObject* o : {root, arm, hand, leg}) {
        EXPECT_EQ(o->getComponent<SpriteRenderer>()->sharedMaterial(), tint) << o->name();
    }
    EXPECT_EQ(bare->getComponent<SpriteRenderer>(), nullptr);

    Man::changeMaterial(arm, nullptr); // null: back to the default look, for that subtree only
    EXPECT_EQ(arm->getComponent<SpriteRenderer>()->sharedMaterial(), Material::defaultSprite());
    EXPECT_EQ(hand->getComponent<SpriteRenderer>()->sharedMaterial(), Material::defaultSprite());
    EXPECT_EQ(root->getComponent<SpriteRenderer>()->sharedMaterial(), tint);

    Man::changeMaterial(nullptr, tint); // nothing to do, and no harm
}

} // namespace
