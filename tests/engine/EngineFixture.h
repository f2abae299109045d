#pragma once

#include "LogCapture.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/physics/Collision.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using Events = std::vector<std::string>;

/// Hook calls in the order they happened, as "<label>.<hook>".
struct Journal {
    Events events;

    void add(std::string_view label, std::string_view what)
    {
        events.push_back(std::string(label) + "." + std::string(what));
    }
    [[nodiscard]] int count(std::string_view event) const
    {
        return static_cast<int>(std::count(events.begin(), events.end(), event));
    }
    /// What `label` received, in order, without the label.
    [[nodiscard]] Events of(std::string_view label) const
    {
        const std::string prefix = std::string(label) + ".";
        Events own;
        for (const std::string& e : events) {
            if (e.starts_with(prefix)) {
                own.push_back(e.substr(prefix.size()));
            }
        }
        return own;
    }
    void clear() { events.clear(); }
};

/// Writes every hook it receives to a journal and runs the actions a test gives it.
/// Made by a template ("type": "Recorder", "label": ...) it writes to `templateJournal`.
class Recorder final : public Component {
public:
    Recorder() : journal_(templateJournal), label_("recorder") {}
    Recorder(Journal& journal, std::string label) : journal_(&journal), label_(std::move(label)) {}

    inline static Journal* templateJournal = nullptr;

    std::function<void()> duringFixedUpdate;
    std::function<void()> duringUpdate;
    std::function<void()> duringLateUpdate;
    std::function<void()> duringDestroy;
    std::function<void()> duringCollision;
    std::vector<Collision> collisions;

    [[nodiscard]] const std::string& label() const { return label_; }

protected:
    void readFields(const Fields& fields) override { fields.read("label", label_); }
    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void fixedUpdate() override
    {
        note("fixedUpdate");
        if (duringFixedUpdate) {
            duringFixedUpdate();
        }
    }
    void update() override
    {
        note("update");
        if (duringUpdate) {
            duringUpdate();
        }
    }
    void lateUpdate() override
    {
        note("lateUpdate");
        if (duringLateUpdate) {
            duringLateUpdate();
        }
    }
    void onCollisionEnter(const Collision& collision) override
    {
        note("onCollisionEnter");
        collisions.push_back(collision);
        if (duringCollision) {
            duringCollision();
        }
    }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override
    {
        note("onDestroy");
        if (duringDestroy) {
            duringDestroy();
        }
    }

private:
    void note(std::string_view hook)
    {
        if (journal_) {
            journal_->add(label_, hook);
        }
    }

    Journal* journal_;
    std::string label_;
};

/// A fresh engine per test, with no gravity, every log line captured and the clock driven by hand.
class EngineFixture : public ::testing::Test {
protected:
    static constexpr double FRAME = 1.0 / 60; ///< real seconds of one frame at 60 fps

    EngineFixture()
    {
        ComponentRegistry::instance().add<Recorder>("Recorder");
        Recorder::templateJournal = &journal;
    }
    ~EngineFixture() override { Recorder::templateJournal = nullptr; }

    /// Runs `frames` frames of `seconds` real seconds each.
    void run(int frames, double seconds = FRAME)
    {
        for (int i = 0; i < frames; ++i) {
            engine.frame(seconds);
        }
    }

    Recorder* record(GameObject* object, std::string label)
    {
        return object->addComponent<Recorder>(journal, std::move(label));
    }

    /// Makes `name` hidden, lets `build` add and set up its components, then shows it: the
    /// components wake with the values set (a body reads its settings when it is made).
    GameObject* assemble(std::string name, Vec3 position, const std::function<void(GameObject&)>& build,
                         GameObject* parent = nullptr)
    {
        GameObject* o = engine.createObject(std::move(name), parent);
        o->setActive(false);
        o->setPosition(position);
        build(*o);
        o->setActive(true);
        return o;
    }

    /// Parses a template; fails the test when it does not parse.
    static std::shared_ptr<const Template> parse(const Json& json)
    {
        std::string error;
        auto tree = Template::parse(json, "test", error);
        EXPECT_TRUE(tree) << error;
        return tree;
    }

    [[nodiscard]] std::vector<std::string> logged(Log::Level level) const { return log.of(level); }
    [[nodiscard]] std::vector<std::string> errors() const { return logged(Log::Level::Error); }

    LogCapture log;
    Journal journal;
    Engine engine;
};
