/*
 * Drives an engine frame by frame and compares what components note in a journal with the exact
 * order expected. A frame runs physics steps of 0.02 s, then updates, due delayed calls and
 * routines, late updates and drawing; destruction and scene changes asked for on the way take
 * effect at set points in it. Tests on the fixture share its engine, journal and log, so loops
 * over cases clear the journal and destroy their objects before the next case. A test that makes
 * an engine of its own relies on the newest one being current, since the static clocks and lookups
 * read that one.
 */
#include "engine/EngineFixture.h"

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

class EngineTest : public EngineFixture {};

// Routines are free functions: what they use comes in by value and lives in the coroutine frame.

Routine tickEveryFrame(Journal* journal, std::string label)
{
    // Has no end of its own: it goes on until it is stopped or its component goes or is hidden.
    // The wait comes before the note, so starting it notes nothing and the number of ticks equals
    // the number of frames run since.
    for (;;) {
        co_await WaitForNextFrame{};
        journal->add(label, "tick");
    }
}

Routine frameSequence(Journal* journal)
{
    // Noted during startRoutine itself, before any frame, because a routine runs straight away up
    // to its first wait.
    journal->add("routine", "begin");
    co_await WaitForNextFrame{};
    journal->add("routine", "nextFrame");
    co_await WaitForEndOfFrame{};
    journal->add("routine", "endOfFrame");
    // The wait before this one ended after drawing, so this one can only end in the following
    // frame.
    co_await WaitForNextFrame{};
    journal->add("routine", "secondFrame");
}

// Writes the number of the frame in which the wait ended. The target stays empty while the wait
// lasts, which is how a caller tells a wait that never ends; it must outlive the routine.
Routine resumeAfter(TimeBase base, float seconds, std::optional<long>* resumedAt)
{
    if (base == TimeBase::Game) {
        co_await WaitForSeconds{seconds};
    } else {
        co_await WaitForSecondsRealtime{seconds};
    }
    *resumedAt = Time::frameCount();
}

Routine failAfterAFrame(Journal* journal)
{
    // Puts the failure inside a frame, where no caller of startRoutine is left to see it.
    co_await WaitForNextFrame{};
    journal->add("failing", "throws");
    throw std::runtime_error("the rope snapped");
}

Routine failAtOnce()
{
    throw std::logic_error("no rope at all");
    // Never reached, but it makes this function a coroutine. Without it the exception would leave
    // the call itself, before there was a Routine to hand to startRoutine.
    co_return;
}

// --- hooks -------------------------------------------------------------------------------------

TEST_F(EngineTest, NewComponentWakesAtOnceAndStartsBeforeItsFirstStep)
{
    GameObject* o = engine.createObject("fighter");
    record(o, "r");
    EXPECT_EQ(journal.events, (Events{"r.awake", "r.onEnable"}));

    journal.clear();
    // 0.05 s holds two whole steps of 0.02 s; the 0.01 s left over is too short for a third.
    engine.frame(0.05); // two physics steps, then the frame
    EXPECT_EQ(journal.events,
              (Events{"r.start", "r.fixedUpdate", "r.fixedUpdate", "r.update", "r.lateUpdate"}));

    // The counts below cover these 30 frames only, so a second start or awake would show as more
    // than zero.
    journal.clear();
    run(30);
    EXPECT_EQ(journal.count("r.start"), 0);
    EXPECT_EQ(journal.count("r.awake"), 0);
    EXPECT_EQ(journal.count("r.update"), 30);
    EXPECT_EQ(journal.count("r.lateUpdate"), 30);
}

TEST_F(EngineTest, ComponentsRunInCreationOrderWithinEachPhase)
{
    record(engine.createObject("first"), "a");
    record(engine.createObject("second"), "b");
    journal.clear();
    // One step's worth of time, so each phase shows up once. The phases are not nested per object:
    // both components finish one phase before either begins the next.
    engine.frame(0.02);
    EXPECT_EQ(journal.events, (Events{"a.start", "b.start", "a.fixedUpdate", "b.fixedUpdate", "a.update",
                                      "b.update", "a.lateUpdate", "b.lateUpdate"}));
}

TEST_F(EngineTest, ComponentTurnedOffBeforeTheFirstFrameStartsOnlyOnceTurnedOn)
{
    struct Case {
        const char* what;
        std::function<Recorder*()> make;
        std::function<void(Recorder&)> turnOff; ///< may be empty: made off
        std::function<void(Recorder&)> turnOn;
        // The hooks noted up to the first frame and, since nothing may run while it is off, also
        // those noted after ten frames.
        Events madeAs;
    };
    const auto disable = [](Recorder& r) { r.setEnabled(false); };
    const auto enable = [](Recorder& r) { r.setEnabled(true); };
    const auto hide = [](Recorder& r) { r.gameObject().setActive(false); };
    const auto show = [](Recorder& r) { r.gameObject().setActive(true); };
    const auto add = [this] { return record(engine.createObject("o"), "r"); };
    // Builds the component from data, so that it can be disabled from the outset. Adding it in
    // code always enables it first, which would leave onEnable and onDisable in the journal.
    const auto instantiate = [this](bool enabled) {
        const auto tree =
            parse({{"name", "spawned"},
                   {"components", {{{"type", "Recorder"}, {"label", "r"}, {"enabled", enabled}}}}});
        return engine.instantiate(*tree)->getComponent<Recorder>();
    };
    const std::vector<Case> cases = {
        {"added, then disabled", add, disable, enable, {"awake", "onEnable", "onDisable"}},
        {"instantiated, then disabled",
         [&] { return instantiate(true); },
         disable,
         enable,
         {"awake", "onEnable", "onDisable"}},
        {"instantiated disabled", [&] { return instantiate(false); }, {}, enable, {"awake"}},
        {"added, then its object hidden", add, hide, show, {"awake", "onEnable", "onDisable"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        journal.clear();
        Recorder* r = c.make();
        ASSERT_NE(r, nullptr);
        if (c.turnOff) {
            c.turnOff(*r);
        }
        // Each of these frames is long enough for two physics steps, so a component that wrongly
        // ran while off would have plenty of chances to show it.
        run(10, 0.04);
        EXPECT_EQ(journal.of("r"), c.madeAs);

        journal.clear();
        c.turnOn(*r);
        engine.frame(0.04); // two physics steps
        // awake is missing on purpose: it ran when the component was made, even for the one made
        // disabled. Only start was held back, and it comes after onEnable and before the first
        // step.
        EXPECT_EQ(journal.of("r"),
                  (Events{"onEnable", "start", "fixedUpdate", "fixedUpdate", "update", "lateUpdate"}));
        // The next case uses the same label, so this recorder has to be gone before then. Its own
        // onDisable and onDestroy are wiped by the clear at the top of the loop.
        engine.destroy(&r->gameObject());
        engine.frame(FRAME);
    }
}

TEST_F(EngineTest, ComponentOfAnObjectMadeHiddenWakesWhenFirstShown)
{
    // Gives root and child opposite flags, so exactly one of them is hidden. Either way the child
    // cannot be seen: by its own flag, or because its root is hidden.
    const auto tree = [](bool rootHidden) {
        const auto recorder = [](const char* label) {
            return Json::array({{{"type", "Recorder"}, {"label", label}}});
        };
        Json child = {{"name", "child"}, {"active", rootHidden}, {"components", recorder("child")}};
        return Json{{"name", "root"},
                    {"active", !rootHidden},
                    {"components", recorder("root")},
                    {"children", Json::array({child})}};
    };
    for (const bool rootHidden : {true, false}) {
        SCOPED_TRACE(rootHidden ? "hidden root" : "hidden child");
        journal.clear();
        GameObject* root = engine.instantiate(*parse(tree(rootHidden)));
        // The object whose own flag is off is the one to show; switching on the other would change
        // nothing, as it is on already.
        GameObject* shown = rootHidden ? root : root->find("child");
        ASSERT_NE(shown, nullptr);
        run(5, 0.05);
        // Not even awake has run. This differs from a disabled component on a visible object,
        // which wakes as soon as it is made.
        EXPECT_EQ(journal.of("child"), Events{});

        journal.clear();
        shown->setActive(true);
        EXPECT_EQ(journal.of("child"), (Events{"awake", "onEnable"}));
        engine.frame(0.02);
        EXPECT_EQ(journal.of("child"),
                  (Events{"awake", "onEnable", "start", "fixedUpdate", "update", "lateUpdate"}));
        engine.destroy(root);
        engine.frame(FRAME);
    }
}

TEST_F(EngineTest, HidingRunsOnDisableAndStopsRoutinesShowingRunsOnEnableAgain)
{
    GameObject* parent = engine.createObject("fighter");
    GameObject* child = engine.createObject("arm", parent);
    Recorder* p = record(parent, "parent");
    Recorder* c = record(child, "child");
    // Hiding the parent must stop routines on both levels, so each object gets one of its own.
    p->startRoutine("blink", tickEveryFrame(&journal, "parentRoutine"));
    c->startRoutine("swing", tickEveryFrame(&journal, "childRoutine"));
    run(2);
    // Two frames give two ticks, as the start itself ran only up to the first wait.
    EXPECT_EQ(journal.count("parentRoutine.tick"), 2);
    EXPECT_EQ(journal.count("childRoutine.tick"), 2);

    journal.clear();
    parent->setActive(false);
    // One call hides the whole tree, and the parent hears of it before its child.
    EXPECT_EQ(journal.events, (Events{"parent.onDisable", "child.onDisable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_FALSE(c->isActiveAndEnabled());
    // A quarter of a second, room for more than ten physics steps, so silence here covers
    // fixedUpdate as well as the frame hooks.
    run(5, 0.05);
    EXPECT_EQ(journal.events, (Events{"parent.onDisable", "child.onDisable"}))
        << "hidden: no steps, frames or routines";

    journal.clear();
    parent->setActive(true);
    EXPECT_EQ(journal.events, (Events{"parent.onEnable", "child.onEnable"}));
    run(3);
    EXPECT_EQ(journal.count("parent.update"), 3);
    EXPECT_EQ(journal.count("child.update"), 3);
    EXPECT_EQ(journal.count("parent.start") + journal.count("parent.awake"), 0)
        << "woken and started once only";
    EXPECT_EQ(journal.count("parentRoutine.tick") + journal.count("childRoutine.tick"), 0)
        << "routines stopped by hiding stay stopped";

    // Hiding an object whose parent is already hidden changes nothing it can see.
    parent->setActive(false);
    // Clears away the onDisable notes of the hiding just above. What follows changes the child's
    // own flag only; it stays inactive in the hierarchy throughout, so neither hook may run.
    journal.clear();
    child->setActive(false);
    child->setActive(true);
    EXPECT_EQ(journal.events, Events{});
}

TEST_F(EngineTest, StartingARoutineOnAHiddenObjectIsRefused)
{
    GameObject* o = engine.createObject("ghost");
    Recorder* r = record(o, "r");
    o->setActive(false);
    // The refusal is final: the routine is not kept for later, which is why showing the object
    // below brings no ticks.
    r->startRoutine("haunt", tickEveryFrame(&journal, "haunt"));
    EXPECT_EQ(logged(Log::Level::Warning).size(), 1u);
    o->setActive(true);
    run(3);
    EXPECT_EQ(journal.count("haunt.tick"), 0);
}

// Two frames give three errors: the failing update of the first frame, the delayed call due in
// that same frame, and the failing update of the second. That order also shows that delayed calls
// run after the update phase.
TEST_F(EngineTest, HookThatThrowsIsLoggedAndTheOthersStillRun)
{
    Recorder* faulty = record(engine.createObject("faulty"), "faulty");
    record(engine.createObject("sound"), "sound");
    faulty->duringUpdate = [] { throw std::runtime_error("no clip"); };
    // Has no delay, so it is due in the first frame, and it runs once while the update hook fails
    // in each frame.
    faulty->invoke("later", 0, [] { throw std::out_of_range("no level 99"); });
    run(2);
    EXPECT_EQ(journal.count("faulty.lateUpdate"), 2) << "an error ends that hook only";
    EXPECT_EQ(journal.count("sound.update"), 2);
    ASSERT_EQ(errors().size(), 3u);
    // The message must name whose hook failed, which hook it was and what the exception said.
    EXPECT_NE(errors()[0].find("faulty"), std::string::npos) << errors()[0];
    EXPECT_NE(errors()[0].find("update"), std::string::npos) << errors()[0];
    EXPECT_NE(errors()[0].find("no clip"), std::string::npos) << errors()[0];
    EXPECT_NE(errors()[1].find("no level 99"), std::string::npos) << errors()[1];
}

/// Overrides update only, and notes it; the other step and frame hooks are the empty ones.
class UpdateOnly final : public Component {
public:
    // Keeps a reference to the journal, which therefore has to outlive the component.
    UpdateOnly(Journal& journal, std::string label) : journal_(journal), label_(std::move(label)) {}

protected:
    void update() override { journal_.add(label_, "update"); }

private:
    Journal& journal_;
    std::string label_;
};

/// Overrides no step, frame or contact hook.
class Quiet final : public Component {};

TEST_F(EngineTest, ComponentsThatLeaveHooksOutKeepTheOthersInCreationOrder)
{
    GameObject* first = engine.createObject("first");
    Recorder* a = record(first, "a");
    // Sits between recorders in creation order, so that leaving it out of the phases could upset
    // the order of the others if it were done wrongly.
    Component* quiet = first->addComponent<Quiet>();
    engine.createObject("second")->addComponent<UpdateOnly>(journal, "u");
    record(engine.createObject("third"), "b");
    // Made during the first update phase, next to more components without hooks: they join the
    // lists for the next phase, also after the ones without hooks leave them.
    a->duringUpdate = [&] {
        // Only in the first frame; otherwise each later update would make another object and the
        // expected list would grow.
        if (engine.frameCount() == 1) {
            GameObject* late = engine.createObject("late");
            late->addComponent<Quiet>();
            record(late, "c");
        }
    };
    engine.frame(FRAME);
    // Asked for between frames, so the component without hooks leaves while the following frames
    // are running their phases.
    engine.destroy(quiet);
    journal.clear();
    // Frames of no length add nothing to the time for physics, so fixedUpdate cannot mix into the
    // list.
    run(2, 0); // frames without physics steps
    // The component that overrides update alone is missing from the second row. With the single
    // start of the late one, two such frames of seven events make fifteen.
    const Events frame = {"a.update",     "u.update",     "b.update",    "c.update",
                          "a.lateUpdate", "b.lateUpdate", "c.lateUpdate"};
    Events twice = {"c.start"};
    twice.insert(twice.end(), frame.begin(), frame.end());
    twice.insert(twice.end(), frame.begin(), frame.end());
    EXPECT_EQ(journal.events, twice);
}

TEST_F(EngineTest, AComponentThatCouldNotRunGetsItsHooksBackInCreationOrder)
{
    struct Case {
        const char* what;
        // The second argument is an object that is hidden already; moving the component's object
        // under it hides the component without touching any flag of its own.
        std::function<void(Recorder&, GameObject& hidden)> stop;
        std::function<void(Recorder&, GameObject& hidden)> resume;
    };
    const std::vector<Case> cases = {
        {"disabled", [](Recorder& r, GameObject&) { r.setEnabled(false); },
         [](Recorder& r, GameObject&) { r.setEnabled(true); }},
        {"hidden", [](Recorder& r, GameObject&) { r.gameObject().setActive(false); },
         [](Recorder& r, GameObject&) { r.gameObject().setActive(true); }},
        {"parent hidden", [](Recorder& r, GameObject&) { r.gameObject().parent()->setActive(false); },
         [](Recorder& r, GameObject&) { r.gameObject().parent()->setActive(true); }},
        {"moved under a hidden object and back",
         [](Recorder& r, GameObject& hidden) { r.gameObject().setParent(&hidden); },
         [](Recorder& r, GameObject&) { r.gameObject().setParent(nullptr); }},
        {"moved under a hidden object that is then shown",
         [](Recorder& r, GameObject& hidden) { r.gameObject().setParent(&hidden); },
         [](Recorder&, GameObject& hidden) { hidden.setActive(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* hidden = engine.createObject("hidden");
        hidden->setActive(false);
        record(engine.createObject("first"), "a");
        // Made between the first and the last, so its place in the order is the middle one. Its
        // parent exists only so that one case can hide it from above.
        Recorder* r = record(engine.createObject("middle", engine.createObject("parent")), "r");
        record(engine.createObject("last"), "z");
        run(3);
        c.stop(*r, *hidden);
        // Frames pass while it cannot run, so that its return is a real return to the phases and
        // not a change undone before anything ran.
        run(3);
        journal.clear();
        c.resume(*r, *hidden);
        // The six frames before this one add up to 0.1 s, which is five whole steps, so 0.02 s
        // more gives exactly one.
        engine.frame(0.02);
        const Events hooks = [&] {
            Events out;
            for (const std::string& e : journal.events) {
                // Matches both spellings, Update and update, and drops the rest: onEnable is noted
                // on the way back as well, but this test is about the order of the phases.
                if (e.ends_with("pdate")) { // fixedUpdate, update, lateUpdate
                    out.push_back(e);
                }
            }
            return out;
        }();
        EXPECT_EQ(hooks, (Events{"a.fixedUpdate", "r.fixedUpdate", "z.fixedUpdate", "a.update", "r.update",
                                 "z.update", "a.lateUpdate", "r.lateUpdate", "z.lateUpdate"}));
        // Clears the shared engine for the next case, including the objects without a recorder;
        // the frame after it lets the destruction take effect.
        for (GameObject* o : engine.objects()) {
            engine.destroy(o);
        }
        engine.frame(FRAME);
        journal.clear();
    }
}

TEST_F(EngineTest, AComponentShownDuringAPhaseRunsInItOnlyIfItsTurnIsStillToCome)
{
    // "early" is made before the one that shows it, "late" after; both ran before and were hidden.
    Recorder* early = record(engine.createObject("early"), "early");
    Recorder* shower = record(engine.createObject("shower"), "shower");
    Recorder* late = record(engine.createObject("late"), "late");
    // Lets all three start first, so what follows is a return to the phases and not a first start.
    run(2);
    early->gameObject().setActive(false);
    late->gameObject().setActive(false);
    run(2);
    shower->duringUpdate = [&] {
        early->gameObject().setActive(true);
        late->gameObject().setActive(true);
        shower->duringUpdate = nullptr;
    };
    journal.clear();
    engine.frame(FRAME);
    // The phase had already passed its place in creation order when it was shown, so it waits for
    // the next phase, lateUpdate of the same frame, and not for the next frame.
    EXPECT_EQ(journal.count("early.update"), 0);
    EXPECT_EQ(journal.count("late.update"), 1);
    EXPECT_EQ(journal.count("early.lateUpdate"), 1);
    journal.clear();
    engine.frame(FRAME);
    EXPECT_EQ(journal.count("early.update"), 1);
    EXPECT_EQ(journal.count("late.update"), 1);
}

TEST_F(EngineTest, ActiveInHierarchyFollowsActivationAndParents)
{
    GameObject* root = engine.createObject("root");
    GameObject* child = engine.createObject("child", root);
    GameObject* grandchild = engine.createObject("grandchild", child);
    GameObject* hidden = engine.createObject("hidden");
    hidden->setActive(false);
    // Reads the four in a fixed order: root, child, grandchild, hidden. The lists below follow it.
    const auto shown = [&] {
        return std::vector<bool>{root->activeInHierarchy(), child->activeInHierarchy(),
                                 grandchild->activeInHierarchy(), hidden->activeInHierarchy()};
    };
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true, false}));

    child->setActive(false);
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false, false})) << "a hidden parent hides its tree";
    EXPECT_FALSE(engine.createObject("born hidden", grandchild)->activeInHierarchy());
    child->setActive(true);
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true, false}));

    // From here on the grandchild follows its new parent and no longer depends on child or root.
    grandchild->setParent(hidden);
    EXPECT_FALSE(grandchild->activeInHierarchy()) << "moved under a hidden object";
    hidden->setActive(true);
    EXPECT_TRUE(grandchild->activeInHierarchy());
    hidden->setActive(false);
    grandchild->setParent(nullptr);
    EXPECT_TRUE(grandchild->activeInHierarchy()) << "moved to the top";
    root->setParent(hidden);
    // Root now sits under the hidden object and takes child with it. The grandchild was moved to
    // the top before, so it alone is still active.
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true, false}));
}

TEST_F(EngineTest, ComponentsOfTypeAreTheLiveOnesInCreationOrder)
{
    const auto labels = [this] {
        std::vector<std::string> found;
        for (Recorder* r : engine.componentsOfType<Recorder>()) {
            found.push_back(r->label());
        }
        return found;
    };
    Recorder* a = record(engine.createObject("a"), "a");
    GameObject* hidden = engine.createObject("hidden");
    // Hidden before the recorder is added, and the recorder is then disabled too: neither may keep
    // it out of the search.
    hidden->setActive(false);
    record(hidden, "hidden")->setEnabled(false);
    // Has a component of another type, which the search for recorders must pass over.
    engine.createObject("other")->addComponent<UpdateOnly>(journal, "u");
    EXPECT_EQ(labels(), (std::vector<std::string>{"a", "hidden"})) << "disabled and hidden ones too";

    GameObject* later = engine.createObject("later");
    record(later, "later");
    EXPECT_EQ(labels(), (std::vector<std::string>{"a", "hidden", "later"}));

    // One is asked for as a component and the other through its object; both must drop out of the
    // search before any frame has run.
    engine.destroy(a);
    engine.destroy(later);
    EXPECT_EQ(labels(), (std::vector<std::string>{"hidden"})) << "gone as soon as destruction is asked for";
    engine.frame(FRAME);
    record(engine.createObject("last"), "last");
    EXPECT_EQ(labels(), (std::vector<std::string>{"hidden", "last"}));
    const auto all = engine.componentsOfType<Component>();
    // Asking for the base type matches every component: the hidden recorder, the one that
    // overrides update only, and the last recorder.
    EXPECT_EQ(std::distance(all.begin(), all.end()), 3);
}

// --- what an engine keeps --------------------------------------------------------------------------

TEST_F(EngineTest, CamerasCanvasesAndEventSystemsAreKeptByTheirOwnEngine)
{
    const auto populate = [](Engine& e) {
        GameObject* o = e.createObject("stage");
        o->addComponent<Camera>();
        o->addComponent<SpriteRenderer>();
        o->addComponent<EventSystem>();
        e.createObject("ui")->addComponent<Canvas>();
    };
    populate(engine);
    Camera* camera = Camera::main(engine);
    ASSERT_NE(camera, nullptr);
    {
        // Making it changes which engine the calls without an argument read, so they find nothing,
        // while those given the first engine still find its components.
        Engine other; // now the current one
        EXPECT_EQ(Camera::main(), nullptr);
        EXPECT_EQ(EventSystem::current(), nullptr);
        EXPECT_TRUE(Canvas::all().empty());
        EXPECT_EQ(Camera::main(engine), camera);
        EXPECT_EQ(Canvas::all(engine).size(), 1u);

        populate(other);
        EXPECT_NE(Camera::main(), camera);
        EXPECT_EQ(&EventSystem::current()->engine(), &other);
        // One and not two: the sprite renderer of the first engine is listed in that engine only.
        EXPECT_EQ(other.registries().spriteRenderers.size(), 1u);
    }
    // The other engine's components went with it; this one's stay.
    EXPECT_EQ(Camera::main(), camera);
    EXPECT_EQ(&EventSystem::current()->engine(), &engine);
    EXPECT_EQ(Canvas::all().size(), 1u);
    EXPECT_EQ(engine.registries().overlays.size(), 1u) << "the canvas";

    // The lists must also empty when objects are destroyed in a running engine, not just when an
    // engine goes as a whole.
    for (GameObject* o : engine.objects()) {
        engine.destroy(o);
    }
    engine.frame(FRAME);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_TRUE(engine.registries().spriteRenderers.empty());
    EXPECT_TRUE(engine.registries().canvases.empty());
    EXPECT_TRUE(engine.registries().eventSystems.empty());
    EXPECT_TRUE(engine.registries().overlays.empty());
}

// --- destruction -------------------------------------------------------------------------------

TEST_F(EngineTest, DestructionTakesEffectAfterThePhaseItWasAskedIn)
{
    enum class Phase { FixedUpdate, ContactHook, Update, LateUpdate, DelayedCall };
    struct Case {
        const char* what;
        Phase phase;
        Events victim; ///< what the victim saw, made just before the frame of its destruction
    };
    // Destruction asked for in update still lets the victim have its lateUpdate. So there are two
    // points at which it takes effect here: after the physics step, and after the frame's late
    // updates.
    const Events wholeFrame = {"awake",  "onEnable",   "start",     "fixedUpdate",
                               "update", "lateUpdate", "onDisable", "onDestroy"};
    const std::vector<Case> cases = {
        {"in fixedUpdate",
         Phase::FixedUpdate,
         {"awake", "onEnable", "start", "fixedUpdate", "onDisable", "onDestroy"}},
        {"in a contact hook",
         Phase::ContactHook,
         {"awake", "onEnable", "start", "fixedUpdate", "onDisable", "onDestroy"}},
        {"in update", Phase::Update, wholeFrame},
        {"in lateUpdate", Phase::LateUpdate, wholeFrame},
        {"in a delayed call", Phase::DelayedCall, wholeFrame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        journal.clear();
        // Made before the victim, so in each phase the killer acts first and the victim's own hook
        // in that phase comes after the request.
        GameObject* killerObject = engine.createObject("killer");
        GameObject* victim = engine.createObject("victim");
        GameObject* victimArm = engine.createObject("arm", victim);
        Recorder* killer = record(killerObject, "killer");
        record(victim, "victim");
        record(victimArm, "arm");
        Recorder* witness = record(engine.createObject("witness"), "witness");

        // A Ref turns false once its object is gone, so it can still be asked after the frame,
        // when the plain pointer may no longer be used.
        const Ref<GameObject> victimRef = victim;
        const Ref<GameObject> armRef = victimArm;
        std::vector<bool> seenDuringStep;
        // The witness is made last, so its step comes after the killer's. When the kill happens in
        // fixedUpdate, this catches the victim between the request and its end.
        witness->duringFixedUpdate = [&] { seenDuringStep.push_back(static_cast<bool>(victimRef)); };
        const auto kill = [&, victim] { engine.destroy(victim); };
        // Stays null except in the contact case, so the destroy at the end of the loop is usually
        // given null.
        GameObject* post = nullptr;
        switch (c.phase) {
        case Phase::FixedUpdate:
            killer->duringFixedUpdate = kill;
            break;
        case Phase::ContactHook:
            // The killer overlaps a post, so the first step reports a touch.
            killerObject->addComponent<Rigidbody>();
            killerObject->addComponent<CircleCollider>();
            post = engine.createObject("post");
            post->addComponent<Rigidbody>();
            post->addComponent<CircleCollider>();
            killer->duringCollision = kill;
            break;
        case Phase::Update:
            killer->duringUpdate = kill;
            break;
        case Phase::LateUpdate:
            killer->duringLateUpdate = kill;
            break;
        case Phase::DelayedCall:
            // No delay: due in the same frame, after the updates.
            killer->invoke("kill", 0, kill);
            break;
        }

        engine.frame(0.02); // exactly one physics step
        EXPECT_EQ(journal.of("victim"), c.victim);
        EXPECT_EQ(journal.of("arm"), c.victim) << "the object's descendants go with it";
        EXPECT_EQ(seenDuringStep, std::vector<bool>{true}) << "still there for the rest of the step";
        EXPECT_FALSE(victimRef);
        EXPECT_FALSE(armRef);
        EXPECT_EQ(engine.find("victim"), nullptr);

        // The victim and its arm are gone by now; the remaining objects go here so that the last
        // check finds the engine empty and the next case starts clean.
        engine.destroy(killerObject);
        engine.destroy(&witness->gameObject());
        engine.destroy(post);
        engine.frame(FRAME);
        EXPECT_TRUE(engine.objects().empty());
    }
}

TEST_F(EngineTest, DestroyedObjectIsMarkedAtOnceAndGoneAfterThePhase)
{
    GameObject* o = engine.createObject("crate");
    record(o, "crate");
    const Ref<GameObject> ref = o;
    engine.destroy(o);
    engine.destroy(o); // twice is harmless
    // Between the request and its effect the two views differ: searches by name and the object
    // list leave it out, while the object itself still exists and its Ref holds.
    EXPECT_TRUE(o->isDestroyed());
    EXPECT_TRUE(ref) << "destruction has not taken effect yet";
    EXPECT_EQ(engine.find("crate"), nullptr);
    EXPECT_TRUE(engine.objects().empty());

    engine.frame(FRAME);
    EXPECT_FALSE(ref);
    EXPECT_EQ(journal.count("crate.onDestroy"), 1);
    EXPECT_EQ(journal.count("crate.update"), 1) << "it was still there for the frame's updates";
}

TEST_F(EngineTest, DestroyingAComponentLeavesItsObject)
{
    GameObject* o = engine.createObject("fighter");
    Recorder* keep = record(o, "keep");
    Recorder* drop = record(o, "drop");
    const Ref<Component> dropRef = drop;
    engine.destroy(drop);
    EXPECT_EQ(o->getComponent<Recorder>(), keep);
    engine.frame(FRAME);
    // No start and no update, although a frame has run. A destroyed object still has its update in
    // the next frame, but a component destroyed on its own before its first frame never starts.
    EXPECT_EQ(journal.of("drop"), (Events{"awake", "onEnable", "onDisable", "onDestroy"}));
    EXPECT_FALSE(dropRef);
    EXPECT_EQ(o->getComponents<Recorder>(), std::vector<Recorder*>{keep});
    EXPECT_EQ(engine.find("fighter"), o);
    EXPECT_EQ(journal.count("keep.update"), 1);
}

/// Looks for a component of its object as it is freed, as a collider letting go of its body does.
class LooksOnItsWayOut final : public Component {
public:
    explicit LooksOnItsWayOut(Component** seen) : seen_(seen) {}
    // Runs after the hooks, while the components are being freed, so the object must still answer
    // a search at that point. The result goes out through a pointer, as the component cannot be
    // asked afterwards.
    ~LooksOnItsWayOut() override { *seen_ = gameObject().getComponent<Camera>(); }

private:
    Component** seen_;
};

TEST_F(EngineTest, AComponentFoundOnceIsFoundAgainUntilComponentsComeOrGo)
{
    GameObject* o = engine.createObject("fighter");
    // Asked before there is one, so that an answer of none is given first and must not be kept
    // once a recorder is added.
    EXPECT_EQ(o->getComponent<Recorder>(), nullptr);
    Recorder* first = record(o, "first");
    EXPECT_EQ(o->getComponent<Recorder>(), first) << "a component that came";
    EXPECT_EQ(o->getComponent<Camera>(), nullptr) << "each type on its own";
    engine.destroy(first);
    EXPECT_EQ(o->getComponent<Recorder>(), nullptr) << "asked to go: no longer found, before it goes";
    engine.frame(FRAME);
    Recorder* second = record(o, "second");
    EXPECT_EQ(o->getComponent<Recorder>(), second);
    second->setEnabled(false);
    EXPECT_EQ(o->getComponent<Recorder>(), second) << "a disabled one is still there";

    // A component freed with its object finds none of those freed before it.
    Component* seen = second; // anything but null
    GameObject* other = engine.createObject("other");
    other->addComponent<LooksOnItsWayOut>(&seen);
    other->addComponent<Camera>();
    // Finding the camera beforehand matters: a remembered answer would now point at it, and the
    // search made during freeing must not return that pointer.
    ASSERT_NE(other->getComponent<Camera>(), nullptr);
    engine.destroy(other);
    engine.frame(FRAME);
    EXPECT_EQ(seen, nullptr) << "the camera, made later, was freed first";
}

TEST_F(EngineTest, DelayedDestructionWaitsInGameTime)
{
    struct Case {
        float timeScale;
        float delay;
        int framesAlive; ///< frames of 1/60 s after which it is still there; -1: it never goes
    };
    // 0.5 s at full speed is 30 frames, so it is there after 29 and gone in the next. At scale
    // 0.4, 0.2 s of game time takes 0.5 s of real time, again 30 frames. At scale 0 game time
    // stands still.
    const std::vector<Case> cases = {{1, 0.5f, 29}, {0.4f, 0.2f, 29}, {0, 0.1f, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "time scale " << c.timeScale);
        engine.setTimeScale(c.timeScale);
        GameObject* o = engine.createObject("corpse");
        const Ref<GameObject> ref = o;
        engine.destroy(o, c.delay);
        if (c.framesAlive < 0) {
            // Ten seconds of real time, a hundred times the delay, and no game time at all.
            run(600);
            EXPECT_TRUE(ref);
            // The delayed request can never come due at this scale, so one without delay removes
            // the object.
            engine.destroy(o);
        } else {
            run(c.framesAlive);
            EXPECT_TRUE(ref);
            run(1);
            EXPECT_FALSE(ref);
        }
        engine.frame(FRAME);
    }
}

TEST_F(EngineTest, ShuttingDownDestroysEveryObjectWithItsHooks)
{
    // Declared outside the block because the engine's destructor still runs hooks that write to
    // it.
    Journal shutdown;
    {
        Engine local;
        GameObject* fighter = local.createObject("fighter");
        Recorder* r = fighter->addComponent<Recorder>(shutdown, "fighter");
        fighter->addComponent<Rigidbody>();
        fighter->addComponent<CircleCollider>();
        r->startRoutine("blink", tickEveryFrame(&shutdown, "blink"));
        // Left pending on purpose, like the routine above: the engine has to let go of both while
        // it shuts down.
        r->invoke("flash", 5, [] {});
        // Debris made while going: it has a body, a routine and hooks of its own.
        r->duringDestroy = [&local, &shutdown] {
            GameObject* debris = local.createObject("debris");
            debris->addComponent<Rigidbody>();
            debris->addComponent<CircleCollider>();
            Recorder* d = debris->addComponent<Recorder>(shutdown, "debris");
            d->startRoutine("fade", tickEveryFrame(&shutdown, "fade"));
        };
        local.frame(FRAME);
    }
    // No fixedUpdate, since one frame of 1/60 s is shorter than a step.
    EXPECT_EQ(shutdown.of("fighter"),
              (Events{"awake", "onEnable", "start", "update", "lateUpdate", "onDisable", "onDestroy"}));
    // It was made after the last frame, so it woke but never started; even so it gets both closing
    // hooks.
    EXPECT_EQ(shutdown.of("debris"), (Events{"awake", "onEnable", "onDisable", "onDestroy"}));
}

/// Makes another of itself, with a jointed child, each time it is destroyed.
class EndlessDebris final : public Component {
protected:
    void onDestroy() override
    {
        // Each destruction leaves a new object that will do the same, so destroying until nothing
        // is left would never finish.
        GameObject* next = engine().createObject("debris");
        next->addComponent<Rigidbody>();
        next->addComponent<CircleCollider>();
        GameObject* bit = engine().createObject("bit", next);
        bit->addComponent<Rigidbody>();
        bit->addComponent<CircleCollider>();
        next->addComponent<EndlessDebris>();
    }
};

TEST_F(EngineTest, ShuttingDownEndsEvenWhenDestructionKeepsMakingObjects)
{
    {
        Engine local;
        local.createObject("debris")->addComponent<EndlessDebris>();
        local.frame(FRAME);
    }
    // Getting here at all is half of the test, since the block ends only when the engine's
    // destructor returns. The other half is that giving up is reported, and reported once.
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("shuts down"), std::string::npos) << errors()[0];
}

// --- delayed calls and routines on the two clocks ----------------------------------------------

TEST_F(EngineTest, WaitsFollowTheirClockUnderTheTimeScale)
{
    enum class Kind { Invoke, Routine };
    struct Case {
        Kind kind;
        TimeBase base;
        float timeScale;
        std::optional<long> frame; ///< frame (of 1/60 s) in which a 0.2 s wait ends; none: never
    };
    // Game time: 0.2 s at scale 0.4 takes 0.5 s of real time, and never ends at scale 0.
    const std::vector<Case> cases = {
        {Kind::Invoke, TimeBase::Game, 1, 12},     {Kind::Invoke, TimeBase::Game, 0.4f, 30},
        {Kind::Invoke, TimeBase::Game, 0, {}},     {Kind::Invoke, TimeBase::Real, 1, 12},
        {Kind::Invoke, TimeBase::Real, 0.4f, 12},  {Kind::Invoke, TimeBase::Real, 0, 12},
        {Kind::Routine, TimeBase::Game, 1, 12},    {Kind::Routine, TimeBase::Game, 0.4f, 30},
        {Kind::Routine, TimeBase::Game, 0, {}},    {Kind::Routine, TimeBase::Real, 1, 12},
        {Kind::Routine, TimeBase::Real, 0.4f, 12}, {Kind::Routine, TimeBase::Real, 0, 12},
    };
    // The expected frames follow from 0.2 s x 60 = 12, and from 0.2 / 0.4 = 0.5 s, which is 30
    // frames. Real time ignores the scale, so its cases give 12 throughout.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.kind == Kind::Invoke ? "invoke" : "routine") << ", "
                     << (c.base == TimeBase::Game ? "game" : "real") << " time, scale " << c.timeScale);
        // A new engine per case starts its frame count at zero and, being the newest, is the one
        // that Time::frameCount reads.
        Engine local;
        local.setTimeScale(c.timeScale);
        Recorder* r = local.createObject("timer")->addComponent<Recorder>(journal, "timer");
        std::optional<long> endedAt;
        if (c.kind == Kind::Invoke) {
            const auto ring = [&] { endedAt = Time::frameCount(); };
            r->invoke("ring", 0.2f, ring, c.base);
        } else {
            r->startRoutine("ring", resumeAfter(c.base, 0.2f, &endedAt));
        }
        // Stops as soon as the wait ends; 600 frames, ten seconds, stand for never.
        for (int i = 0; i < 600 && !endedAt; ++i) {
            local.frame(FRAME);
        }
        // Compares two optionals, so a wait that never ended matches only a case without a frame.
        EXPECT_EQ(endedAt, c.frame);
    }
}

TEST_F(EngineTest, InvokeReplacesTheSamePurposeAndInvokeAnotherAdds)
{
    Recorder* r = record(engine.createObject("fighter"), "r");
    std::vector<std::string> ran;
    r->invoke("flash", 0.5f, [&] { ran.push_back("flash 0.5"); });
    // Takes the place of the call above under the same name, so "flash 0.5" never runs. The two
    // "spawn" calls below are added side by side, and both do.
    r->invoke("flash", 0.3f, [&] { ran.push_back("flash 0.3"); });
    r->invokeAnother("spawn", 0.2f, [&] { ran.push_back("spawn 0.2"); });
    r->invokeAnother("spawn", 0.1f, [&] { ran.push_back("spawn 0.1"); });
    EXPECT_TRUE(r->isInvoking("flash"));
    EXPECT_TRUE(r->isInvoking("spawn"));
    EXPECT_FALSE(r->isInvoking("win"));

    run(60);
    EXPECT_EQ(ran, (std::vector<std::string>{"spawn 0.1", "spawn 0.2", "flash 0.3"}));
    EXPECT_FALSE(r->isInvoking("flash"));
    EXPECT_FALSE(r->isInvoking("spawn"));
}

TEST_F(EngineTest, DueCallsRunEarliestFirstThenInTheOrderMadeAndNewOnesWait)
{
    Recorder* r = record(engine.createObject("manager"), "r");
    std::vector<std::string> ran;
    // Copies the text into the returned function, because the parameter is gone by the time the
    // call runs; the list is shared by reference.
    const auto note = [&](std::string what) { return [&ran, what] { ran.push_back(what); }; };
    r->invokeAnother("a", 0.1f, note("game 0.1 first"));
    r->invokeAnother("b", 0.05f, note("real 0.05"), TimeBase::Real);
    r->invokeAnother("c", 0.1f, note("game 0.1 second"));
    r->invokeAnother("d", 0.05f, note("game 0.05"));
    r->invokeAnother("e", 0.1f, note("real 0.1"), TimeBase::Real);
    r->invokeAnother("f", 0.3f, note("game 0.3"));
    r->invokeAnother("g", 0.1f, [&] {
        ran.push_back("game 0.1 third");
        // Has no delay, so it is due at once, yet it must not join the round of calls that is
        // running now.
        r->invokeAnother("h", 0, note("made while running"));
    });

    engine.frame(0.2); // everything but the 0.3 s call is due
    // Sorted by due time across both clocks: the two at 0.05 s come first, then the four at 0.1 s.
    // Equal times keep the order in which the calls were made, whichever clock they use.
    EXPECT_EQ(ran, (std::vector<std::string>{"real 0.05", "game 0.05", "game 0.1 first", "game 0.1 second",
                                             "real 0.1", "game 0.1 third"}));
    ran.clear();
    engine.frame(FRAME);
    EXPECT_EQ(ran, std::vector<std::string>{"made while running"}) << "a call made meanwhile waits a frame";
    // Brings the total to 0.2 + 1/60 + 0.1, about 0.317 s, which passes the 0.3 s of the last
    // call.
    engine.frame(0.1);
    EXPECT_EQ(ran, (std::vector<std::string>{"made while running", "game 0.3"}));
}

TEST_F(EngineTest, CancelInvokeByPurposeOrAll)
{
    struct Case {
        const char* what;
        std::function<void(Component&)> cancel;
        std::vector<std::string> ran;
    };
    const std::vector<Case> cases = {
        {"nothing", [](Component&) {}, {"win", "spawn", "spawn"}},
        {"one purpose", [](Component& c) { c.cancelInvoke("spawn"); }, {"win"}},
        {"all", [](Component& c) { c.cancelInvoke(); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Recorder* r = record(engine.createObject("manager"), "r");
        std::vector<std::string> ran;
        r->invoke("win", 0.1f, [&] { ran.push_back("win"); });
        r->invokeAnother("spawn", 0.2f, [&] { ran.push_back("spawn"); });
        r->invokeAnother("spawn", 0.3f, [&] { ran.push_back("spawn"); });
        c.cancel(*r);
        // Half a second, longer than the longest delay of 0.3 s, so a call missing from the list
        // was cancelled and is not just late.
        run(30);
        EXPECT_EQ(ran, c.ran);
        engine.destroy(&r->gameObject());
        engine.frame(FRAME);
    }
}

TEST_F(EngineTest, CancelInvokeTouchesOnlyItsOwnComponentsCalls)
{
    // Two fighters each queue a circling call every step; the first of a fighter's calls to run
    // cancels the rest of its own, and leaves the other fighter's alone.
    Recorder* a = record(engine.createObject("a"), "a");
    Recorder* b = record(engine.createObject("b"), "b");
    std::vector<std::string> ran;
    for (int i = 0; i < 5; ++i) {
        // Gives a's calls at 0.10, 0.12, 0.14, 0.16 and 0.18 s, and b's 0.05 s after each of them,
        // from 0.15 to 0.23 s.
        const float delay = 0.1f + 0.02f * static_cast<float>(i);
        a->invokeAnother("circle", delay, [&, a] {
            ran.push_back("a circles");
            // Cancels the other four from inside the first, while the engine is running due calls.
            a->cancelInvoke("circle");
        });
        b->invokeAnother("circle", delay + 0.05f, [&] { ran.push_back("b circles"); });
    }
    a->invoke("follow", 0.3f, [&] { ran.push_back("a follows"); });
    EXPECT_TRUE(b->isInvoking("circle"));
    b->cancelInvoke("follow"); // b has none: a's stays
    // Ten frames are about 0.167 s: enough for a's first call at 0.10 s and b's first at 0.15 s,
    // but not for b's second at 0.17 s.
    run(10);
    EXPECT_EQ(ran, (std::vector<std::string>{"a circles", "b circles"}));
    EXPECT_FALSE(a->isInvoking("circle"));
    EXPECT_TRUE(a->isInvoking("follow"));
    EXPECT_TRUE(b->isInvoking("circle"));
    // Now past a second in all, so b's remaining four calls and then a's "follow" at 0.3 s have
    // had their time.
    run(60);
    EXPECT_EQ(ran, (std::vector<std::string>{"a circles", "b circles", "b circles", "b circles", "b circles",
                                             "b circles", "a follows"}));
    EXPECT_FALSE(b->isInvoking("circle"));
}

// Delayed calls differ from routines here: hiding the object ends a routine, but a delayed call
// goes on. Only destruction ends both.
TEST_F(EngineTest, DelayedCallsRunWhileDisabledAndDieWithTheirComponent)
{
    struct Case {
        const char* what;
        std::function<void(Engine&, Recorder&)> before; ///< done at 0.1 s, before the call is due
        bool runs;
    };
    const std::vector<Case> cases = {
        {"component disabled", [](Engine&, Recorder& r) { r.setEnabled(false); }, true},
        {"object hidden", [](Engine&, Recorder& r) { r.gameObject().setActive(false); }, true},
        {"component destroyed", [](Engine& e, Recorder& r) { e.destroy(&r); }, false},
        {"object destroyed", [](Engine& e, Recorder& r) { e.destroy(&r.gameObject()); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Recorder* r = record(engine.createObject("flasher"), "r");
        int runs = 0;
        r->invoke("flash", 0.3f, [&] { ++runs; });
        r->invokeAnother(
            "flash", 0.4f, [&] { ++runs; }, TimeBase::Real);
        // Six frames are 0.1 s, before either call is due at 0.3 and 0.4 s. The 60 frames
        // afterwards go well beyond both.
        run(6);
        c.before(engine, *r);
        run(60);
        // The two calls use different clocks, so the count shows that both clocks treat the
        // component alike.
        EXPECT_EQ(runs, c.runs ? 2 : 0);
        // In the case that destroys only the component its object is still there, so the clean-up
        // goes through the engine's list.
        for (GameObject* o : engine.objects()) {
            engine.destroy(o);
        }
        engine.frame(FRAME);
    }
}

TEST_F(EngineTest, RoutinesResumeInTheirPhaseOfTheFrame)
{
    Recorder* r = record(engine.createObject("fighter"), "r");
    // Puts a mark in the journal where the frame is drawn, so that the end of the frame can be
    // told from the late updates.
    engine.setFrameRenderer([this] { journal.add("renderer", "draw"); });
    journal.clear();
    r->startRoutine("sequence", frameSequence(&journal));
    EXPECT_EQ(journal.events, Events{"routine.begin"}) << "a routine runs at once up to its first wait";

    journal.clear();
    engine.frame(FRAME);
    // A wait for the next frame ends between update and lateUpdate; a wait for the end of the
    // frame ends after drawing. There is no fixedUpdate yet, as 1/60 s is less than a step.
    EXPECT_EQ(journal.events, (Events{"r.start", "r.update", "routine.nextFrame", "r.lateUpdate",
                                      "renderer.draw", "routine.endOfFrame"}));
    journal.clear();
    engine.frame(FRAME); // the first physics step falls in this frame
    EXPECT_EQ(journal.events,
              (Events{"r.fixedUpdate", "r.update", "routine.secondFrame", "r.lateUpdate", "renderer.draw"}));
}

TEST_F(EngineTest, StopRoutineStopsEveryRoutineOfThatName)
{
    Recorder* r = record(engine.createObject("fighter"), "r");
    Recorder* other = record(engine.createObject("other"), "other");
    r->startRoutine("blink", tickEveryFrame(&journal, "blink1"));
    // Starting a routine under a name in use does not replace the first one, unlike invoke, so two
    // run as "blink" until stopRoutine ends both.
    r->startRoutine("blink", tickEveryFrame(&journal, "blink2"));
    r->startRoutine("walk", tickEveryFrame(&journal, "walk"));
    other->startRoutine("blink", tickEveryFrame(&journal, "otherBlink"));
    run(2);
    r->stopRoutine("blink");
    journal.clear();
    run(3);
    EXPECT_EQ(journal.count("blink1.tick") + journal.count("blink2.tick"), 0);
    EXPECT_EQ(journal.count("walk.tick"), 3);
    EXPECT_EQ(journal.count("otherBlink.tick"), 3) << "only the routines of that component";

    r->stopAllRoutines();
    journal.clear();
    run(2);
    EXPECT_EQ(journal.count("walk.tick"), 0);
    EXPECT_EQ(journal.count("otherBlink.tick"), 2);
}

TEST_F(EngineTest, RoutineEndsWithItsComponent)
{
    struct Case {
        const char* what;
        std::function<void(Engine&, Recorder&)> end;
    };
    const std::vector<Case> cases = {
        {"component destroyed", [](Engine& e, Recorder& r) { e.destroy(&r); }},
        {"object destroyed", [](Engine& e, Recorder& r) { e.destroy(&r.gameObject()); }},
        {"object hidden", [](Engine&, Recorder& r) { r.gameObject().setActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Recorder* r = record(engine.createObject("fighter"), "r");
        r->startRoutine("tick", tickEveryFrame(&journal, "tick"));
        run(2);
        c.end(engine, *r);
        // Drops the two ticks from before and the closing hooks, so that a single tick after the
        // end would be seen.
        journal.clear();
        run(3);
        // Not even one more tick, also when the whole object was destroyed, though such an object
        // still has its update in that next frame.
        EXPECT_EQ(journal.count("tick.tick"), 0);
        for (GameObject* o : engine.objects()) {
            engine.destroy(o);
        }
        engine.frame(FRAME);
    }
}

TEST_F(EngineTest, RoutineThatThrowsIsLoggedAndTheFrameGoesOn)
{
    Recorder* r = record(engine.createObject("fighter"), "r");
    // Throws before its first wait, that is, during this call. The engine catches it here, so the
    // two starts below still happen.
    r->startRoutine("climb", failAtOnce());
    r->startRoutine("swing", failAfterAFrame(&journal));
    r->startRoutine("walk", tickEveryFrame(&journal, "walk"));
    // Only "climb" has failed so far; "swing" has reached its wait and throws in the first frame
    // below.
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("climb"), std::string::npos);
    EXPECT_NE(errors()[0].find("no rope at all"), std::string::npos);

    run(3);
    // A routine that threw is over: three frames pass, but it is neither resumed nor logged again.
    EXPECT_EQ(journal.count("failing.throws"), 1);
    ASSERT_EQ(errors().size(), 2u);
    EXPECT_NE(errors()[1].find("swing"), std::string::npos);
    EXPECT_NE(errors()[1].find("the rope snapped"), std::string::npos);
    EXPECT_EQ(journal.count("walk.tick"), 3);
    EXPECT_EQ(journal.count("r.update"), 3);
}

// --- clocks and physics steps ------------------------------------------------------------------

TEST_F(EngineTest, PhysicsStepsPerRealSecondFollowTheTimeScale)
{
    struct Case {
        float timeScale;
        long steps;
    };
    // Sixty frames are one second of real time, so the steps are the scale divided by 0.02: 1 /
    // 0.02 = 50, 0.4 / 0.02 = 20 and 2 / 0.02 = 100.
    for (const Case& c : std::vector<Case>{{1, 50}, {0.4f, 20}, {0, 0}, {2, 100}}) {
        SCOPED_TRACE(testing::Message() << "time scale " << c.timeScale);
        Engine local;
        local.setTimeScale(c.timeScale);
        Recorder* r = local.createObject("stepper")->addComponent<Recorder>(journal, "stepper");
        std::vector<float> stepDeltas;
        // Inside a physics step Time::deltaTime gives the length of the step, not that of the
        // frame.
        r->duringFixedUpdate = [&] { stepDeltas.push_back(Time::deltaTime()); };
        for (int i = 0; i < 60; ++i) {
            local.frame(FRAME);
        }
        EXPECT_EQ(journal.count("stepper.update"), 60) << "frames run whatever the time scale";
        // The journal is shared by all cases while the engine is not; without this the next case
        // would count 120 updates.
        journal.clear();
        EXPECT_EQ(local.physicsStepCount(), c.steps);
        // Ties the engine's own count to the hooks that really ran, and keeps the loop below from
        // passing on an empty list at scales above zero.
        EXPECT_EQ(static_cast<long>(stepDeltas.size()), c.steps);
        for (float d : stepDeltas) {
            EXPECT_FLOAT_EQ(d, Time::fixedDeltaTime());
        }
    }
}

TEST_F(EngineTest, ClocksAddUpExactly)
{
    struct Case {
        float timeScale;
        double gameTime; ///< after 300 frames of 1/60 s
    };
    for (const Case& c : std::vector<Case>{{1, 5.0}, {0.4f, 2.0}, {0, 0.0}}) {
        SCOPED_TRACE(testing::Message() << "time scale " << c.timeScale);
        Engine local;
        local.setTimeScale(c.timeScale);
        for (int i = 0; i < 300; ++i) {
            local.frame(FRAME);
        }
        // Compared without tolerance on purpose. Adding 1/60 three hundred times can gather
        // rounding errors, and the engine's clock must not show any.
        EXPECT_EQ(local.realTime(), 5.0);
        EXPECT_EQ(Time::realtimeSinceStartup(), 5.0);
        // The scale is a float (0.4f is 0.4 + 6e-9): game time may differ from the decimal sum by that much.
        EXPECT_NEAR(local.gameTime(), c.gameTime, 1e-7);
        EXPECT_EQ(local.frameCount(), 300);
        EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), static_cast<float>(FRAME));
        EXPECT_FLOAT_EQ(Time::deltaTime(), static_cast<float>(FRAME * c.timeScale));
    }
}

TEST_F(EngineTest, LongFrameCountsAsAThirdOfASecondOfGameTime)
{
    engine.frame(2.0);
    EXPECT_EQ(engine.realTime(), 2.0);
    // The cap applies to game time alone; the real clock above takes the full two seconds.
    EXPECT_NEAR(engine.gameTime(), Engine::MAX_FRAME_TIME, 1e-9);
    // 0.333 / 0.02 is 16.7, and only whole steps are run.
    EXPECT_EQ(engine.physicsStepCount(), 16); // 1/3 s of 0.02 s steps
}

// --- scenes ------------------------------------------------------------------------------------

class SceneTest : public EngineFixture {
protected:
    SceneTest()
    {
        // Registering only stores the function; the objects are made each time the scene is
        // loaded. It captures the fixture to reach its journal.
        engine.scenes().registerScene("Start", [this](Engine& e) { record(e.createObject("home"), "home"); });
        engine.scenes().registerScene("OneEndless", [this](Engine& e) {
            record(e.createObject("spawner"), "spawner");
            record(e.createObject("camera"), "camera");
        });
    }
};

TEST_F(SceneTest, LoadSceneTakesEffectAtTheEndOfTheFrame)
{
    // Loads at once, outside any frame, so the scene's objects can be looked up on the next line.
    ASSERT_TRUE(engine.scenes().loadSceneNow("Start"));
    GameObject* home = engine.find("home");
    ASSERT_NE(home, nullptr);
    Recorder* button = home->getComponent<Recorder>();
    GameObject* music = engine.createObject("music");
    record(music, "music");
    engine.keepAcrossScenes(music);
    // Made after its parent was marked to be kept and never marked itself: being a child is
    // enough.
    GameObject* child = engine.createObject("speaker", music);
    record(child, "speaker");
    // Starts all components and uses up 1/60 s, so the next frame crosses 0.02 s and has a physics
    // step. That is why fixedUpdate appears below, but no start.
    run(1);

    button->duringUpdate = [&] { engine.scenes().loadScene("OneEndless"); };
    std::vector<std::string> sceneAtEndOfFrame;
    // Drawing comes after update and lateUpdate, so the name read here shows whether the change
    // asked for in update was held back.
    engine.setFrameRenderer([&] { sceneAtEndOfFrame.push_back(engine.scenes().activeSceneName()); });
    journal.clear();
    engine.frame(FRAME);
    EXPECT_EQ(sceneAtEndOfFrame, std::vector<std::string>{"Start"}) << "the frame finished in the old scene";
    EXPECT_EQ(journal.of("home"), (Events{"fixedUpdate", "update", "lateUpdate", "onDisable", "onDestroy"}));
    // The new scene is built at the end of the same frame, so its components wake in it but start
    // only in the next.
    EXPECT_EQ(journal.of("spawner"), (Events{"awake", "onEnable"}));
    EXPECT_EQ(engine.scenes().activeSceneName(), "OneEndless");
    EXPECT_EQ(engine.find("home"), nullptr);
    EXPECT_NE(engine.find("spawner"), nullptr);
    EXPECT_NE(engine.find("camera"), nullptr);
    EXPECT_EQ(engine.find("music"), music) << "kept across scenes, with its children";
    EXPECT_EQ(engine.find("speaker"), child);

    journal.clear();
    // Three frames now make 0.05 s, past the second step at 0.04 s, so each component again has
    // one fixedUpdate.
    run(1);
    EXPECT_EQ(journal.of("music"), (Events{"fixedUpdate", "update", "lateUpdate"}));
    EXPECT_EQ(journal.of("speaker"), (Events{"fixedUpdate", "update", "lateUpdate"}));
    EXPECT_EQ(journal.of("spawner"), (Events{"start", "fixedUpdate", "update", "lateUpdate"}));
}

TEST_F(SceneTest, ObjectsMadeWhileASceneUnloadsGoWithIt)
{
    ASSERT_TRUE(engine.scenes().loadSceneNow("Start"));
    Recorder* home = engine.find("home")->getComponent<Recorder>();
    // Makes an object while the old scene is being taken down, too late to be among those it
    // started with.
    home->duringDestroy = [this] { record(engine.createObject("debris"), "debris"); };
    run(1);
    engine.scenes().loadScene("OneEndless");
    run(1);
    EXPECT_EQ(engine.find("debris"), nullptr) << "not kept, so not in the next scene";
    // It was really made and then destroyed with its hooks; without this, the failed search above
    // could also mean that it never existed.
    EXPECT_EQ(journal.count("debris.onDestroy"), 1);
    EXPECT_NE(engine.find("spawner"), nullptr);
}

TEST_F(SceneTest, UnknownSceneNameLogsAnErrorAndChangesNothing)
{
    ASSERT_TRUE(engine.scenes().loadSceneNow("Start"));
    EXPECT_FALSE(engine.scenes().loadSceneNow("OneLevel_gaint"));
    // The deferred form has no result to return, so the log is the only sign. The two frames below
    // must not add further errors for it.
    engine.scenes().loadScene("Nowhere");
    run(2);
    EXPECT_EQ(errors().size(), 2u);
    EXPECT_NE(errors()[0].find("OneLevel_gaint"), std::string::npos);
    EXPECT_EQ(engine.scenes().activeSceneName(), "Start");
    EXPECT_NE(engine.find("home"), nullptr);
    EXPECT_EQ(journal.count("home.onDestroy"), 0);

    // A load asked for before the unknown name still happens.
    engine.scenes().loadScene("OneEndless");
    // A refused name must leave the pending request as it was, neither replacing nor clearing it.
    engine.scenes().loadScene("Nowhere");
    run(1);
    EXPECT_EQ(engine.scenes().activeSceneName(), "OneEndless");
}

} // namespace

// An onDestroy that destroys another object: that object's components still hear of it.
TEST(EngineDestroyChain, ObjectDestroyedFromOnDestroyRunsItsOwnHooks)
{
    struct Watch : Component {
        int* destroyed = nullptr;
        GameObject* alsoDestroy = nullptr;
        void onDestroy() override
        {
            // Follows the pointer without a check, so each Watch must be given its counter before
            // it can be destroyed.
            ++*destroyed;
            if (alsoDestroy) {
                // Asks for a further destruction while the engine is carrying one out.
                engine().destroy(alsoDestroy);
            }
        }
    };
    Engine engine;
    int destroyed = 0;
    GameObject* first = engine.createObject("first");
    GameObject* second = engine.createObject("second");
    second->addComponent<Watch>()->destroyed = &destroyed;
    auto* watch = first->addComponent<Watch>();
    watch->destroyed = &destroyed;
    watch->alsoDestroy = second;
    engine.destroy(first);
    // One frame has to be enough for both: the second object is asked for while the first is
    // going, and must not be left for a later frame.
    engine.frame(1.0 / 60);
    // Two means one onDestroy for each object; a chain cut short would give one, and a hook run
    // twice would give more.
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(engine.find("second"), nullptr);
}
