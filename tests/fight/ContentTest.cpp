// The fighter, effect and arena templates under assets/, as the game loads them. They are made by
// tools/make_characters.py, make_effects.py and make_arena.py; a failure here means a script or its
// table needs fixing.

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "fight/Constants.h"
#include "services/Character.h"
#include "services/CharacterManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

/// Stands in for a game component type this test binary has not registered, so that templates
/// naming it instantiate; it reads and does nothing.
class Placeholder final : public Component {};

/// The game's component types the templates name.
constexpr std::string_view GAME_TYPES[] = {"ManPlayer",    "ManAI",      "Head",     "Body",     "BodyAttack",
                                           "WeaponAttack", "WeaponBody", "HeadKick", "BodyKick", "CoinAdd"};
/// The fight collider kinds; a part has exactly one.
const std::set<std::string> FIGHT_KINDS = {"Head", "Body", "BodyAttack", "WeaponAttack", "WeaponBody"};
// Walked by the effects test below; a further effect prefab gets its drawing order checked only
// once its path is added here.
constexpr std::string_view EFFECTS[] = {Constants::Prefabs::PREFAB_HEAD_KICK,
                                        Constants::Prefabs::PREFAB_BODY_KICK,
                                        Constants::Prefabs::PREFAB_BLOOD, Constants::Prefabs::PREFAB_BLOOD_NO,
                                        Constants::Prefabs::PREFAB_ADD_COIN};
// Tests count time in these steps: 50 of them make one second, 25 half a second.
constexpr float STEP = 0.02f; ///< one physics step, seconds

// GoogleTest builds a new fixture for each test, so the engine, the complaints and the held
// templates start empty every time. The component registry and the log sink are reached through
// static calls and outlast the fixture, which is why the constructor and destructor treat them
// with care.
class ContentTest : public ::testing::Test {
protected:
    ContentTest()
    {
        Log::setQuiet(true);
        // The sink captures this fixture, so it must be taken out again before the fixture dies.
        // Each line is copied into an owned string, because the view need not outlive the call.
        // Info lines are dropped; warnings and errors are what the tests look for.
        previousSink_ = Log::setSink([this](Log::Level level, std::string_view line) {
            if (level != Log::Level::Info) {
                complaints.emplace_back(line);
            }
        });
        // The registry is a single shared instance, so from the second test on the names are
        // already there. The check avoids adding a type twice and leaves a real component in place
        // if one is registered under that name.
        for (std::string_view type : GAME_TYPES) {
            if (!ComponentRegistry::instance().has(type)) {
                ComponentRegistry::instance().add<Placeholder>(std::string(type));
            }
        }
    }
    ~ContentTest() override
    {
        // The old sink goes back first thing, since the current one points into this object. Quiet
        // mode is simply switched off, whatever it was before the constructor ran.
        Log::setSink(previousSink_);
        Log::setQuiet(false);
    }

    /// Loads and instantiates a template; fails the test when it does not load.
    GameObject* spawn(std::string_view path, Vec3 at = {})
    {
        const auto tree = Resources::loadTemplate(path);
        // ASSERT_ macros work only in functions returning void, hence a non-fatal check followed
        // by an explicit null return. Callers must test the result before using it.
        EXPECT_TRUE(tree) << path;
        if (!tree) {
            return nullptr;
        }
        // Holding the shared pointer keeps this template alive until the fixture goes, so nodes
        // and fields pointing into it stay valid for the whole test.
        trees_.push_back(tree);
        return engine.instantiate(*tree, at);
    }

    /// Runs physics steps, calling `push` before each.
    template <class Push> void steps(int count, Push push)
    {
        // The callback runs before the frame, so a force it adds is already in place when that
        // step is computed.
        for (int i = 0; i < count; ++i) {
            push();
            engine.frame(STEP);
        }
    }

    static std::vector<const Character*> roster() { return CharacterManager::getAllCharacter(); }

    /// The fields of the first component of `type` a template node names; null when it has none.
    static const Json* fieldsOf(const Template::Node& node, std::string_view type)
    {
        for (const auto& c : node.components) {
            if (c.type == type) {
                return c.fields;
            }
        }
        return nullptr;
    }
    // Matches the exact name among direct children only and returns the first hit, or null. The
    // pointer leads into the template, so it is good only as long as the template lives.
    static const Template::Node* child(const Template::Node& node, std::string_view name)
    {
        for (const auto& c : node.children) {
            if (c.name == name) {
                return &c;
            }
        }
        return nullptr;
    }

    std::vector<std::string> complaints; ///< warnings and errors logged
    Engine engine;

private:
    Log::Sink previousSink_;
    std::vector<std::shared_ptr<const Template>> trees_;
};

/// How far apart the two ends of a joint are, world units: zero while it holds.
float jointGap(const Joint& joint)
{
    // Both ends are brought into world space before they are compared. With no connected body the
    // second anchor is taken as a world point already. Ends at (1.00, 2.00) and (1.03, 2.04) are
    // about 0.05 apart, which is the limit the steering test sets.
    const GameObject& own = joint.gameObject();
    const Vec2 mine = own.transformPoint(joint.anchor);
    const Rigidbody* other = joint.connectedBody.get();
    const Vec2 theirs =
        other ? other->gameObject().transformPoint(joint.connectedAnchor) : joint.connectedAnchor;
    return std::hypot(mine.x - theirs.x, mine.y - theirs.y);
}

// Compares the full text, so "Head" is not a part tag although "head" is.
bool isPartTag(const std::string& tag)
{
    const auto& tags = Constants::Tag::PART_TAGS;
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// The walk up the parents begins with the object itself, so an object counts as its own
// descendant; a null object gives false.
bool isDescendant(const GameObject* o, const GameObject* ancestor)
{
    for (; o; o = o->parent()) {
        if (o == ancestor) {
            return true;
        }
    }
    return false;
}

int highestFighterOrder(const GameObject& root)
{
    // The lowest int stands for "no sprite here", so objects without one never win the maximum. A
    // root at order 3 with children at 7 and 5 gives 7; a tree with no sprites gives the lowest
    // int itself.
    int order = std::numeric_limits<int>::min();
    if (auto* sprite = root.getComponent<SpriteRenderer>()) {
        order = sprite->sortingOrder;
    }
    for (const GameObject* c : root.children()) {
        order = std::max(order, highestFighterOrder(*c));
    }
    return order;
}

// --- fighters ----------------------------------------------------------------------------------

TEST_F(ContentTest, EveryCharacterTemplateMakesAFighterWithoutComplaint)
{
    // Adding or removing a character means changing this number. It also catches an empty roster,
    // with which the loops over fighters would pass without checking anything.
    ASSERT_EQ(roster().size(), 8u);
    for (const Character* c : roster()) {
        SCOPED_TRACE(c->prefab);
        GameObject* root = spawn(c->prefab);
        ASSERT_NE(root, nullptr);
        // One frame is run so that complaints made while the fighter is running are caught as well
        // as those made while it loads.
        engine.frame(STEP);
        EXPECT_TRUE(root->compareTag("Untagged")) << "the spawner gives the fighter tag";
        ASSERT_NE(root->getComponent<Rigidbody>(), nullptr);
        const auto* hips = root->getComponent<Collider>();
        ASSERT_NE(hips, nullptr) << "the root needs a small physical collider";
        EXPECT_EQ(hips->attachedRigidbody(), root->body());
        // The streamed message is evaluated only when the check fails, so front() is never called
        // on an empty list.
        EXPECT_TRUE(complaints.empty()) << complaints.front();
        // Cleared so that one fighter's complaints are not reported again under the next one's
        // name.
        complaints.clear();
    }
}

// Looks at each part in two forms: the live object for body, collider, joint and sprite, and the
// template node for the fight kind. The node is needed because a Placeholder does not show which
// type name it was registered under.
TEST_F(ContentTest, EveryPartIsADirectChildWithItsOwnBodyJointTagKindAndSprite)
{
    // Which fight collider kinds may go with a part tag.
    const std::map<std::string, std::set<std::string>> kindsOfTag = {
        {"head", {"Head"}},
        {"body", {"Body"}},
        {"bodyAttack", {"BodyAttack"}},
        {"weaponBody", {"WeaponBody"}},
        {"weaponAttack", {"WeaponAttack"}},
        {"bodyWeaponAttack", {"BodyAttack", "WeaponAttack"}},
    };
    for (const Character* c : roster()) {
        SCOPED_TRACE(c->prefab);
        GameObject* root = spawn(c->prefab);
        ASSERT_NE(root, nullptr);
        const Template::Node& tree = Resources::loadTemplate(c->prefab)->root();
        std::set<std::string> tags;
        for (GameObject* part : root->children()) {
            SCOPED_TRACE(part->name());
            // Pairing is by name, so siblings need distinct names; with a duplicate, the second
            // part would be judged by the first one's node.
            const Template::Node* node = child(tree, part->name());
            ASSERT_NE(node, nullptr);
            ASSERT_TRUE(isPartTag(part->tag())) << part->tag();
            tags.insert(part->tag());

            Rigidbody* own = part->getComponent<Rigidbody>();
            ASSERT_NE(own, nullptr) << "the death burst loosens only direct children with bodies";
            const auto colliders = part->getComponents<Collider>();
            ASSERT_EQ(colliders.size(), 1u);
            // The collider must belong to the part's own body and not to the root's, or the part
            // could not move separately.
            EXPECT_EQ(colliders[0]->attachedRigidbody(), own);
            const auto joints = part->getComponents<Joint>();
            ASSERT_EQ(joints.size(), 1u);
            // No frame has been run in this test, so the physics joint must exist as soon as the
            // template is instantiated.
            ASSERT_NE(joints[0]->box2dJoint(), nullptr) << "the joint holds from the start";
            const Rigidbody* to = joints[0]->connectedBody.get();
            ASSERT_NE(to, nullptr) << "a part is joined to the figure, not to the world";
            // A part may hang on the root or on another direct child of the same root, such as a
            // forearm on an upper arm, but not on anything nested deeper or on another figure.
            EXPECT_TRUE(to->gameObject().parent() == root || &to->gameObject() == root);

            std::vector<std::string> kinds;
            for (const auto& component : node->components) {
                if (FIGHT_KINDS.contains(component.type)) {
                    kinds.push_back(component.type);
                    EXPECT_EQ(component.fields->value("ownerGameObject", std::string("?")), "")
                        << "owner is the root";
                }
            }
            ASSERT_EQ(kinds.size(), 1u);
            // The lookup throws for a tag missing from the table, so a new part tag needs an entry
            // there too. A "bodyWeaponAttack" part passes as BodyAttack or as WeaponAttack; a
            // "head" part passes only as Head.
            EXPECT_TRUE(kindsOfTag.at(part->tag()).contains(kinds[0])) << part->tag() << " as " << kinds[0];

            const auto* sprite = part->getComponent<SpriteRenderer>();
            ASSERT_NE(sprite, nullptr);
            EXPECT_TRUE(sprite->canDraw());
        }
        // These three tags must occur on every fighter; the attack tags are optional.
        for (std::string_view needed : {"head", "body", "weaponBody"}) {
            EXPECT_TRUE(tags.contains(std::string(needed))) << needed;
        }
    }
}

// The paths are read from the template's fields and resolved here with find(), because a
// Placeholder ignores its fields and would not notice a path leading nowhere.
TEST_F(ContentTest, WeaponsAnchorsAndLimbsNamedByTheFighterComponentsResolve)
{
    for (const Character* c : roster()) {
        SCOPED_TRACE(c->prefab);
        GameObject* root = spawn(c->prefab);
        ASSERT_NE(root, nullptr);
        const Template::Node& tree = Resources::loadTemplate(c->prefab)->root();
        // Every template must carry both components, so any character can be described for the
        // player or for the AI.
        for (std::string_view man : {"ManPlayer", "ManAI"}) {
            SCOPED_TRACE(man);
            const Json* fields = fieldsOf(tree, man);
            ASSERT_NE(fields, nullptr);
            EXPECT_NE(root->find(fields->at("forceAnchor").get<std::string>()), nullptr);

            const Json& weapons = fields->at("weapons");
            // An empty list would let the loop below pass without checking a weapon.
            ASSERT_FALSE(weapons.empty());
            for (const Json& w : weapons) {
                GameObject* weapon = root->find(w.at("weapon").get<std::string>());
                GameObject* anchor = root->find(w.at("anchor").get<std::string>());
                ASSERT_TRUE(weapon && anchor) << w.dump();
                ASSERT_NE(weapon->getComponent<Rigidbody>(), nullptr);
                EXPECT_TRUE(weapon->compareTag(Constants::Tag::TAG_WEAPON_BODY));
                // The weapon itself would also be accepted as its anchor, since isDescendant
                // counts the object it starts from.
                EXPECT_TRUE(isDescendant(anchor, weapon)) << "the anchor moves with its weapon";
                // Striking parts lend their collider to the weapon's body.
                for (GameObject* strike : weapon->children()) {
                    // Children with other tags are passed over. A striking child must have no
                    // Rigidbody of its own, as that would take its collider away from the weapon's
                    // body.
                    if (strike->compareTag(Constants::Tag::TAG_WEAPON_ATTACK)) {
                        EXPECT_EQ(strike->getComponent<Rigidbody>(), nullptr);
                        auto* collider = strike->getComponent<Collider>();
                        ASSERT_NE(collider, nullptr);
                        EXPECT_EQ(collider->attachedRigidbody(), weapon->body());
                    }
                }
            }
            // The two components keep their limb lists under different keys. The spelling
            // "attackBodys" is the key in the templates and must match it exactly.
            const char* limbs = man == "ManPlayer" ? "bodies" : "attackBodys";
            ASSERT_FALSE(fields->at(limbs).empty());
            for (const Json& path : fields->at(limbs)) {
                GameObject* limb = root->find(path.get<std::string>());
                ASSERT_NE(limb, nullptr) << path.dump();
                EXPECT_NE(limb->getComponent<Rigidbody>(), nullptr);
            }
        }
    }
}

// Runs each fighter through one second at rest, half a second of pushing and half a second of
// swinging. The rest phase must come first, because it compares the parts with the offsets they
// were spawned at.
TEST_F(ContentTest, FigureRestsStillThenHoldsTogetherUnderTheSteeringForces)
{
    for (const Character* c : roster()) {
        SCOPED_TRACE(c->prefab);
        GameObject* root = spawn(c->prefab, {0, 0, 0});
        ASSERT_NE(root, nullptr);
        const Json* player = fieldsOf(Resources::loadTemplate(c->prefab)->root(), "ManPlayer");
        ASSERT_NE(player, nullptr);
        GameObject* forceAnchor = root->find(player->at("forceAnchor").get<std::string>());
        // Only the first weapon in the list is steered; any others are just carried along.
        GameObject* weapon = root->find(player->at("weapons")[0].at("weapon").get<std::string>());
        GameObject* tip = root->find(player->at("weapons")[0].at("anchor").get<std::string>());
        ASSERT_TRUE(forceAnchor && weapon && tip);

        // At rest no two parts overlap, so nothing moves.
        std::vector<Vec2> offsets;
        for (GameObject* part : root->children()) {
            // Offsets are taken relative to the root, so what is measured is the figure's shape
            // and not its place in the world.
            offsets.push_back(part->position().xy() - root->position().xy());
        }
        steps(50, [] {});
        // Matches parts to offsets by index, which relies on the root's children keeping their
        // order through the steps. A part may shift by at most 0.01 units on each axis.
        for (std::size_t i = 0; i < offsets.size(); ++i) {
            const Vec2 now = root->children()[i]->position().xy() - root->position().xy();
            EXPECT_NEAR(now.x, offsets[i].x, 0.01f) << root->children()[i]->name();
            EXPECT_NEAR(now.y, offsets[i].y, 0.01f) << root->children()[i]->name();
        }

        // A standing start to the right (10 x 11 N on the body, 10 x 8 N at the weapon's tip), then
        // a swing upwards: the figure moves off, and every joint still holds.
        steps(25, [&] {
            // The anchor positions are read anew at every step because they move with the figure;
            // a position saved before the loop would soon lie off the body.
            root->body()->addForceAtPosition({110, 0}, forceAnchor->position().xy());
            weapon->body()->addForceAtPosition({80, 0}, tip->position().xy());
        });
        // The fighter was spawned at x = 0, so its position is also the distance it has covered.
        EXPECT_GT(root->position().x, 0.3f);
        steps(25, [&] { weapon->body()->addForceAtPosition({0, 80}, tip->position().xy()); });
        for (GameObject* part : root->children()) {
            // Uses the joint without a null check, relying on each direct child having one, as the
            // part test above requires.
            EXPECT_LT(jointGap(*part->getComponent<Joint>()), 0.05f) << part->name();
        }
        // The next fighter is spawned at the same origin, so this one is removed, and a frame run,
        // before the loop goes on; otherwise two figures would share the space.
        engine.destroy(root);
        engine.frame(STEP);
    }
}

// --- arena -------------------------------------------------------------------------------------

TEST_F(ContentTest, ArenaWallsKeepAFighterInsideWhatTheCameraCanShow)
{
    GameObject* arena = spawn("Arena/arena");
    ASSERT_NE(arena, nullptr);
    int walls = 0;
    int overFloor = 0;
    // Sorts the arena's children into three groups: those tagged as bounders are walls, the one
    // named "floor" is left for later, and everything else must be a drawn overlay.
    for (GameObject* part : arena->children()) {
        const auto* sprite = part->getComponent<SpriteRenderer>();
        if (part->compareTag(Constants::Tag::TAG_BOUNDER)) {
            ++walls;
            EXPECT_EQ(part->getComponent<Rigidbody>(), nullptr) << "walls are static";
            EXPECT_NE(part->getComponent<Collider>(), nullptr);
            ASSERT_NE(sprite, nullptr) << "walls are visible";
        } else if (part->name() != "floor") {
            // The grid's lines and the centre rings: over the floor, under the walls.
            ++overFloor;
            ASSERT_NE(sprite, nullptr) << part->name();
            EXPECT_TRUE(sprite->canDraw()) << part->name();
            // Both limits are exclusive, so whole orders from -99 to -51 pass, while -100, the
            // floor's own order, and -50 fail.
            EXPECT_GT(sprite->sortingOrder, -100) << part->name();
            EXPECT_LT(sprite->sortingOrder, -50) << part->name();
        }
    }
    EXPECT_EQ(walls, 4);
    EXPECT_GT(overFloor, 30) << "a line every 2 units, and the rings";
    // Looked up separately because the loop skips it and would not notice if it were missing.
    GameObject* floor = arena->find("floor");
    ASSERT_NE(floor, nullptr);
    const auto* background = floor->getComponent<SpriteRenderer>();
    ASSERT_NE(background, nullptr);
    EXPECT_TRUE(background->canDraw());
    EXPECT_EQ(background->sortingOrder, -100);

    // Driven hard into each corner in turn, the figure stops at the walls: x within ±24, y ±14.
    GameObject* root = spawn(roster()[0]->prefab);
    ASSERT_NE(root, nullptr);
    // Two opposite corners bring all four walls into play. The second push starts from where the
    // first one ended, so the figure has to cross the arena. Each push lasts 400 steps, or 8
    // seconds.
    for (Vec2 push : {Vec2{1, 1}, Vec2{-1, -1}}) {
        steps(400, [&] { root->body()->addForce({push.x * 110, push.y * 110}); });
        EXPECT_LT(std::fabs(root->position().x), 24.0f);
        EXPECT_LT(std::fabs(root->position().y), 14.0f);
        // Without this lower bound, a figure that hardly moved would pass the two limits above.
        EXPECT_GT(std::fabs(root->position().x), 20.0f) << "it reached the wall";
    }
    EXPECT_TRUE(complaints.empty()) << complaints.front();
}

// --- effects and pictures ----------------------------------------------------------------------

TEST_F(ContentTest, EffectsLoadAndDrawAboveTheFighters)
{
    // Collects the highest sprite order over the whole roster, since an effect may appear over any
    // fighter. With tops of 12 and 15, every effect sprite would need at least 16.
    int fighterTop = std::numeric_limits<int>::min();
    for (const Character* c : roster()) {
        // A template that didn't load has already failed the test inside spawn, so here it is only
        // skipped.
        if (GameObject* f = spawn(c->prefab)) {
            fighterTop = std::max(fighterTop, highestFighterOrder(*f));
        }
    }
    for (std::string_view path : EFFECTS) {
        SCOPED_TRACE(path);
        GameObject* effect = spawn(path, {3, 1, 0});
        ASSERT_NE(effect, nullptr);
        const auto* sprite = effect->getComponent<SpriteRenderer>();
        ASSERT_NE(sprite, nullptr);
        EXPECT_TRUE(sprite->canDraw());
        EXPECT_GT(sprite->sortingOrder, fighterTop);
        // Goes one level deep, and children without a sprite are passed over.
        for (const GameObject* c : effect->children()) {
            if (const auto* s = c->getComponent<SpriteRenderer>()) {
                EXPECT_GT(s->sortingOrder, fighterTop) << c->name();
            }
        }
    }
    // The effect components sit on the effect roots; the coin names its text child.
    const std::vector<std::pair<std::string_view, std::string_view>> components = {
        {Constants::Prefabs::PREFAB_HEAD_KICK, "HeadKick"},
        {Constants::Prefabs::PREFAB_BODY_KICK, "BodyKick"},
        {Constants::Prefabs::PREFAB_ADD_COIN, "CoinAdd"},
    };
    // Searches only the root node's components, so a component placed on a child would not be
    // found.
    for (const auto& [path, type] : components) {
        EXPECT_NE(fieldsOf(Resources::loadTemplate(path)->root(), type), nullptr) << path;
    }
    const Template::Node& coin = Resources::loadTemplate(Constants::Prefabs::PREFAB_ADD_COIN)->root();
    // The "txt" field must give the plain name of a direct child, because child() neither follows
    // paths nor searches deeper.
    const Template::Node* text = child(coin, fieldsOf(coin, "CoinAdd")->at("txt").get<std::string>());
    ASSERT_NE(text, nullptr);
    EXPECT_NE(fieldsOf(*text, "Text"), nullptr);
    EXPECT_TRUE(complaints.empty()) << complaints.front();
}

TEST_F(ContentTest, CataloguePicturesHaveTheirSizes)
{
    for (const Character* c : roster()) {
        SCOPED_TRACE(c->name);
        const auto full = Texture::load(c->image);
        const auto head = Texture::load(c->head);
        // Stops the test if either picture is missing, since the size checks below go through both
        // pointers.
        ASSERT_TRUE(full && head);
        EXPECT_EQ(full->width(), 512);
        EXPECT_EQ(full->height(), 512);
        EXPECT_EQ(head->width(), 256);
        EXPECT_EQ(head->height(), 256);
    }
    // Complaints gather over the whole roster here, and the message shows just the first one.
    EXPECT_TRUE(complaints.empty()) << complaints.front();
}

} // namespace
