#pragma once

#include "LogCapture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Preferences.h"
#include "engine/render/SpriteRenderer.h"
#include "fight/Body.h"
#include "fight/BodyAttack.h"
#include "fight/BodyKick.h"
#include "fight/CoinAdd.h"
#include "fight/Constants.h"
#include "fight/FightCollider.h"
#include "fight/Head.h"
#include "fight/HeadKick.h"
#include "fight/Man.h"
#include "fight/ManAI.h"
#include "fight/ManPlayer.h"
#include "fight/Recolor.h"
#include "fight/SoundManager.h"
#include "fight/WeaponAttack.h"
#include "fight/WeaponBody.h"
#include "services/Data.h"
#include "services/EventService.h"
#include "services/MessageImp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// How a test body part is built: a disc with a body of its own under its fighter's root.
struct PartOptions {
    Vec2 at;              ///< world position
    float radius = 0.25f; ///< world units
    float mass = 1;       ///< kg
    bool sensor = false;  ///< touches are reported, but the solver never pushes the two apart
    enum class Joint { None, Fixed, Hinge } joint = Joint::None; ///< held to the root's body
    float damageRate = 1;
    float attackDamage = 1;
};

/// The fight collider kinds, for tables of cases.
enum class PartKind { Plain, Head, Body, BodyAttack, WeaponAttack, WeaponBody };

/// A fresh directory under the system's temporary one, removed with everything in it.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "fight-test-XXXXXX").string();
        if (mkdtemp(pattern.data())) {
            path = pattern;
        }
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::filesystem::path path;
};

/// The fighters announced by DIE_MAN while it lives.
struct DeathWatch {
    std::vector<Man*> dead;
    EventSubscription subscription =
        EventService::Instance().GetEvent<MessageImp::DIE_MAN>().Subscribe(this, &DeathWatch::onDie);

    DeathWatch() = default;
    DeathWatch(const DeathWatch&) = delete;
    DeathWatch& operator=(const DeathWatch&) = delete;

    void onDie(Man& man) { dead.push_back(&man); }
};

/// The coin total the store held at every COIN_UPDATED, and the credit each one announced.
struct CoinWatch {
    std::vector<int> totals;
    std::vector<int> credits;

    CoinWatch() : last(Data::getCoins()) {}
    CoinWatch(const CoinWatch&) = delete;
    CoinWatch& operator=(const CoinWatch&) = delete;

    void onCoins()
    {
        const int total = Data::getCoins();
        totals.push_back(total);
        credits.push_back(total - last);
        last = total;
    }

    int last;
    EventSubscription subscription =
        EventService::Instance().GetEvent<MessageImp::COIN_UPDATED>().Subscribe(this, &CoinWatch::onCoins);
};

/// Two or more fighters built in code in an empty arena (no gravity), a progress store of their
/// own, every log line captured and the clocks driven by hand. Roots carry a body and a fighter
/// component; parts are discs with bodies of their own and a fight collider.
class FightFixture : public ::testing::Test {
protected:
    FightFixture()
    {
        Preferences::setCurrent(&store);
        ComponentRegistry& registry = ComponentRegistry::instance();
        registry.add<HeadKick>("HeadKick");
        registry.add<BodyKick>("BodyKick");
        registry.add<CoinAdd>("CoinAdd");
        registry.add<Recolor>("Recolor");
    }
    /// A fighter root of type M at `position` with fighter tag `tag` and a body of `mass` kg.
    template <class M> M* makeFighter(std::string name, Vec2 position, std::string_view tag, float mass = 10)
    {
        GameObject* root = engine.createObject(std::move(name));
        root->setActive(false); // the body is made when shown, with the settings below
        root->setPosition(Vec3(position));
        root->setTag(std::string(tag));
        auto* body = root->addComponent<Rigidbody>();
        body->mass = mass;
        body->gravityScale = 0;
        body->angularDrag = 0;
        M* man = root->addComponent<M>();
        root->setActive(true);
        return man;
    }
    ManPlayer* makePlayer(std::string name, Vec2 position, float mass = 10)
    {
        return makeFighter<ManPlayer>(std::move(name), position, Constants::Tag::TAG_PLAYER_1, mass);
    }
    ManAI* makeAI(std::string name, Vec2 position, float mass = 10)
    {
        return makeFighter<ManAI>(std::move(name), position, Constants::Tag::TAG_AI, mass);
    }

    /// A body part of `fighter` of kind K (FightCollider or one of its subclasses) tagged `tag`.
    template <class K = FightCollider>
    K* addPart(Man& fighter, std::string name, std::string_view tag, PartOptions options = {})
    {
        GameObject& root = fighter.gameObject();
        GameObject* part = engine.createObject(std::move(name), &root);
        part->setActive(false);
        part->setLocalPosition(Vec3(options.at - root.position().xy()));
        part->setTag(std::string(tag));
        auto* body = part->addComponent<Rigidbody>();
        body->mass = options.mass;
        body->gravityScale = 0;
        body->angularDrag = 0;
        auto* shape = part->addComponent<CircleCollider>();
        shape->radius = options.radius;
        shape->isTrigger = options.sensor;
        part->addComponent<SpriteRenderer>();
        if (options.joint == PartOptions::Joint::Fixed) {
            part->addComponent<FixedJoint>()->connectedBody = root.getComponent<Rigidbody>();
        } else if (options.joint == PartOptions::Joint::Hinge) {
            part->addComponent<HingeJoint>()->connectedBody = root.getComponent<Rigidbody>();
        }
        K* collider = part->addComponent<K>();
        collider->ownerGameObject = &root;
        collider->damageRate = options.damageRate;
        collider->attackDamage = options.attackDamage;
        part->setActive(true);
        return collider;
    }

    /// A body part of the kind named by `kind`.
    FightCollider* addPartOfKind(PartKind kind, Man& fighter, std::string name, std::string_view tag,
                                 PartOptions options = {})
    {
        switch (kind) {
        case PartKind::Head:
            return addPart<Head>(fighter, std::move(name), tag, options);
        case PartKind::Body:
            return addPart<Body>(fighter, std::move(name), tag, options);
        case PartKind::BodyAttack:
            return addPart<BodyAttack>(fighter, std::move(name), tag, options);
        case PartKind::WeaponAttack:
            return addPart<WeaponAttack>(fighter, std::move(name), tag, options);
        case PartKind::WeaponBody:
            return addPart<WeaponBody>(fighter, std::move(name), tag, options);
        case PartKind::Plain:
            break;
        }
        return addPart<FightCollider>(fighter, std::move(name), tag, options);
    }

    /// Runs every pending start without a physics step and without moving any clock.
    void startAll()
    {
        const float scale = engine.timeScale();
        engine.setTimeScale(0);
        engine.frame(0);
        engine.setTimeScale(scale);
    }

    /// Runs `count` frames of one physics step each, whatever the time scale (not 0): 0.02 s of
    /// game time per frame.
    void step(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            const long before = engine.physicsStepCount();
            // The engine keeps the scale to six decimals; timeScale() hands back its float.
            const double scale = std::round(static_cast<double>(engine.timeScale()) * 1e6) / 1e6;
            engine.frame(Engine::FIXED_STEP / scale);
            EXPECT_EQ(engine.physicsStepCount(), before + 1) << "a frame that was meant to be one step";
        }
    }
    /// Advances game time by `seconds` (a multiple of 0.02) in single steps.
    void advanceGame(double seconds) { step(static_cast<int>(seconds / Engine::FIXED_STEP + 0.5)); }
    /// Runs `count` frames of 1/60 s, as a headless run does.
    void runFrames(int count)
    {
        for (int i = 0; i < count; ++i) {
            engine.frame(1.0 / 60);
        }
    }
    /// Runs frames of 1/60 s until the real clock reads `seconds` since start (a frame multiple).
    void runFramesTo(double seconds)
    {
        while (engine.realTime() < seconds - 1e-6) {
            engine.frame(1.0 / 60);
        }
    }
    /// Runs frames until the real clock reads `seconds` since start; at most 0.02 s each.
    void advanceRealTo(double seconds)
    {
        while (engine.realTime() < seconds - 1e-9) {
            engine.frame(std::min(0.02, seconds - engine.realTime()));
        }
    }

    /// Live objects named `name` (effects are named after their templates).
    [[nodiscard]] int countNamed(std::string_view name) const
    {
        int n = 0;
        for (GameObject* o : engine.objects()) {
            n += o->name() == name ? 1 : 0;
        }
        return n;
    }

    /// Names of the one-shots the sound manager's short-sound source still plays, oldest first.
    [[nodiscard]] std::vector<std::string> oneShotNames() const
    {
        std::vector<std::string> names;
        for (const auto& clip : SoundManager::instance().getOneShotAudio()->oneShots()) {
            names.push_back(clip ? clip->name() : "(null)");
        }
        return names;
    }

    static Rigidbody& bodyOf(Component& c) { return *c.gameObject().getComponent<Rigidbody>(); }

    LogCapture log;
    TempDir dir;
    Preferences store{dir.path / "preferences.db"};
    Engine engine; // last: it goes first, taking the sound manager and every fighter with it
};
