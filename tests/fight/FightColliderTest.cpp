#include "FightFixture.h"

#include "engine/render/Material.h"

#include <string>
#include <vector>

namespace {

using Tag = Constants::Tag;

/// Positions of the live objects named `name`.
std::vector<Vec2> positionsOf(const Engine& engine, std::string_view name)
{
    std::vector<Vec2> found;
    for (GameObject* o : engine.objects()) {
        if (o->name() == name) {
            found.push_back(o->position().xy());
        }
    }
    return found;
}

std::shared_ptr<Material> flash()
{
    return Material::load(Constants::Material::MATERIAL_COLOR_RED);
}

/// One contact between a part of the player (left) and a part of an enemy (right), and what it
/// leaves behind.
struct Clash {
    const char* name;
    PartKind playerKind;
    std::string_view playerTag;
    PartKind enemyKind;
    std::string_view enemyTag;
    int playerBlows; ///< dealt by the player's part on the enemy
    int enemyBlows;  ///< dealt by the enemy's part on the player
    int blood;
    int noBlood;
    int headKicks;
    int bodyKicks;
    const char* sound; ///< the one clip the pair plays
};

class ClashTest : public FightFixture, public ::testing::WithParamInterface<Clash> {};

TEST_P(ClashTest, ContactDealsTheBlowsAndMarksOfItsTwoKinds)
{
    const Clash& c = GetParam();
    ManPlayer* player = makePlayer("player", {-2, 0});
    ManAI* enemy = makeAI("enemy", {2, 0});
    // Discs of radius 0.25 overlapping by 0.1 around the origin: the contact point is (0, 0).
    FightCollider* mine = addPartOfKind(c.playerKind, *player, "mine", c.playerTag, {.at = {-0.2f, 0}});
    FightCollider* theirs = addPartOfKind(c.enemyKind, *enemy, "theirs", c.enemyTag, {.at = {0.2f, 0}});
    std::vector<Vec3> hits;
    const auto listen = [&](Man&, FightCollider&, FightCollider&, Vec3 hitPos) { hits.push_back(hitPos); };
    player->setAttackListener(listen);
    enemy->setAttackListener(listen);
    startAll();
    ASSERT_EQ(mine->owner.get(), player);
    ASSERT_EQ(theirs->owner.get(), enemy);

    step();

    EXPECT_FLOAT_EQ(enemy->HP, 100.0f - static_cast<float>(c.playerBlows));
    EXPECT_FLOAT_EQ(player->HP, 100.0f - static_cast<float>(c.enemyBlows));
    EXPECT_EQ(countNamed("blood"), c.blood);
    EXPECT_EQ(countNamed("blood_no"), c.noBlood);
    EXPECT_EQ(countNamed("headKick"), c.headKicks);
    EXPECT_EQ(countNamed("bodyKick"), c.bodyKicks);
    EXPECT_EQ(oneShotNames(), std::vector<std::string>{c.sound}) << "a pair plays one sound";
    // The part that played silenced the other, which re-armed itself instead of playing.
    EXPECT_TRUE(mine->canCollisionSound);
    EXPECT_TRUE(theirs->canCollisionSound);
    EXPECT_EQ(hits.size(), static_cast<std::size_t>(c.playerBlows + c.enemyBlows));
    for (const Vec3& hit : hits) {
        EXPECT_NEAR(hit.x, 0, 1e-4);
        EXPECT_NEAR(hit.y, 0, 1e-4);
        EXPECT_EQ(hit.z, 0);
    }
    for (const char* mark : {"blood", "blood_no", "headKick", "bodyKick"}) {
        for (Vec2 at : positionsOf(engine, mark)) {
            EXPECT_NEAR(at.x, 0, 1e-4) << mark;
            EXPECT_NEAR(at.y, 0, 1e-4) << mark;
        }
    }
    // The struck part flashes; a part that was not struck keeps its look.
    EXPECT_EQ(theirs->gameObject().getComponent<SpriteRenderer>()->sharedMaterial() == flash(),
              c.playerBlows > 0);
    EXPECT_EQ(mine->gameObject().getComponent<SpriteRenderer>()->sharedMaterial() == flash(),
              c.enemyBlows > 0);
    EXPECT_FLOAT_EQ(Time::timeScale(), c.playerBlows + c.enemyBlows > 0 ? 0.4f : 1.0f);
    EXPECT_TRUE(log.of(Log::Level::Error).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ClashTest,
    ::testing::Values(
        // Weapon on a striking limb (part tag 3): a blow with blood; the limb may not strike back.
        Clash{"WeaponOnLimb", PartKind::WeaponAttack, Tag::TAG_WEAPON_ATTACK, PartKind::BodyAttack,
              Tag::TAG_BODY_ATTACK, 1, 0, 1, 0, 0, 0, "weaponAttack"},
        // Two limbs: neither attacks part tag 3, so each side's rule leaves a no-blood mark.
        Clash{"LimbOnLimb", PartKind::BodyAttack, Tag::TAG_BODY_ATTACK, PartKind::BodyAttack,
              Tag::TAG_BODY_ATTACK, 0, 0, 0, 2, 0, 0, "bodyAttack"},
        // Each may strike the other: two blows, no no-blood mark.
        Clash{"HeadOnHead", PartKind::Head, Tag::TAG_HEAD, PartKind::Head, Tag::TAG_HEAD, 1, 1, 0, 0, 2, 0,
              "body"},
        Clash{"WeaponOnHead", PartKind::WeaponAttack, Tag::TAG_WEAPON_ATTACK, PartKind::Head, Tag::TAG_HEAD,
              1, 0, 1, 0, 1, 0, "weaponAttack"},
        Clash{"ShaftOnShaft", PartKind::WeaponBody, Tag::TAG_WEAPON_BODY, PartKind::WeaponBody,
              Tag::TAG_WEAPON_BODY, 0, 0, 0, 2, 0, 0, "weaponCollision"},
        // A limb tagged like a weapon (part tag 6) spills blood too.
        Clash{"WeaponLimbOnTorso", PartKind::BodyAttack, Tag::TAG_BODY_WEAPON_ATTACK, PartKind::Body,
              Tag::TAG_BODY, 1, 0, 1, 0, 0, 1, "bodyAttack"},
        // A plain limb on the torso: a blow without blood.
        Clash{"LimbOnTorso", PartKind::BodyAttack, Tag::TAG_BODY_ATTACK, PartKind::Body, Tag::TAG_BODY, 1, 0,
              0, 0, 0, 1, "bodyAttack"},
        // The weapon's edge does not attack a shaft (part tag 4), nor the shaft the edge.
        Clash{"WeaponOnShaft", PartKind::WeaponAttack, Tag::TAG_WEAPON_ATTACK, PartKind::WeaponBody,
              Tag::TAG_WEAPON_BODY, 0, 0, 0, 2, 0, 0, "weaponCollision"},
        // A plain collider attacks nothing, but the enemy's head may strike its head.
        Clash{"PlainOnHead", PartKind::Plain, Tag::TAG_HEAD, PartKind::Head, Tag::TAG_HEAD, 0, 1, 0, 0, 1, 0,
              "body"},
        Clash{"TorsoUnderWeapon", PartKind::Body, Tag::TAG_BODY, PartKind::WeaponAttack,
              Tag::TAG_WEAPON_ATTACK, 0, 1, 1, 0, 0, 1, "weaponAttack"}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

/// Two fighters with sensor parts (never pushed by the solver) and no gravity, so that every
/// change of velocity comes from the contact rule's pushes.
class ContactTest : public FightFixture {
protected:
    /// Moves a part to `at` and stops it.
    static void park(FightCollider* part, Vec2 at)
    {
        part->gameObject().setPosition(Vec3(at));
        bodyOf(*part).setVelocity({});
        // Moving an object leaves a sleeping body asleep, and two sleeping bodies moved onto each
        // other never begin a contact; a zero force wakes the body without moving it.
        bodyOf(*part).addForce({});
    }
};

TEST_F(ContactTest, PartsOfOneFighterNeverFight)
{
    ManPlayer* player = makePlayer("player", {0, 0});
    auto* head = addPart<Head>(*player, "head", Tag::TAG_HEAD, {.at = {0, 1}, .sensor = true});
    auto* blade =
        addPart<WeaponAttack>(*player, "blade", Tag::TAG_WEAPON_ATTACK, {.at = {0, 1.2f}, .sensor = true});
    startAll();
    step(2);
    EXPECT_FLOAT_EQ(player->HP, 100);
    EXPECT_TRUE(oneShotNames().empty());
    EXPECT_EQ(countNamed("blood") + countNamed("blood_no") + countNamed("headKick"), 0);
    EXPECT_EQ(bodyOf(*head).velocity(), Vec2(0, 0)) << "no push";
    EXPECT_EQ(bodyOf(*blade).velocity(), Vec2(0, 0)) << "no push";
    EXPECT_EQ(bodyOf(*player).velocity(), Vec2(0, 0)) << "no push";
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

TEST_F(ContactTest, ObjectWithoutFightColliderIsIgnored)
{
    ManPlayer* player = makePlayer("player", {0, 0});
    auto* blade =
        addPart<WeaponAttack>(*player, "blade", Tag::TAG_WEAPON_ATTACK, {.at = {0, 1}, .sensor = true});
    GameObject* wall = engine.createObject("wall");
    wall->setTag(std::string(Tag::TAG_HEAD)); // a tag the blade attacks, but no fight collider
    wall->setPosition({0, 1.2f, 0});
    wall->addComponent<CircleCollider>()->radius = 0.5f;
    startAll();
    step(2);
    EXPECT_TRUE(oneShotNames().empty());
    EXPECT_EQ(bodyOf(*blade).velocity(), Vec2(0, 0));
    EXPECT_EQ(bodyOf(*player).velocity(), Vec2(0, 0));
    EXPECT_EQ(countNamed("blood") + countNamed("blood_no"), 0);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

TEST_F(ContactTest, FightersAvoidingEachOtherPushApartWithoutSoundBlowOrMark)
{
    struct Case {
        const char* what;
        bool leftAvoids;
        bool rightAvoids;
        int sounds;
        int leftBlows; ///< dealt by the left fighter
        int rightBlows;
    };
    const std::vector<Case> cases = {
        {"nobody avoids", false, false, 1, 1, 1},
        {"both avoid", true, true, 0, 0, 0},
        {"only the left avoids", true, false, 0, 0, 1},
    };
    float y = 0;
    for (const Case& c : cases) {
        Time::setTimeScale(1);
        const std::size_t soundsBefore = oneShotNames().size();
        // Two enemies of one fight, 10 kg roots, 1 kg heads touching.
        ManAI* left = makeAI(std::string("left ") + c.what, {-2, y});
        ManAI* right = makeAI(std::string("right ") + c.what, {2, y});
        if (c.leftAvoids) {
            left->attackAvoid = {std::string(Tag::TAG_AI)};
        }
        if (c.rightAvoids) {
            right->attackAvoid = {std::string(Tag::TAG_AI)};
        }
        auto* leftHead = addPart<Head>(*left, "leftHead", Tag::TAG_HEAD, {.at = {-0.2f, y}, .sensor = true});
        auto* rightHead =
            addPart<Head>(*right, "rightHead", Tag::TAG_HEAD, {.at = {0.2f, y}, .sensor = true});
        y += 20;
        startAll();
        step(); // the contact
        EXPECT_EQ(oneShotNames().size() - soundsBefore, static_cast<std::size_t>(c.sounds)) << c.what;
        EXPECT_FLOAT_EQ(right->HP, 100.0f - static_cast<float>(c.leftBlows)) << c.what;
        EXPECT_FLOAT_EQ(left->HP, 100.0f - static_cast<float>(c.rightBlows)) << c.what;
        EXPECT_EQ(countNamed("blood_no"), 0) << c.what;
        step(); // the pushes act
        // Each fighter hears of the contact from both parts' rules: 2 x 350 N on a 10 kg root.
        const float rootSpeed = 2 * 350 / 10.0f * 0.02f;
        EXPECT_NEAR(bodyOf(*left).velocity().x, -rootSpeed, 1e-4) << c.what;
        EXPECT_NEAR(bodyOf(*right).velocity().x, rootSpeed, 1e-4) << c.what;
        // Each part is pushed away from the other with 150 N (a sensor has no contact point: the
        // push acts at the part itself).
        EXPECT_NEAR(bodyOf(*leftHead).velocity().x, -150 / 1.0f * 0.02f, 1e-4) << c.what;
        EXPECT_NEAR(bodyOf(*rightHead).velocity().x, 150 / 1.0f * 0.02f, 1e-4) << c.what;
        EXPECT_NEAR(bodyOf(*left).velocity().y, 0, 1e-4) << c.what;
    }
}

TEST_F(ContactTest, InactivePartTakesNoPartInContacts)
{
    for (int inactive = 0; inactive < 2; ++inactive) {
        const float y = 20.0f * static_cast<float>(inactive);
        ManPlayer* player = makePlayer("player", {-2, y});
        ManAI* enemy = makeAI("enemy", {2, y});
        auto* mine = addPart<Head>(*player, "mine", Tag::TAG_HEAD, {.at = {-0.2f, y}, .sensor = true});
        auto* theirs = addPart<Head>(*enemy, "theirs", Tag::TAG_HEAD, {.at = {0.2f, y}, .sensor = true});
        (inactive == 0 ? mine : theirs)->active = false;
        startAll();
        step(2);
        EXPECT_FLOAT_EQ(player->HP, 100) << inactive;
        EXPECT_FLOAT_EQ(enemy->HP, 100) << inactive;
        EXPECT_EQ(bodyOf(*mine).velocity(), Vec2(0, 0)) << inactive;
        EXPECT_EQ(bodyOf(*theirs).velocity(), Vec2(0, 0)) << inactive;
    }
    EXPECT_TRUE(oneShotNames().empty());
}

TEST_F(ContactTest, OwnerIsTheEnabledFighterComponentOfTheRoot)
{
    struct Case {
        const char* what;
        bool playerEnabled;
        bool aiEnabled;
        bool hasOwnerObject;
        int expected; ///< 0 none, 1 the ManPlayer, 2 the ManAI
    };
    const std::vector<Case> cases = {
        {"both enabled", true, true, true, 1},   {"player role", true, false, true, 1},
        {"AI role", false, true, true, 2},       {"both disabled", false, false, true, 0},
        {"no root given", true, true, false, 0},
    };
    for (const Case& c : cases) {
        // Every character template carries both fighter components; the spawner disables one.
        GameObject* root = engine.createObject(c.what);
        root->addComponent<Rigidbody>()->gravityScale = 0;
        auto* asPlayer = root->addComponent<ManPlayer>();
        auto* asAI = root->addComponent<ManAI>();
        asPlayer->setEnabled(c.playerEnabled);
        asAI->setEnabled(c.aiEnabled);
        GameObject* part = engine.createObject("part", root);
        part->setLocalPosition({0, 30, 0});
        auto* collider = part->addComponent<Head>();
        if (c.hasOwnerObject) {
            collider->ownerGameObject = root;
        }
        startAll();
        Man* expected = c.expected == 1 ? static_cast<Man*>(asPlayer) : c.expected == 2 ? asAI : nullptr;
        EXPECT_EQ(collider->owner.get(), expected) << c.what;
    }
}

/// A weapon: a shaft with a body of its own and, under it, an edge whose collider belongs to the
/// shaft's body.
TEST_F(ContactTest, ContactOfAnEdgeIsAnsweredByTheEdgeAlone)
{
    ManPlayer* player = makePlayer("player", {-3, 0});
    ManAI* enemy = makeAI("enemy", {3, 0});
    auto* shaft = addPart<WeaponBody>(*player, "shaft", Tag::TAG_WEAPON_BODY, {.at = {-1.5f, 0}});
    GameObject* edgeObject = engine.createObject("edge", &shaft->gameObject());
    edgeObject->setActive(false);
    edgeObject->setLocalPosition({1.3f, 0, 0});
    edgeObject->setTag(std::string(Tag::TAG_WEAPON_ATTACK));
    edgeObject->addComponent<CircleCollider>()->radius = 0.25f;
    edgeObject->addComponent<SpriteRenderer>();
    auto* edge = edgeObject->addComponent<WeaponAttack>();
    edge->ownerGameObject = &player->gameObject();
    edge->attackDamage = 1;
    edgeObject->setActive(true);
    addPart<Head>(*enemy, "head", Tag::TAG_HEAD, {.at = {0.2f, 0}});
    startAll();
    step();
    // The shaft's kind attacks heads too, but the contact was the edge's: one blow, not two.
    EXPECT_FLOAT_EQ(enemy->HP, 99);
    EXPECT_EQ(countNamed("blood"), 1);
    EXPECT_EQ(countNamed("blood_no"), 0);
    EXPECT_EQ(oneShotNames(), std::vector<std::string>{"weaponAttack"});
}

TEST_F(ContactTest, ValidityWindowThroughRepeatedContacts)
{
    ManPlayer* player = makePlayer("player", {-5, 0});
    auto* blade =
        addPart<WeaponAttack>(*player, "blade", Tag::TAG_WEAPON_ATTACK, {.at = {0, 0}, .sensor = true});
    ManAI* first = makeAI("first", {5, 0});
    auto* firstHead = addPart<Head>(*first, "firstHead", Tag::TAG_HEAD, {.at = {0, 5}, .sensor = true});
    ManAI* other = makeAI("other", {5, 10});
    auto* otherHead = addPart<Head>(*other, "otherHead", Tag::TAG_HEAD, {.at = {0, -5}, .sensor = true});
    startAll();
    step();

    // Brings the given heads onto the blade for one step, then takes them away again; the step
    // of the touch ends at real time `at`. The slow motion is left out: only the real clock counts.
    const auto touch = [&](double at, std::initializer_list<FightCollider*> heads) {
        advanceRealTo(at - 0.02);
        Time::setTimeScale(1);
        park(blade, {0, 0});
        for (FightCollider* head : heads) {
            park(head, {0, head == firstHead ? 0.3f : -0.3f}); // on the blade, clear of each other
        }
        step();
        Time::setTimeScale(1);
        park(firstHead, {0, 5});
        park(otherHead, {0, -5});
        park(blade, {0, 0});
        step(); // the touches end
    };

    const double t0 = 1.0;
    touch(t0, {firstHead}); // the first fighter touched is recorded
    EXPECT_FLOAT_EQ(first->HP, 99);
    touch(t0 + 0.3, {firstHead, otherHead});
    EXPECT_FLOAT_EQ(other->HP, 99) << "another fighter counts at once";
    EXPECT_FLOAT_EQ(first->HP, 99) << "the recorded fighter waits 0.5 s";
    touch(t0 + 0.46, {firstHead});
    EXPECT_FLOAT_EQ(first->HP, 99);
    touch(t0 + 0.52, {firstHead});
    EXPECT_FLOAT_EQ(first->HP, 98);
    touch(t0 + 0.6, {otherHead});
    EXPECT_FLOAT_EQ(other->HP, 98) << "the other fighter is never recorded";
}

TEST_F(ContactTest, CheckCollissionValidRecordsTheFirstFighterOnly)
{
    ManPlayer* player = makePlayer("player", {-5, 0});
    auto* blade = addPart<WeaponAttack>(*player, "blade", Tag::TAG_WEAPON_ATTACK, {.at = {-4, 0}});
    ManAI* a = makeAI("a", {5, 0});
    ManAI* b = makeAI("b", {5, 10});
    startAll();
    struct Touch {
        double at; ///< real seconds since start
        Man* who;
        bool valid;
    };
    const std::vector<Touch> touches = {
        {0.0, a, true}, {0.3, b, true},  {0.3, a, false},  {0.49, a, false}, {0.5, a, true},
        {0.6, b, true}, {0.61, b, true}, {0.99, a, false}, {1.0, a, true},   {1.2, a, false},
    };
    for (const Touch& t : touches) {
        advanceRealTo(t.at);
        EXPECT_EQ(blade->checkCollissionValid(*t.who), t.valid)
            << t.who->gameObject().name() << " at " << t.at;
    }
}

// At 60 fps the clock reads sums of 1/60 s. A window opened at one of these readings is over 30
// frames later, though the difference of the two readings falls short of 0.5 s in floating point
// (0.7 - 0.2 is 0.49999999999999994).
TEST_F(ContactTest, ValidityWindowLasts30FramesFromAnyFrame)
{
    ManPlayer* player = makePlayer("player", {-5, 0});
    auto* blade = addPart<WeaponAttack>(*player, "blade", Tag::TAG_WEAPON_ATTACK, {.at = {-4, 0}});
    ManAI* enemy = makeAI("enemy", {5, 0});
    startAll();
    for (const double openedAt : {0.2, 1.55, 3.6, 7.7, 15.65}) { // the first records the enemy
        SCOPED_TRACE(testing::Message() << "window opened at " << openedAt << " s");
        runFramesTo(openedAt);
        ASSERT_TRUE(blade->checkCollissionValid(*enemy));
        runFrames(29);
        EXPECT_FALSE(blade->checkCollissionValid(*enemy)) << "one frame before the end";
        runFrames(1);
        EXPECT_TRUE(blade->checkCollissionValid(*enemy)) << "30 frames later";
    }
}

TEST_F(ContactTest, RemovedRecordedFighterGivesWayToTheNextOne)
{
    ManPlayer* player = makePlayer("player", {-5, 0});
    auto* blade = addPart<WeaponAttack>(*player, "blade", Tag::TAG_WEAPON_ATTACK, {.at = {-4, 0}});
    ManAI* a = makeAI("a", {5, 0});
    ManAI* b = makeAI("b", {5, 10});
    startAll();
    EXPECT_TRUE(blade->checkCollissionValid(*a));
    engine.destroy(&a->gameObject());
    advanceRealTo(0.1);
    EXPECT_TRUE(blade->checkCollissionValid(*b)) << "b is recorded now";
    advanceRealTo(0.2);
    EXPECT_FALSE(blade->checkCollissionValid(*b));
    advanceRealTo(0.6);
    EXPECT_TRUE(blade->checkCollissionValid(*b));
}

TEST_F(ContactTest, MarksLastOneAndAHalfSecondsAndKicksTwo)
{
    ManPlayer* player = makePlayer("player", {-2, 0});
    ManAI* enemy = makeAI("enemy", {2, 0});
    addPart<WeaponAttack>(*player, "blade", Tag::TAG_WEAPON_ATTACK, {.at = {-0.2f, 0}});
    addPart<Head>(*enemy, "head", Tag::TAG_HEAD, {.at = {0.2f, 0}});
    // A limb clash elsewhere leaves no-blood marks at the same moment.
    addPart<BodyAttack>(*player, "fist", Tag::TAG_BODY_ATTACK, {.at = {-0.2f, 5}});
    addPart<BodyAttack>(*enemy, "knee", Tag::TAG_BODY_ATTACK, {.at = {0.2f, 5}});
    startAll();
    step();
    ASSERT_EQ(countNamed("blood"), 1);
    ASSERT_EQ(countNamed("blood_no"), 2);
    ASSERT_EQ(countNamed("headKick"), 1);
    advanceGame(1.44);
    EXPECT_EQ(countNamed("blood"), 1);
    EXPECT_EQ(countNamed("blood_no"), 2);
    advanceGame(0.1);
    EXPECT_EQ(countNamed("blood"), 0) << "1.5 s of game time after the blow";
    EXPECT_EQ(countNamed("blood_no"), 0);
    EXPECT_EQ(countNamed("headKick"), 1);
    advanceGame(0.5);
    EXPECT_EQ(countNamed("headKick"), 0) << "2 s after it first ran";
}

enum class Death { Killed, HitPointsGone };

class DeadFighterTest : public FightFixture, public ::testing::WithParamInterface<Death> {};

TEST_P(DeadFighterTest, PartsOfADeadFighterDealAndTakeNoBlows)
{
    ManPlayer* player = makePlayer("player", {-2, 0});
    ManAI* enemy = makeAI("enemy", {2, 0});
    auto* playerBlade =
        addPart<WeaponAttack>(*player, "playerBlade", Tag::TAG_WEAPON_ATTACK, {.at = {-0.2f, 0}});
    auto* enemyHead = addPart<Head>(*enemy, "enemyHead", Tag::TAG_HEAD, {.at = {0.2f, 0}});
    auto* playerHead = addPart<Head>(*player, "playerHead", Tag::TAG_HEAD, {.at = {-0.2f, 3}});
    auto* enemyBlade = addPart<WeaponAttack>(*enemy, "enemyBlade", Tag::TAG_WEAPON_ATTACK, {.at = {0.2f, 3}});
    startAll();
    if (GetParam() == Death::Killed) {
        enemy->onDamage(*player, 1000);
    } else {
        enemy->HP = 0; // dead by its hit points alone: the rule asks isAlive first
    }
    const float hp = enemy->HP;
    step(2);
    EXPECT_FLOAT_EQ(player->HP, 100);
    EXPECT_FLOAT_EQ(enemy->HP, hp);
    EXPECT_TRUE(oneShotNames().empty());
    EXPECT_EQ(countNamed("blood") + countNamed("blood_no") + countNamed("headKick"), 0);
    for (FightCollider* part :
         std::initializer_list<FightCollider*>{playerBlade, enemyHead, playerHead, enemyBlade}) {
        EXPECT_NE(part->gameObject().getComponent<SpriteRenderer>()->sharedMaterial(), flash())
            << part->gameObject().name();
    }
    EXPECT_NE(engine.find("enemy"), nullptr) << "the root is still on the stage";
}

INSTANTIATE_TEST_SUITE_P(BothWays, DeadFighterTest, ::testing::Values(Death::Killed, Death::HitPointsGone),
                         [](const auto& paramInfo) {
                             return paramInfo.param == Death::Killed ? "Killed" : "HitPointsGone";
                         });

class HitFlashTest : public FightFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(HitFlashTest, FlashCoversThePartTreeForTwoSecondsAfterTheLastBlow)
{
    const bool recoloured = GetParam();
    ManPlayer* player = makePlayer("player", {-2, 0});
    ManAI* enemy = makeAI("enemy", {2, 0});
    auto* blade = addPart<WeaponAttack>(*player, "blade", Tag::TAG_WEAPON_ATTACK, {.at = {-0.2f, 0}});
    auto* head = addPart<Head>(*enemy, "head", Tag::TAG_HEAD, {.at = {0.2f, 0}});
    GameObject* visor = engine.createObject("visor", &head->gameObject());
    visor->addComponent<SpriteRenderer>()->setMaterial(
        Material::load(Constants::Material::MATERIAL_COLOR_CHANGE2));
    GameObject* glint = engine.createObject("glint", visor);
    glint->addComponent<SpriteRenderer>();
    const auto tint = Material::load(Constants::Material::MATERIAL_COLOR_CHANGE1);
    if (recoloured) {
        Man::changeMaterial(&enemy->gameObject(), tint); // the spawner's recolouring, before the first run
    }
    const auto original = recoloured ? tint : Material::defaultSprite();
    const auto materialOf = [](GameObject* o) { return o->getComponent<SpriteRenderer>()->sharedMaterial(); };
    startAll();
    step();
    ASSERT_FLOAT_EQ(enemy->HP, 99);
    for (GameObject* o : {&head->gameObject(), visor, glint}) {
        EXPECT_EQ(materialOf(o), flash()) << o->name();
    }
    EXPECT_NE(materialOf(&blade->gameObject()), flash());

    advanceGame(1.0);
    head->onAttacked(); // another blow restarts the 2 s
    advanceGame(1.96);
    EXPECT_EQ(materialOf(&head->gameObject()), flash());
    advanceGame(0.06);
    // The part's own first material, on the part and on every descendant.
    for (GameObject* o : {&head->gameObject(), visor, glint}) {
        EXPECT_EQ(materialOf(o), original) << o->name();
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, HitFlashTest, ::testing::Bool(),
                         [](const auto& paramInfo) { return paramInfo.param ? "Recoloured" : "Plain"; });

} // namespace
