/*
 * Runs the engine frame by frame and compares what game code sees with the state of the Box2D
 * world underneath: contacts, joints, transforms, changes made during a step, and numbers from
 * content that Box2D could not take. Objects are assembled in code or instantiated from JSON, set
 * moving through their bodies and run for a number of frames; recorders, the journal and the
 * captured log then show what happened. Sixty frames are one second. Tests that loop over variants
 * destroy their objects and run a frame before the next round, so that leftovers cannot touch the
 * new ones.
 */
#include "engine/EngineFixture.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

// Shapes and joints are checked in the Box2D world they were made in.
#include <box2d/box2d.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

// Tests that do not call setGravity count on there being none: their balls keep a straight line
// and a constant speed until something touches them.
class PhysicsTest : public EngineFixture {
protected:
    /// A static floor whose top is at y = 0; its collider gets a body of its own.
    GameObject* makeFloor()
    {
        // The box is 1 high and centred at y = -0.5, which puts its top at 0; it reaches from x =
        // -10 to 10.
        return assemble("floor", {0, -0.5f}, [](GameObject& o) {
            o.addComponent<BoxCollider>()->size = {20, 1};
        });
    }

    /// A dynamic ball of mass 1.
    GameObject* makeBall(std::string name, Vec2 position, float radius = 0.5f)
    {
        return assemble(std::move(name), position, [radius](GameObject& o) {
            o.addComponent<Rigidbody>();
            o.addComponent<CircleCollider>()->radius = radius;
        });
    }

    static float distance(const GameObject& a, const GameObject& b)
    {
        // Depth is left out, since physics knows only x and y.
        return (a.position().xy() - b.position().xy()).length();
    }

    static Vec2 bodyPosition(const GameObject& o)
    {
        // Asks Box2D itself and not the game object, so a test can notice when the two disagree.
        // The object must have a body that exists in the world.
        const b2Vec2 p = o.body()->box2dBody()->GetPosition();
        return {p.x, p.y};
    }

    static float fixtureRadius(const GameObject& o)
    {
        // Reads the first fixture only. For a circle m_radius is its radius; for polygons Box2D
        // keeps a thin skin there, so this is of use for circles alone. Without a fixture the
        // result is -1, which matches no expected radius.
        const b2Fixture* f = o.body()->box2dBody()->GetFixtureList();
        return f ? f->GetShape()->m_radius : -1;
    }
};

void expectNear(Vec2 actual, Vec2 expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// --- contacts ----------------------------------------------------------------------------------

TEST_F(PhysicsTest, NewContactReachesBothObjectsOnce)
{
    // The centres are 2 apart and the radii take up 1, so a gap of 1 closes at a speed of 6 after
    // about a sixth of a second.
    GameObject* left = makeBall("left", {-1, 0});
    GameObject* right = makeBall("right", {1, 0});
    ASSERT_EQ(journal.count("left.onCollisionEnter"), 0);
    left->body()->setVelocity({3, 0});
    right->body()->setVelocity({-3, 0});
    Recorder* leftSeen = record(left, "left");
    Recorder* rightSeen = record(right, "right");
    // Once they meet, keep them pressed together.
    leftSeen->duringFixedUpdate = [=] {
        if (!leftSeen->collisions.empty()) {
            left->body()->addForce({5, 0});
        }
    };
    rightSeen->duringFixedUpdate = [=] {
        if (!rightSeen->collisions.empty()) {
            right->body()->addForce({-5, 0});
        }
    };

    run(60);
    ASSERT_EQ(leftSeen->collisions.size(), 1u) << "once, not again while they stay touching";
    ASSERT_EQ(rightSeen->collisions.size(), 1u);
    // The two radii add up to 1; the rest is slack for the solver.
    EXPECT_LT(distance(*left, *right), 1.01f) << "they are still touching";

    const Collision& l = leftSeen->collisions[0];
    const Collision& r = rightSeen->collisions[0];
    EXPECT_EQ(l.other, right);
    EXPECT_EQ(r.other, left);
    EXPECT_EQ(l.ownCollider, left->getComponent<Collider>());
    EXPECT_EQ(l.otherCollider, right->getComponent<Collider>());
    EXPECT_EQ(l.otherBody, right->body());
    EXPECT_EQ(r.otherBody, left->body());
    // Two circles touch in a single point, so exactly one is expected here, unlike a box on a
    // floor.
    ASSERT_EQ(l.contactCount, 1);
    ASSERT_EQ(r.contactCount, 1);
    // Head-on and symmetric: they meet at the origin, between the two bodies.
    expectNear(l.contacts[0], {0, 0}, 1e-4f);
    // Both sides report the same point in world coordinates, hence the much tighter tolerance.
    expectNear(r.contacts[0], l.contacts[0], 1e-6f);
    // Other's velocity minus own, as they met.
    expectNear(l.relativeVelocity, {-6, 0}, 0.5f);
    // From the right ball's side the sign turns: 3 - (-3) = 6, where the left one sees -3 - 3 =
    // -6.
    expectNear(r.relativeVelocity, {6, 0}, 0.5f);
}

TEST_F(PhysicsTest, TriggerReportsItsContactOnceAndLetsThingsThrough)
{
    GameObject* left = makeBall("left", {-1, 0});
    // One trigger of the two is enough for the pair to pass through each other; the left ball has
    // an ordinary collider.
    GameObject* right = assemble("right", {1, 0}, [](GameObject& o) {
        o.addComponent<Rigidbody>();
        o.addComponent<CircleCollider>()->isTrigger = true;
    });
    left->body()->setVelocity({3, 0});
    right->body()->setVelocity({-3, 0});
    Recorder* leftSeen = record(left, "left");
    Recorder* rightSeen = record(right, "right");

    run(60);
    ASSERT_EQ(leftSeen->collisions.size(), 1u);
    ASSERT_EQ(rightSeen->collisions.size(), 1u);
    EXPECT_EQ(leftSeen->collisions[0].other, right);
    EXPECT_EQ(leftSeen->collisions[0].contactCount, 0) << "a trigger has no contact points";
    EXPECT_TRUE(rightSeen->collisions[0].ownCollider->isTrigger);
    // Sixty frames are one second: from -1 at speed 3 the ball ends at 2, the place it would reach
    // with nothing in its way.
    EXPECT_NEAR(left->position().x, 2, 0.01f) << "they passed through each other";
    EXPECT_NEAR(right->position().x, -2, 0.01f);
}

TEST_F(PhysicsTest, ContactWithAStaticColliderReachesBothSidesButNotDisabledComponents)
{
    engine.physics().setGravity({0, -10});
    GameObject* floor = makeFloor();
    GameObject* ball = makeBall("ball", {0.3f, 2});
    Recorder* floorSeen = record(floor, "floor");
    Recorder* ballSeen = record(ball, "ball");
    Recorder* muted = record(ball, "muted");
    // Disabled before the first frame, on the same object as an enabled recorder, so the contact
    // reaches the object but must skip this component.
    muted->setEnabled(false);

    run(120); // falls for about 0.55 s, then rests
    ASSERT_EQ(ballSeen->collisions.size(), 1u);
    ASSERT_EQ(floorSeen->collisions.size(), 1u);
    EXPECT_EQ(journal.count("muted.onCollisionEnter"), 0);
    EXPECT_NEAR(ball->position().y, 0.5f, 0.02f) << "resting on the floor";

    const Collision& b = ballSeen->collisions[0];
    const Collision& f = floorSeen->collisions[0];
    EXPECT_EQ(b.other, floor);
    EXPECT_EQ(b.otherBody, nullptr) << "the floor has no Rigidbody";
    EXPECT_EQ(f.other, ball);
    EXPECT_EQ(f.otherBody, ball->body());
    // At least one point: how many there are is left open, but both sides must agree on each.
    ASSERT_GE(b.contactCount, 1);
    for (int i = 0; i < b.contactCount; ++i) {
        EXPECT_NEAR(b.contacts[i].x, 0.3f, 0.01f);
        // The point must lie between the two centres, so above -0.5, the middle of the floor, and
        // below the resting ball's middle at about 0.5.
        EXPECT_GT(b.contacts[i].y, floor->position().y);
        EXPECT_LT(b.contacts[i].y, ball->position().y);
        expectNear(f.contacts[i], b.contacts[i], 1e-6f);
    }
}

TEST_F(PhysicsTest, ContactOfAPartWithoutABodyReachesThePartAndItsBody)
{
    engine.physics().setGravity({0, -10});
    GameObject* floor = makeFloor();
    // The fighter has a body but no shape, and the foot a shape but no body, so the foot's
    // collider becomes part of the fighter's body. A contact then concerns both objects.
    GameObject* fighter = assemble("fighter", {0, 3}, [](GameObject& o) { o.addComponent<Rigidbody>(); });
    GameObject* foot = assemble(
        "foot", {0, 2}, [](GameObject& o) { o.addComponent<CircleCollider>()->radius = 0.25f; }, fighter);
    Recorder* fighterSeen = record(fighter, "fighter");
    Recorder* footSeen = record(foot, "foot");

    run(120);
    ASSERT_EQ(footSeen->collisions.size(), 1u);
    ASSERT_EQ(fighterSeen->collisions.size(), 1u);
    EXPECT_EQ(footSeen->collisions[0].ownCollider, foot->getComponent<Collider>());
    // The fighter is told which part was hit: its own collider in the report is the foot's, not
    // one of its own.
    EXPECT_EQ(fighterSeen->collisions[0].ownCollider, foot->getComponent<Collider>());
    EXPECT_EQ(fighterSeen->collisions[0].other, floor);
    EXPECT_EQ(footSeen->collisions[0].otherBody, nullptr);
}

// --- the step's lock ---------------------------------------------------------------------------

/// Box2D asks a contact filter about pairs it finds during the step: the one place game code could
/// reach the world while it is locked.
class ChangeDuringStep final : public b2ContactFilter {
public:
    // `change` is what the test wants to attempt in the middle of the step.
    explicit ChangeDuringStep(std::function<void()> change) : change_(std::move(change)) {}
    bool ShouldCollide(b2Fixture*, b2Fixture*) override
    {
        if (change_) {
            // The function is taken out before it is called, so it runs once however many pairs
            // Box2D asks about.
            std::exchange(change_, nullptr)();
        }
        // Every pair may collide; the filter is there for its timing, not to decide anything.
        return true;
    }

private:
    std::function<void()> change_;
};

TEST_F(PhysicsTest, ChangingPhysicsWhileTheWorldStepsIsRefused)
{
    // The ball travels 50 * 0.02 = 1 unit in the step and the gap to the target is 0.5, so Box2D
    // finds the pair, and asks the filter, while it is stepping.
    GameObject* ball = makeBall("ball", {0, 0});
    makeBall("target", {1.5f, 0});
    ball->body()->setVelocity({50, 0}); // meets the target within the step
    const auto stepMaking = [&] {
        // The world keeps a bare pointer to its filter. This one is static because it stays in use
        // after the lambda returns, while the local filter must be replaced before it goes out of
        // scope.
        static b2ContactFilter plain;
        ChangeDuringStep filter([&] { makeBall("debris", {5, 5}); });
        engine.physics().world().SetContactFilter(&filter);
        engine.frame(0.02);
        engine.physics().world().SetContactFilter(&plain); // Box2D's own, stateless
    };
#ifdef STICKFIGHT_CHECKED_PHYSICS
    // In this style GoogleTest starts the test program afresh for the part that must die, instead
    // of continuing in a forked copy.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(stepMaking(), "a body made for \"debris\" while the physics world steps; make and remove");
#else
    // In this build the change is logged and the game goes on: the object exists and can be found,
    // but its body has no counterpart in the Box2D world.
    stepMaking();
    ASSERT_FALSE(errors().empty());
    EXPECT_NE(errors()[0].find("a body made for \"debris\" while the physics world steps"),
              std::string::npos);
    EXPECT_EQ(engine.find("debris")->body()->box2dBody(), nullptr);
#endif
}

// --- joints ------------------------------------------------------------------------------------

/// A static post with a part one unit to its right, held by a joint of `kind` half way between.
Json heldPart(const std::string& kind)
{
    // "." as the connected body leads from the part to its parent, the post. The anchor is in the
    // part's own space: the part is at x = 1, so -0.5 puts the joint at 0.5, half way to the post.
    // The post is static, so a pull cannot drag it along.
    return {
        {"name", "post"},
        {"components",
         {{{"type", "Rigidbody"}, {"bodyType", "static"}}, {{"type", "CircleCollider"}, {"radius", 0.25}}}},
        {"children",
         {{{"name", "part"},
           {"position", {1, 0}},
           {"components",
            {{{"type", "Rigidbody"}, {"mass", 1}},
             {{"type", "CircleCollider"}, {"radius", 0.25}},
             {{"type", kind}, {"connectedBody", "."}, {"anchor", {-0.5, 0}}}}}}}}};
}

TEST_F(PhysicsTest, JointHoldsAPartUntilDisabled)
{
    for (const std::string kind : {"HingeJoint", "FixedJoint"}) {
        SCOPED_TRACE(kind);
        // Placed away from the origin, so that an anchor taken in the wrong space would not happen
        // to be right.
        GameObject* post = engine.instantiate(*parse(heldPart(kind)), {2, 3});
        GameObject* part = post->find("part");
        ASSERT_NE(part, nullptr);
        // Asking for the base class finds either kind, so the rest of the loop is the same for
        // both.
        Joint* joint = part->getComponent<Joint>();
        ASSERT_NE(joint, nullptr);
        ASSERT_NE(joint->box2dJoint(), nullptr);
        EXPECT_EQ(joint->connectedBody.get(), post->body());
        Recorder* puller = record(part, "puller");
        bool pulling = true;
        // Captures locals of this round by reference, which is allowed because the part is
        // destroyed, and a frame run, before they go out of scope.
        puller->duringFixedUpdate = [&] {
            if (pulling) {
                part->body()->addForce({20, 0});
            }
        };

        run(60);
        EXPECT_NEAR(distance(*post, *part), 1, 0.05f) << "held under the pull";

        joint->setEnabled(false);
        // The Box2D joint goes at once, without a frame in between.
        EXPECT_EQ(joint->box2dJoint(), nullptr);
        run(60);
        // With nothing to hold it, a force of 20 on a mass of 1 for one second carries the part
        // about 10 units, so 4 is passed with ease.
        EXPECT_GT(distance(*post, *part), 4) << "loose: the pull carries it away";

        // Enabled again, the joint is as it was made and brings the part back.
        pulling = false;
        // The speed gathered under the pull is taken away, so the joint has only the distance to
        // make up.
        part->body()->setVelocity({});
        joint->setEnabled(true);
        ASSERT_NE(joint->box2dJoint(), nullptr);
        // Three times as long as before and with a wider tolerance, since the part has to be
        // brought back from far away and settle.
        run(180);
        EXPECT_NEAR(distance(*post, *part), 1, 0.1f);

        engine.destroy(post);
        engine.frame(FRAME);
    }
}

TEST_F(PhysicsTest, PartComesLooseWhenWhatItHangsOnIsDestroyed)
{
    for (const std::string kind : {"HingeJoint", "FixedJoint"}) {
        SCOPED_TRACE(kind);
        GameObject* post = engine.instantiate(*parse(heldPart(kind)));
        GameObject* part = post->find("part");
        part->setParent(nullptr); // so that it outlives the post
        Joint* joint = part->getComponent<Joint>();
        ASSERT_NE(joint->box2dJoint(), nullptr);

        engine.destroy(post);
        engine.frame(FRAME);
        // The joint keeps no link to the body that is gone: the reference reads as empty and the
        // Box2D joint has gone with it.
        EXPECT_FALSE(joint->connectedBody);
        EXPECT_EQ(joint->box2dJoint(), nullptr);
        part->body()->setVelocity({2, 0});
        run(60);
        // From x = 1 at speed 2 for one second gives 3. Any remaining hold would slow it or bend
        // its path.
        EXPECT_NEAR(part->position().x, 3, 0.01f) << "it flies on, held by nothing";

        // Turned off and on again, it still has nothing to hold on to: it is not pinned to the world.
        joint->setEnabled(false);
        joint->setEnabled(true);
        EXPECT_EQ(joint->box2dJoint(), nullptr);
        run(60);
        // Another second at the same speed takes it from 3 to 5, so turning the joint on again did
        // not catch it.
        EXPECT_NEAR(part->position().x, 5, 0.01f);
        engine.destroy(part);
        engine.frame(FRAME);
    }
}

/// A torso with a head above and a leg below, and a foot below the leg, each hinged half way
/// to the part it hangs on.
Json figure()
{
    // The anchor -y / 2 lies half way back to the parent, in the part's own space: the head at y =
    // 1 gets -0.5 and the leg at y = -1 gets 0.5.
    const auto part = [](const char* name, float y, const char* hangsOn) {
        return Json{{"name", name},
                    {"position", {0, y}},
                    {"components",
                     {{{"type", "Rigidbody"}},
                      {{"type", "CircleCollider"}, {"radius", 0.5}},
                      {{"type", "HingeJoint"}, {"connectedBody", hangsOn}, {"anchor", {0, -y / 2}}}}}};
    };
    Json leg = part("leg", -1, ".");
    // The foot is a child of the leg and names it as the body it hangs on, while the leg and the
    // head use "." for the torso.
    leg["children"] = Json::array({part("foot", -1, "leg")});
    return {{"name", "torso"},
            {"components", {{{"type", "Rigidbody"}}, {{"type", "CircleCollider"}, {"radius", 0.5}}}},
            {"children", {part("head", 1, "."), leg}}};
}

TEST_F(PhysicsTest, ScalingAJointedTreeScalesDistancesShapesAndAnchors)
{
    struct Case {
        float scale;
        float gap;    ///< torso to head, after scaling
        float radius; ///< of every part's circle
    };
    // Growing, shrinking, and a scale of 1, which must leave everything as it was. Gap and radius
    // follow from the figure's distances of 1 and radii of 0.5: at scale 2 they are 2 and 1.
    for (const Case& c : std::vector<Case>{{2, 2, 1}, {0.5f, 0.5f, 0.25f}, {1, 1, 0.5f}}) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale);
        GameObject* torso = engine.instantiate(*parse(figure()), {3, 4});
        GameObject* head = torso->find("head");
        GameObject* leg = torso->find("leg");
        GameObject* foot = torso->find("leg/foot");
        ASSERT_TRUE(head && leg && foot);
        ASSERT_EQ(foot->getComponent<Joint>()->connectedBody.get(), leg->body());

        // The joints already exist at this point. Scaling the root has to reach bodies, shapes and
        // anchors of the whole tree, and the checks that follow look at them before any frame has
        // run.
        torso->setLocalScale({c.scale, c.scale, 1});
        const Vec2 at = torso->position().xy();
        expectNear(at, {3, 4}, 1e-5f);
        expectNear(head->position().xy(), at + Vec2{0, c.gap}, 1e-5f);
        expectNear(leg->position().xy(), at - Vec2{0, c.gap}, 1e-5f);
        // The foot is two links below the torso: at scale 2 it moves to y = 4 - 2 * 2 = 0.
        expectNear(foot->position().xy(), at - Vec2{0, 2 * c.gap}, 1e-5f);
        EXPECT_FLOAT_EQ(foot->lossyScale().x, c.scale);
        for (const GameObject* o : {torso, head, leg, foot}) {
            EXPECT_NEAR(fixtureRadius(*o), c.radius, 1e-5f) << o->name();
        }
        for (GameObject* o : {head, leg, foot}) {
            const b2Joint* joint = o->getComponent<Joint>()->box2dJoint();
            ASSERT_NE(joint, nullptr);
            // In this figure a part's parent is also the body it is joined to, so the joint
            // belongs in the middle of the two. Both anchors are checked: if they differed, the
            // solver would pull the parts towards each other.
            const Vec2 middle = (o->parent()->position().xy() + o->position().xy()) * 0.5f;
            expectNear({joint->GetAnchorA().x, joint->GetAnchorA().y}, middle, 1e-4f);
            expectNear({joint->GetAnchorB().x, joint->GetAnchorB().y}, middle, 1e-4f);
        }

        run(60);
        EXPECT_NEAR(distance(*torso, *head), c.gap, 0.01f) << "the figure holds together";
        EXPECT_NEAR(distance(*torso, *leg), c.gap, 0.01f);
        EXPECT_NEAR(distance(*leg, *foot), c.gap, 0.01f);
        for (const GameObject* o : {torso, head, leg, foot}) {
            // Nothing acts on the figure but its own joints, so any speed here would come from
            // anchors or shapes that do not fit together.
            EXPECT_LT(o->body()->velocity().length(), 0.01f) << o->name();
        }

        engine.destroy(torso);
        engine.frame(FRAME);
    }
}

// --- transforms --------------------------------------------------------------------------------

TEST_F(PhysicsTest, ObjectsFollowTheirBodiesAndChildrenWithoutBodiesFollowTheirParent)
{
    engine.physics().setGravity({0, -10});
    GameObject* ball = makeBall("ball", {1, 5});
    GameObject* label = engine.createObject("label", ball);
    label->setLocalPosition({0, 1});
    GameObject* sign = engine.createObject("sign", ball); // scaled and turned, no body
    // The third number is depth. Rotation and uneven scale are set as well, so that a child of the
    // sign passes through all parts of its parent's transform.
    sign->setLocalPosition({-1, 0.5f, -0.5f});
    sign->setLocalScale({2, 3, 1});
    sign->setLocalRotation(30);
    // Two levels below the body, so its place depends on a chain of objects without bodies.
    GameObject* tag = engine.createObject("tag", sign);
    tag->setLocalPosition({1, -1, 0.25f});
    ball->body()->setVelocity({2, 0});
    ball->body()->setAngularVelocity(90);

    // Compared after 20, 40 and 60 frames, so that an object which follows once and then stays
    // behind is noticed.
    for (int i = 0; i < 3; ++i) {
        run(20);
        SCOPED_TRACE(testing::Message() << "after " << engine.frameCount() << " frames");
        expectNear(ball->position().xy(), bodyPosition(*ball), 1e-6f);
        // Box2D keeps angles in radians, game objects in degrees.
        EXPECT_NEAR(ball->rotation(), ball->body()->box2dBody()->GetAngle() * math::RAD_TO_DEG, 1e-4f);
        expectNear(label->position().xy(), ball->transformPoint({0, 1}), 1e-5f);
        EXPECT_NEAR(label->rotation(), ball->rotation(), 1e-4f);
        // The local position must stay as set: following the parent changes the world position
        // alone.
        expectNear(label->localPosition().xy(), {0, 1}, 1e-6f);
        for (const GameObject* o : {ball, label, sign, tag}) {
            EXPECT_EQ(o->planePosition(), o->position().xy()) << o->name() << ": the same x and y, exactly";
        }
        // The ball is at depth 0, the sign adds -0.5 and the tag 0.25; the sign's depth scale of 1
        // leaves that unchanged.
        EXPECT_FLOAT_EQ(tag->position().z, -0.25f) << "depths add up the chain";
        expectNear(tag->position().xy(), sign->transformPoint({1, -1}), 1e-5f);
    }
    EXPECT_LT(ball->position().y, 4) << "it fell";
    EXPECT_GT(ball->rotation(), 10) << "it turned";
}

/// An arm one unit right of its root and a hand one unit further, both with bodies.
Json arm(bool rootHasBody)
{
    // Used for the hand, the arm and, if wanted, the root, so all bodies in the tree are alike.
    const auto withBody = [] {
        return Json::array({{{"type", "Rigidbody"}}, {{"type", "CircleCollider"}, {"radius", 0.25}}});
    };
    Json hand = {{"name", "hand"}, {"position", {1, 0}}, {"components", withBody()}};
    Json armNode = {{"name", "arm"}, {"position", {1, 0}}, {"components", withBody()}, {"children", {hand}}};
    // Without a body the root is a plain transform above bodies, and moving it must still carry
    // them along.
    return {
        {"name", "root"}, {"components", rootHasBody ? withBody() : Json::array()}, {"children", {armNode}}};
}

TEST_F(PhysicsTest, MovingOrTurningARootCarriesTheBodiesBeneathIt)
{
    for (const bool rootHasBody : {true, false}) {
        SCOPED_TRACE(rootHasBody ? "root with a body" : "root without a body");
        GameObject* root = engine.instantiate(*parse(arm(rootHasBody)));
        GameObject* armPart = root->find("arm");
        GameObject* hand = root->find("arm/hand");
        ASSERT_TRUE(armPart && hand);
        ASSERT_EQ(root->body() != nullptr, rootHasBody);

        // Read back below without running a frame: the bodies are expected to move with the call
        // itself. The arm goes to 5 + 1 = 6 and the hand to 7.
        root->setPosition({5, 2});
        expectNear(armPart->position().xy(), {6, 2}, 1e-5f);
        expectNear(bodyPosition(*armPart), {6, 2}, 1e-5f);
        expectNear(bodyPosition(*hand), {7, 2}, 1e-5f);

        root->setRotation(90);
        // A quarter turn about the root at (5, 2) takes the arm from one unit right of it to one
        // above, (5, 3), and the hand to two above, (5, 4).
        expectNear(bodyPosition(*armPart), {5, 3}, 1e-5f);
        expectNear(bodyPosition(*hand), {5, 4}, 1e-5f);
        EXPECT_NEAR(hand->rotation(), 90, 1e-4f);

        root->setLocalPosition({0, 0});
        // The root is still turned by 90 degrees, so at the origin the hand lies two units up, not
        // to the right.
        expectNear(bodyPosition(*hand), {0, 2}, 1e-5f);

        // Moving a part moves the parts beneath it, not those above.
        armPart->setPosition({-3, 0});
        expectNear(bodyPosition(*hand), {-3, 1}, 1e-5f);
        expectNear(root->position().xy(), {0, 0}, 1e-5f);

        run(10); // nothing moves them once placed
        expectNear(bodyPosition(*hand), {-3, 1}, 1e-4f);

        engine.destroy(root);
        engine.frame(FRAME);
    }
}

} // namespace

// --- numbers from content ----------------------------------------------------------------------

// Each of these reached one of Box2D's asserts (or made its solver produce NaN) before the
// numbers were checked; now each is logged with the template and the field and the game plays on.
TEST_F(PhysicsTest, PhysicsNumbersOutOfRangeAreLoggedAndKeepTheirDefaults)
{
    const float inf = std::numeric_limits<float>::infinity();
    // One bad component each; the expected log line is put together from its type and the field's
    // name.
    struct Case {
        const char* name;
        Json component;
        const char* field; ///< named in the error
    };
    // 1e39 fits a double but not a float, whose largest value is about 3.4e38. Numbers such as
    // 1e30 or 1e20 do fit, so a test for infinity would let them pass. The crossed hinge limits
    // are fine one by one and wrong only together.
    const Case cases[] = {
        {"negative damping", {{"type", "Rigidbody"}, {"linearDrag", -1}}, "linearDrag"},
        {"infinite damping", {{"type", "Rigidbody"}, {"angularDrag", inf}}, "angularDrag"},
        {"damping beyond a float", {{"type", "Rigidbody"}, {"angularDrag", 1e39}}, "angularDrag"},
        {"huge mass", {{"type", "Rigidbody"}, {"mass", 1e30}}, "mass"},
        {"negative density", {{"type", "CircleCollider"}, {"density", -5}}, "density"},
        {"negative friction", {{"type", "CircleCollider"}, {"friction", -1}}, "friction"},
        {"infinite radius", {{"type", "CircleCollider"}, {"radius", inf}}, "radius"},
        {"far offset", {{"type", "BoxCollider"}, {"offset", {1e20, 0}}}, "offset"},
        {"polygon point of 1e39",
         {{"type", "PolygonCollider"}, {"points", {{0, 0}, {1, 0}, {1e39, 1}}}},
         "points"},
        {"negative weld damping", {{"type", "FixedJoint"}, {"damping", -1}}, "damping"},
        {"crossed hinge limits",
         {{"type", "HingeJoint"}, {"useLimits", true}, {"lowerAngle", 30}, {"upperAngle", -30}},
         "upperAngle"},
        {"motor torque of 1e30", {{"type", "HingeJoint"}, {"maxMotorTorque", -1e30}}, "maxMotorTorque"},
        {"collision group beyond 16 bits", {{"type", "CircleCollider"}, {"groupIndex", 1e30}}, "groupIndex"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied in each round, so that the first error belongs to this case.
        log.lines.clear();
        const Json tree = {
            {"name", "crate"},
            {"components",
             {{{"type", "Rigidbody"}}, {{"type", "CircleCollider"}, {"radius", 0.5}}, c.component}}};
        GameObject* o = engine.instantiate(*parse(tree));
        // The frames matter: a bad number that got through would do its harm in the solver, not
        // when the object is made.
        run(10);
        ASSERT_FALSE(errors().empty()); // the first names the field; a shape left empty may add one
        EXPECT_NE(errors()[0].find(std::string("test:") + ":" + c.component["type"].get<std::string>() + "." +
                                   c.field),
                  std::string::npos)
            << errors()[0];
        const b2Body* body = o->body()->box2dBody();
        // No linear and 0.05 angular damping are what the body has when its content names neither,
        // and a refused number must leave it that way.
        EXPECT_EQ(body->GetLinearDamping(), 0.0f);
        EXPECT_EQ(body->GetAngularDamping(), 0.05f);
        // A single NaN or infinity would have spread to the position or the angle within the ten
        // frames.
        EXPECT_TRUE(std::isfinite(body->GetPosition().x) && std::isfinite(body->GetAngle()));
        engine.destroy(o);
        run(1);
    }
}

TEST_F(PhysicsTest, PlacementOutOfRangeIsLoggedAndKeepsItsDefault)
{
    // Three bad numbers in one tree, one of them in a child, next to a y of 2 that is fine by
    // itself.
    const Json tree = {{"name", "crate"},
                       {"position", {1e39, 2}},
                       {"rotation", 1e30},
                       {"children", {{{"name", "lid"}, {"scale", 1e20}}}},
                       {"components", {{{"type", "Rigidbody"}}, {{"type", "CircleCollider"}}}}};
    GameObject* o = engine.instantiate(*parse(tree));
    run(10);
    // Taken after ten frames: exactly three lines mean that each number was reported once and not
    // again as the game ran on.
    const std::vector<std::string> lines = errors();
    ASSERT_EQ(lines.size(), 3u);
    // Found at index 0, so the line has to begin with the path of the object; for the child that
    // path includes its parent's name.
    EXPECT_EQ(lines[0].find("test/crate: \"position\""), 0u) << lines[0];
    EXPECT_EQ(lines[1].find("test/crate: \"rotation\""), 0u) << lines[1];
    EXPECT_EQ(lines[2].find("test/crate/lid: \"scale\""), 0u) << lines[2];
    // A single number for the scale is also refused as a whole, leaving 1 on all three axes.
    EXPECT_EQ(o->children()[0]->localScale(), (Vec3{1, 1, 1}));
    EXPECT_TRUE(std::isfinite(o->position().x));
}
