/*
 * Runs the object world: it owns the game objects, wakes and starts their components, drives
 * physics steps and frame phases, and frees what was destroyed. A frame first runs the fixed steps
 * that have fallen due, then starts, updates, delayed calls, routines, late updates and rendering.
 * New components join the phase lists at once, while destruction only sets flags until
 * flushDestroyed runs the hooks and frees. The phase lists hold raw pointers in creation order;
 * code that changes them must keep that order and, during a phase, the position in hookRun_.
 */
#include "engine/core/Engine.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Input.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
/// The clocks are sums of many small frame times; read on a nanosecond grid, such sums come
/// out exact: 300 frames of 1/60 s are 5 s, not 4.999999999999.
double snap(double seconds)
{
    return std::round(seconds * 1e9) / 1e9;
}
constexpr double EPSILON = 1e-9;
/// Rounds of destruction when the stage empties; each round takes the objects the last one's
/// onDestroy hooks made.
constexpr int TEARDOWN_ROUNDS = 8;

void forEachInTree(GameObject& o, const auto& fn)
{
    fn(o);
    for (GameObject* child : o.children()) {
        forEachInTree(*child, fn);
    }
}

/// The subtree's objects that are active in the hierarchy, parents first.
void collectActive(GameObject& o, std::vector<GameObject*>& out)
{
    // An inactive object hides its whole subtree, so the walk ends here. Ancestors of the starting
    // object are not looked at.
    if (!o.activeSelf()) {
        return;
    }
    out.push_back(&o);
    for (GameObject* child : o.children()) {
        collectActive(*child, out);
    }
}
} // namespace

Engine::Engine() : Engine(Settings{}) {}

Engine::Engine(Settings settings) : physics_(std::make_unique<PhysicsWorld>(settings.gravity)), scenes_(*this)
{
    // Lets currentOrNull get from the context to this engine; a context without this link reports
    // no engine.
    context_.engine_ = this;
}

Engine::~Engine()
{
    // Destroy everything with its hooks, so subscribers to the run's services let go: in this
    // engine's own context, even when a newer engine's is current. An onDestroy may make objects
    // (debris, effects): they go in the next round.
    Context* const was = Context::exchangeCurrent(&context_);
    for (int round = 0; round < TEARDOWN_ROUNDS && !objects_.empty(); ++round) {
        // Without a delay, destroy only sets flags, so objects_ does not change under this loop.
        // The hooks and the freeing happen in flushDestroyed.
        for (const auto& o : objects_) {
            destroy(o.get());
        }
        flushDestroyed();
    }
    if (!objects_.empty()) {
        Log::error("objects keep being made while the engine shuts down; freeing the rest without hooks");
        // Free them while the physics world they live in still exists, each on its own so that
        // none looks up a parent already freed.
        for (const auto& o : objects_) {
            o->destroyed_ = true;
            o->parent_ = nullptr;
            o->children_.clear();
        }
        scheduler_.clear();
        components_.clear();
        fixedUpdaters_.clear();
        updaters_.clear();
        lateUpdaters_.clear();
        typed_.clear();
        pendingStarts_.clear();
        objects_.clear();
    }
    scheduler_.clear();
    Context::exchangeCurrent(was); // context_ goes next, after the other members
}

Engine& Engine::current()
{
    // Null both when no context is current and when the current one belongs to no engine; either
    // way the process stops.
    Engine* engine = currentOrNull();
    if (!engine) {
        Log::error("no engine is running");
        std::abort();
    }
    return *engine;
}

Engine* Engine::currentOrNull()
{
    const Context* context = Context::currentOrNull();
    return context ? context->engine() : nullptr;
}

double Engine::gameTime() const
{
    // During a step, the time at its end.
    return inStep_ ? snap(stepCount_ * FIXED_STEP) : snap(gameTime_);
}

double Engine::realTime() const
{
    return snap(realTime_);
}

void Engine::setTimeScale(float scale)
{
    // A negative scale becomes 0. Rounding to six decimals removes float noise: 0.1f widens to
    // about 0.1000000015 and comes out as 0.1.
    timeScale_ = scale < 0 ? 0 : std::round(scale * 1e6) / 1e6;
}

// --- objects ---------------------------------------------------------------------------------

GameObject* Engine::createObject(std::string name, GameObject* parent)
{
    objects_.push_back(std::unique_ptr<GameObject>(new GameObject(*this, std::move(name))));
    GameObject* object = objects_.back().get();
    if (parent) {
        object->parent_ = parent;
        parent->children_.push_back(object);
        // A child made under a hidden parent starts hidden, so its components are not woken on
        // being added.
        object->activeInHierarchy_ = parent->activeInHierarchy_;
    }
    return object;
}

namespace {
struct Pending {
    Component* component;
    const Template::ComponentSpec* entry;
    std::string where;
};
} // namespace

GameObject* Engine::instantiate(const Template& tree, Vec3 position, float rotation)
{
    std::vector<Component*> batch;
    std::vector<Pending> pending;
    // While batch_ is set, registerComponent collects new components here instead of waking them.
    // The outer batch is kept, so an instantiate that runs inside another, for instance from
    // readFields, leaves the outer one intact.
    std::vector<Component*>* outer = std::exchange(batch_, &batch);

    // Objects and components first, so that fields can refer to any of them.
    const auto build = [&](const auto& self, const Template::Node& node, GameObject* parent,
                           const std::string& path) -> GameObject* {
        GameObject* o = createObject(node.name, parent);
        o->tag_ = node.tag;
        o->active_ = node.active;
        o->refreshActiveInHierarchy(); // before its children are made, which copy it
        o->localPosition_ = node.position;
        o->localRotation_ = node.rotation;
        o->localScale_ = node.scale;
        for (const Template::ComponentSpec& entry : node.components) {
            std::unique_ptr<Component> c = ComponentRegistry::instance().create(entry.type);
            if (!c) {
                Log::error(tree.source() + ":" + path + ": unknown component type \"" + entry.type + "\"");
                // Only this entry is dropped; the object keeps its other components and its
                // children.
                continue;
            }
            Component* raw = c.get();
            o->attach(std::move(c));
            pending.push_back({raw, &entry, tree.source() + ":" + path + ":" + entry.type});
        }
        for (const Template::Node& child : node.children) {
            self(self, child, o, path.empty() ? child.name : path + "/" + child.name);
        }
        return o;
    };
    GameObject* root = build(build, tree.root(), nullptr, "");
    // The caller's position and rotation replace those of the template's root, while its scale
    // stays.
    root->localPosition_ = position;
    root->localRotation_ = rotation;
    for (const Pending& p : pending) {
        // Set before the wake-up below, which decides by this flag whether onEnable runs. If
        // reading the fields throws, the component is still woken, with whatever it had read by
        // then.
        p.component->enabled_ = p.entry->enabled;
        p.component->guard("reading fields",
                           [&] { p.component->readFields(Fields(*p.entry->fields, *root, p.where)); });
    }
    // Given back before the hooks run, so what an awake creates is woken at once, unless an outer
    // instantiate is still collecting.
    batch_ = outer;

    // The stable sort keeps creation order among equals: wake orders 100, 0, 100 wake as second,
    // first, third.
    std::stable_sort(batch.begin(), batch.end(),
                     [](const Component* a, const Component* b) { return a->wakeOrder() < b->wakeOrder(); });
    for (Component* c : batch) {
        // Read for each component in its turn, since an earlier awake may have hidden its object.
        // Components of hidden objects wait for hierarchyActivated. Destroyed ones are still in
        // memory until flushDestroyed, and wakeComponent passes over them.
        if (c->gameObject().activeInHierarchy()) {
            wakeComponent(*c);
        }
    }
    return root;
}

void Engine::destroy(GameObject* object, float delaySeconds)
{
    if (!object || object->destroyed_) {
        return;
    }
    if (delaySeconds > 0) {
        // The call holds a Ref rather than a bare pointer and goes through destroy again, which
        // accepts null and an object already doomed. The delay is in game time, so it stands still
        // at time scale 0.
        scheduler_.schedule(
            nullptr, "destroy", delaySeconds,
            [this, target = Ref<GameObject>(object)] { destroy(target.get()); }, TimeBase::Game, false);
        return;
    }
    // The whole subtree is flagged at once, so find, findWithTag and objects skip it from now on,
    // although its memory and hooks last until flushDestroyed.
    forEachInTree(*object, [](GameObject& o) { o.destroyed_ = true; });
    destroyPending_ = true;
}

void Engine::destroy(Component* component)
{
    if (!component || component->destroyed_) {
        return;
    }
    // From here isActiveAndEnabled is false and the phases pass the component over; onDisable and
    // onDestroy follow in flushDestroyed.
    component->destroyed_ = true;
    ++componentsGeneration_;
    destroyPending_ = true;
}

void Engine::keepAcrossScenes(GameObject* object)
{
    if (!object) {
        return;
    }
    // The mark goes on the root because destroyAllExceptKept looks at roots only. Keeping a child
    // therefore keeps its whole tree.
    while (object->parent_) {
        object = object->parent_;
    }
    object->keptAcrossScenes_ = true;
}

GameObject* Engine::find(std::string_view name) const
{
    // Objects stand in creation order, so the oldest of several with the same name is returned.
    // Hidden objects are found too.
    for (const auto& o : objects_) {
        if (!o->destroyed_ && o->name_ == name) {
            return o.get();
        }
    }
    return nullptr;
}

GameObject* Engine::findWithTag(std::string_view tag) const
{
    for (const auto& o : objects_) {
        if (!o->destroyed_ && o->tag_ == tag) {
            return o.get();
        }
    }
    return nullptr;
}

const std::vector<Component*>& Engine::typedComponents(std::type_index type,
                                                       bool (*matches)(const Component*)) const
{
    // The first query for a type scans all components; after that registerComponent and
    // flushDestroyed keep the list up to date. The returned reference is that live list: it can
    // grow when components are made, and holds destroyed ones until the next flush.
    auto [it, made] = typed_.try_emplace(type, TypedComponents{matches, {}});
    if (made) {
        std::copy_if(components_.begin(), components_.end(), std::back_inserter(it->second.components),
                     matches);
    }
    return it->second.components;
}

std::vector<GameObject*> Engine::objects() const
{
    // A copy, so the caller may create or destroy objects while walking it. Hidden objects are
    // included.
    std::vector<GameObject*> live;
    for (const auto& o : objects_) {
        if (!o->destroyed_) {
            live.push_back(o.get());
        }
    }
    return live;
}

// --- lifecycle -------------------------------------------------------------------------------

void Engine::registerComponent(Component* component)
{
    // Numbers only grow, so appending keeps the lists sorted by order_, which the binary search in
    // relist needs. The three phase lists joined below match the three bits listedHooks_ starts
    // with.
    component->order_ = nextComponentOrder_++;
    ++componentsGeneration_;
    components_.push_back(component);
    fixedUpdaters_.push_back(component);
    updaters_.push_back(component);
    lateUpdaters_.push_back(component);
    for (auto& [type, list] : typed_) {
        if (list.matches(component)) {
            list.components.push_back(component);
        }
    }
    if (batch_) {
        batch_->push_back(component);
    } else if (component->gameObject().activeInHierarchy()) {
        wakeComponent(*component);
    }
}

void Engine::wakeComponent(Component& c)
{
    if (c.awoken_ || c.destroyed_) {
        return;
    }
    // Set before the hook, so nothing awake sets off can run it a second time, and a setEnabled
    // inside awake already takes effect.
    c.awoken_ = true;
    c.guard("awake", [&] { c.awake(); });
    // awake may have disabled, hidden or destroyed the component, so its state is read afterwards.
    // If awake already led to onEnable, enableHook returns at once.
    if (c.isActiveAndEnabled()) {
        enableHook(c);
    }
}

void Engine::enableHook(Component& c)
{
    if (c.enabledHooked_) {
        return;
    }
    // Set before onEnable runs, so a component that disables itself there still gets the matching
    // onDisable.
    c.enabledHooked_ = true;
    ++componentsGeneration_;
    // startQueued_ keeps a component that is switched off and on again before its start from being
    // queued twice.
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        pendingStarts_.push_back(&c);
    }
    // A started component may have been dropped from the phase lists while it was off. One not yet
    // started gets its places back in runPendingStarts.
    if (c.started_) {
        relist(c);
    }
    c.guard("onEnable", [&] { c.onEnable(); });
}

void Engine::disableHook(Component& c)
{
    if (!c.enabledHooked_) {
        return;
    }
    // The phase lists are left alone here: runHook skips the component and takes it out at the end
    // of the pass.
    c.enabledHooked_ = false;
    ++componentsGeneration_;
    c.guard("onDisable", [&] { c.onDisable(); });
}

void Engine::hierarchyActivated(GameObject& object)
{
    ++componentsGeneration_;
    std::vector<GameObject*> shown;
    // The subtree is gathered before the first hook runs, because hooks may add components or
    // change the hierarchy during the walk.
    collectActive(object, shown);
    std::vector<Component*> components;
    for (GameObject* o : shown) {
        for (const auto& c : o->components_) {
            components.push_back(c.get());
        }
    }
    // Same order as in instantiate: lower wakeOrder first, equal ones in tree order with parents
    // before children.
    std::stable_sort(components.begin(), components.end(),
                     [](const Component* a, const Component* b) { return a->wakeOrder() < b->wakeOrder(); });
    for (Component* c : components) {
        if (!c->awoken_) {
            wakeComponent(*c);
        } else if (c->isActiveAndEnabled()) {
            enableHook(*c);
            if (c->started_) {
                relist(*c); // also one hidden by a move under a hidden parent, which kept its onEnable
            }
        }
    }
}

void Engine::hierarchyDeactivated(GameObject& object)
{
    ++componentsGeneration_;
    std::vector<GameObject*> hidden;
    // The object's own flag may already be off, and collectActive would then gather nothing.
    // Children switched off by themselves stay out, as they were hidden before.
    const bool selfActive = object.active_;
    object.active_ = true; // collect the subtree as it was shown
    collectActive(object, hidden);
    object.active_ = selfActive;
    for (GameObject* o : hidden) {
        for (const auto& c : o->components_) {
            disableHook(*c);
            // Stopped for disabled components as well, for which disableHook does nothing. Delayed
            // calls are left to run on.
            scheduler_.stopRoutines(c.get(), {}, true);
        }
    }
}

void Engine::runPendingStarts()
{
    // In creation order, as one pass over every component would: one made active during this pass
    // starts in it only if it comes later in that order than the one whose start made it so.
    std::vector<Component*> deferred;
    bool visited = false;
    std::uint64_t reached = 0;
    // Starting a component can queue more, hence the outer loop. If the start of number 5 enables
    // 3 and 8, the next batch is 3 and 8: 3 is deferred to the next call, and 8 starts now.
    while (!pendingStarts_.empty()) {
        std::vector<Component*> batch = std::exchange(pendingStarts_, {});
        std::sort(batch.begin(), batch.end(),
                  [](const Component* a, const Component* b) { return a->order_ < b->order_; });
        for (Component* c : batch) {
            if (visited && c->order_ <= reached) {
                // startQueued_ stays set, so enabling it again meanwhile does not add a second
                // entry.
                deferred.push_back(c);
                continue;
            }
            visited = true;
            reached = c->order_;
            c->startQueued_ = false;
            if (c->started_ || !c->awoken_ || !c->isActiveAndEnabled()) {
                continue; // queued again when it is next enabled
            }
            // Set before the hook, so a start that switches its own component off and on does not
            // queue it again.
            c->started_ = true;
            c->guard("start", [&] { c->start(); });
            // runHook drops components that have not started from the phase lists, so a newly
            // started one may need its places back.
            relist(*c);
        }
    }
    pendingStarts_ = std::move(deferred);
}

void Engine::flushDestroyed()
{
    while (destroyPending_) {
        destroyPending_ = false;
        ++componentsGeneration_;
        // This round frees what was doomed when it began; what the hooks below doom waits for the
        // next round, so its components hear of it too.
        std::vector<GameObject*> doomedObjects;
        for (const auto& o : objects_) {
            if (o->destroyed_) {
                doomedObjects.push_back(o.get());
            }
        }
        std::vector<Component*> doomed;
        for (Component* c : components_) {
            if (!c->finalized_ && (c->destroyed_ || c->gameObject_->destroyed_)) {
                // Components of a doomed object are marked too, so isActiveAndEnabled is already
                // false for them in their last hooks.
                c->destroyed_ = true;
                doomed.push_back(c);
            }
        }
        // All hooks run before anything is freed, so an onDestroy can still reach the other
        // objects and components of its round.
        for (Component* c : doomed) {
            disableHook(*c);
            if (c->awoken_) {
                c->guard("onDestroy", [&] { c->onDestroy(); });
            }
        }
        for (Component* c : doomed) {
            // Done after the hooks, which may still have used the scheduler for their component.
            scheduler_.forget(c);
            c->finalized_ = true;
        }
        scheduler_.cleanupRoutines();
        const auto finalized = [](const Component* c) { return c->finalized_; };
        // Every list of raw component pointers must be swept before the owners are freed below; a
        // new list needs its sweep here as well.
        std::erase_if(components_, finalized);
        std::erase_if(fixedUpdaters_, finalized);
        std::erase_if(updaters_, finalized);
        std::erase_if(lateUpdaters_, finalized);
        for (auto& [type, list] : typed_) {
            std::erase_if(list.components, finalized);
        }
        std::erase_if(pendingStarts_, finalized);

        // Components removed on their own, from objects that stay.
        for (Component* c : doomed) {
            GameObject& o = *c->gameObject_;
            if (!o.destroyed_) {
                std::erase_if(o.components_, [c](const auto& owned) { return owned.get() == c; });
            }
        }
        // All are marked before any child list is touched, so the next loop can tell a parent that
        // stays from one that goes too. Only a staying parent needs its child removed.
        for (GameObject* o : doomedObjects) {
            o->released_ = true;
        }
        for (GameObject* o : doomedObjects) {
            if (o->parent_ && !o->parent_->released_) {
                std::erase(o->parent_->children_, o);
            }
        }
        // Goes by released_ and not destroyed_: an object doomed by a hook of this round keeps its
        // memory until the next one has run its hooks.
        std::erase_if(objects_, [](const auto& o) { return o->released_; });
    }
}

void Engine::destroyAllExceptKept()
{
    // Objects made by an onDestroy on the way out belong to the scene that goes, so they go too.
    for (int round = 0; round < TEARDOWN_ROUNDS; ++round) {
        bool doomed = false;
        for (const auto& o : objects_) {
            // Only roots are asked for, since destroy takes the whole subtree along.
            if (!o->parent_ && !o->keptAcrossScenes_) {
                destroy(o.get());
                doomed = true;
            }
        }
        if (!doomed) {
            return;
        }
        flushDestroyed();
    }
    Log::error("objects keep being made while the scene unloads; they stay in the next one");
}

// --- the loop --------------------------------------------------------------------------------

void Engine::frame(double realSeconds)
{
    realSeconds = std::max(0.0, realSeconds);
    ++frameCount_;
    unscaledDeltaTime_ = static_cast<float>(realSeconds);
    realTime_ += realSeconds;

    // A long stall counts as MAX_FRAME_TIME at most, which limits the steps to catch up on.
    // realTime_ above takes the full time.
    const double gameDelta = std::min(realSeconds, MAX_FRAME_TIME) * timeScale_;
    accumulator_ += gameDelta;
    // What is left over carries to the next frame. At time scale 1, six frames of 1/60 s bring 0.1
    // s and run 0, 1, 1, 1, 1 and 1 steps.
    while (accumulator_ >= FIXED_STEP - EPSILON) {
        accumulator_ -= FIXED_STEP;
        physicsStep();
    }
    gameTime_ += gameDelta;
    deltaTime_ = static_cast<float>(gameDelta);

    // Needed besides the call in physicsStep: a frame may have no step at all, and start must come
    // before the first update.
    runPendingStarts();
    runHook(updaters_, Component::UPDATE, "update", &Component::update);
    scheduler_.runDueCalls();
    scheduler_.resumeRoutines(RoutineWait::Kind::NextFrame);
    runHook(lateUpdaters_, Component::LATE_UPDATE, "lateUpdate", &Component::lateUpdate);
    // Frees the doomed before rendering; the second flush below takes what end-of-frame routines
    // doomed, before a pending scene load is applied.
    flushDestroyed();

    if (frameRenderer_) {
        frameRenderer_();
    }
    scheduler_.resumeRoutines(RoutineWait::Kind::EndOfFrame);
    flushDestroyed();
    scenes_.applyPendingLoad();
    Input::endFrame();
}

void Engine::runHook(std::vector<Component*>& list, Component::Hook hook, const char* what,
                     void (Component::*fn)())
{
    // By index: a hook may make components, which join the list for the next phase, or let one
    // run again, which `relist` puts back in its place.
    hookRun_ = {&list, 0, list.size()};
    bool leaving = false;
    for (; hookRun_.at < hookRun_.end; ++hookRun_.at) {
        Component* c = list[hookRun_.at];
        if (c->started_ && c->isActiveAndEnabled()) {
            c->guard(what, [&] { (c->*fn)(); });
            // The bit is set by the empty base hook during the call, so a component without an
            // override is called once and then leaves.
            leaving = leaving || (c->unusedHooks_ & hook) != 0;
        } else {
            leaving = true;
        }
    }
    // Cleared so that a relist outside a phase adjusts no position. Entries are erased only after
    // the loop, as erasing inside it would shift the ones still to come.
    hookRun_ = {};
    if (leaving) {
        // Hidden UI (panels, pages) would otherwise be looked at in every phase of every frame.
        std::erase_if(list, [hook](Component* c) {
            const bool leaves = (c->unusedHooks_ & hook) != 0 || !c->started_ || !c->isActiveAndEnabled();
            if (leaves) {
                // With the bit cleared, relist knows that the component has to be inserted again.
                c->listedHooks_ &= static_cast<std::uint8_t>(~hook);
            }
            return leaves;
        });
    }
}

void Engine::relist(Component& c)
{
    const std::pair<std::vector<Component*>*, Component::Hook> lists[] = {
        {&fixedUpdaters_, Component::FIXED_UPDATE},
        {&updaters_, Component::UPDATE},
        {&lateUpdaters_, Component::LATE_UPDATE},
    };
    for (const auto& [list, hook] : lists) {
        if ((c.unusedHooks_ & hook) != 0 || (c.listedHooks_ & hook) != 0) {
            continue;
        }
        c.listedHooks_ |= hook;
        // The lists keep creation order. One that existed when a running phase began sorts before
        // every component made since, so it runs in that phase if its place is still to come.
        const auto place =
            std::lower_bound(list->begin(), list->end(), &c,
                             [](const Component* a, const Component* b) { return a->order_ < b->order_; });
        // Kept as an index because the insert invalidates the iterator.
        const auto at = static_cast<std::size_t>(place - list->begin());
        list->insert(place, &c);
        // Keeps the running phase on its component. With orders 2, 5, 9 and 5 running at index 1,
        // inserting 4 moves the position to 2, so 5 is not run twice and 4 waits for the next
        // phase. Inserting 7 leaves the position, and 7 runs before 9.
        if (hookRun_.list == list) {
            if (at <= hookRun_.at) {
                ++hookRun_.at;
            }
            ++hookRun_.end;
        }
    }
}

void Engine::relistTree(GameObject& object)
{
    // Gives a shown subtree its places in the phase lists back without calling a hook. Components
    // not started yet are left to runPendingStarts.
    std::vector<GameObject*> shown;
    collectActive(object, shown);
    for (GameObject* o : shown) {
        for (const auto& c : o->components_) {
            if (c->started_ && c->isActiveAndEnabled()) {
                relist(*c);
            }
        }
    }
}

void Engine::physicsStep()
{
    inStep_ = true;
    // Counted before any hook runs, because gameTime reports the end of the current step from this
    // number.
    ++stepCount_;
    runPendingStarts();
    runHook(fixedUpdaters_, Component::FIXED_UPDATE, "fixedUpdate", &Component::fixedUpdate);
    physics_->step(static_cast<float>(FIXED_STEP));
    // Comes before the flush, so objects destroyed in fixedUpdate still exist while contacts are
    // handed out. Flushing in each step keeps them out of the frame's next step.
    deliverContacts();
    inStep_ = false;
    flushDestroyed();
}

void Engine::deliverContacts()
{
    const auto deliver = [](Collider& own, Collider& other, const PhysicsWorld::Contact& contact,
                            bool ownIsA) {
        Collision collision;
        collision.other = &other.gameObject();
        collision.otherCollider = &other;
        collision.ownCollider = &own;
        collision.otherBody = other.attachedRigidbody();
        collision.contactCount = contact.pointCount;
        collision.contacts = contact.points;
        // The other side's velocity as seen from the receiver: with A at 3 and B at -1 along an
        // axis, A is told -4 and B is told 4.
        collision.relativeVelocity =
            ownIsA ? contact.velocityB - contact.velocityA : contact.velocityA - contact.velocityB;
        const auto tell = [&](GameObject& receiver) {
            // By index up to a fixed count, because a handler may add components to the receiver;
            // those do not hear of this contact.
            const std::size_t count = receiver.components_.size();
            for (std::size_t i = 0; i < count; ++i) {
                Component* c = receiver.components_[i].get();
                if ((c->unusedHooks_ & Component::COLLISION_ENTER) == 0 && c->started_ &&
                    c->isActiveAndEnabled()) {
                    c->guard("onCollisionEnter", [&] { c->onCollisionEnter(collision); });
                }
            }
        };
        tell(own.gameObject());
        Rigidbody* body = own.attachedRigidbody();
        // A collider may sit on a different object than its body, and then both objects are told.
        // The check keeps a shared object from hearing twice.
        if (body && &body->gameObject() != &own.gameObject()) {
            tell(body->gameObject());
        }
    };
    for (const PhysicsWorld::Contact& contact : physics_->contacts()) {
        // Handlers only ask for destruction, which waits for the end of the step, so both
        // colliders outlive the two deliveries.
        Collider* a = contact.a.get();
        Collider* b = contact.b.get();
        // If either collider is gone, neither side is told.
        if (a && b) {
            deliver(*a, *b, contact, true);
            deliver(*b, *a, contact, false);
        }
    }
}

void Engine::setAppPaused(bool paused)
{
    // Handlers may make components, which append to components_; the fixed count leaves them out
    // and indexing survives the growth.
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        // enabled_ is not asked for, so disabled components on active objects are told as well.
        if (c->awoken_ && !c->destroyed_ && c->gameObject().activeInHierarchy()) {
            c->guard("onApplicationPause", [&] { c->onApplicationPause(paused); });
        }
    }
}
