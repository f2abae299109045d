#pragma once

#include "engine/core/Component.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Scheduler.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

class Camera;
class Canvas;
class EventSystem;
class Overlay;
class PhysicsWorld;
class SpriteRenderer;
class Template;

/// Owns the scene objects, runs the main loop's phases and keeps the clocks.
///
/// One frame (`frame`):
///   1. the clocks advance by the real seconds given, game time by that times the time scale;
///   2. physics steps: as many fixed 0.02 s game-time steps as the scaled time has accumulated
///      (none at time scale 0). Each step: pending starts, every fixedUpdate, the world step,
///      contact delivery, then pending destruction takes effect;
///   3. pending starts, every update, due delayed calls, routines waiting on time or the next frame,
///      every lateUpdate, pending destruction;
///   4. the frame renderer, if set; routines waiting for the end of the frame; pending destruction;
///   5. a requested scene load; this frame's input is forgotten.
///
/// Everything runs on the calling thread. The engine most recently made is `current()`, which
/// `Time` reads; its `context()` holds the run's services, which the facades read (see `Context`).
class Engine {
public:
    struct Settings {
        Vec2 gravity{0, 0}; ///< world units per second squared
    };

    Engine();
    explicit Engine(Settings settings);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine that runs now; there must be one.
    [[nodiscard]] static Engine& current();
    [[nodiscard]] static Engine* currentOrNull();

    // Objects.

    /// A new, empty, active object at the origin, under `parent` when given.
    GameObject* createObject(std::string name, GameObject* parent = nullptr);
    /// A copy of `tree` at a world position and rotation (degrees); its components wake at once.
    GameObject* instantiate(const Template& tree, Vec3 position = {}, float rotation = 0);
    /// Destroys `object` and its descendants after `delaySeconds` of game time; with no delay,
    /// after the current physics step or frame phase. Destroying twice is harmless.
    void destroy(GameObject* object, float delaySeconds = 0);
    /// Removes one component, after the current step or frame phase.
    void destroy(Component* component);
    /// Keeps a top-level object (and its tree) alive when another scene loads.
    void keepAcrossScenes(GameObject* object);
    /// The first live object named `name`, searching the whole tree; nullptr if none.
    [[nodiscard]] GameObject* find(std::string_view name) const;
    /// The first live object with tag `tag`.
    [[nodiscard]] GameObject* findWithTag(std::string_view tag) const;
    /// The first enabled component of type T on an active object. The answer is remembered until
    /// a component comes, goes or is enabled, disabled, shown or hidden.
    template <class T> [[nodiscard]] T* findObjectOfType() const
    {
        Found& found = found_[std::type_index(typeid(T))];
        if (found.generation == componentsGeneration_ &&
            (!found.component || found.component->isActiveAndEnabled())) {
            return static_cast<T*>(found.typed);
        }
        found = {componentsGeneration_, nullptr, nullptr};
        for (Component* c : components_) {
            if (auto* t = dynamic_cast<T*>(c); t && c->isActiveAndEnabled()) {
                found = {componentsGeneration_, c, t};
                return t;
            }
        }
        return nullptr;
    }
    /// Every component of type T not being destroyed, enabled or not, on active objects or not, in
    /// creation order. The engine keeps the list as components come and go from the first time it is
    /// asked for; making or destroying components while going through it is not allowed.
    template <class T> class ComponentsOf;
    template <class T> [[nodiscard]] ComponentsOf<T> componentsOfType() const
    {
        const auto matches = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
        return ComponentsOf<T>(typedComponents(typeid(T), matches));
    }
    /// Live top-level and child objects, in creation order. A copy: not for use every frame.
    [[nodiscard]] std::vector<GameObject*> objects() const;

    // The loop.

    /// Runs one frame that took `realSeconds` of real time.
    void frame(double realSeconds);
    /// Tells every component that the app went to the background (true) or came back.
    void setAppPaused(bool paused);
    /// Called once per frame to draw it, after the updates.
    void setFrameRenderer(std::function<void()> renderer) { frameRenderer_ = std::move(renderer); }

    /// What the renderer and the UI look up every frame, kept here as the components come and go
    /// (each kind adds and removes itself).
    struct Registries {
        std::vector<Camera*> cameras;                 ///< awake, in the order they woke
        std::vector<SpriteRenderer*> spriteRenderers; ///< awake
        std::vector<Canvas*> canvases;                ///< enabled, in the order they were enabled
        std::vector<EventSystem*> eventSystems;       ///< enabled, the most recently enabled last
        std::vector<Overlay*> overlays;               ///< drawn after the world (see `Renderer`)
        std::uint64_t reparentings = 0; ///< `setParent` moves so far (canvases redo their lists)
        /// Passes that check each rectangle once so far: canvases over their graphics, scroll
        /// views over their view and content.
        std::uint64_t uiPasses = 0;
        /// Rect transforms made or gone, and size fields set to new values, so far: a rectangle,
        /// and so a mesh, may have changed size (a move, a scale or a turn leaves meshes as they are).
        std::uint64_t resizes = 0;
        std::uint64_t meshesDirtied = 0; ///< graphics asked to rebuild so far
        /// Changes so far to what a drawn frame shows that the counts above and the components'
        /// coming, going, showing and hiding do not tell: an object moved, turned or scaled, a UI
        /// rectangle moved, a graphic's tint or fade. The window draws a frame only after something
        /// it shows changed (see `FrameChanges`).
        std::uint64_t shownChanges = 0;
        std::uint64_t drawLists = 0; ///< canvases' gatherings of their graphics so far
    };
    [[nodiscard]] Registries& registries() { return registries_; }
    [[nodiscard]] const Registries& registries() const { return registries_; }

    /// The services of this run, made fresh with the engine and gone with it, after its objects.
    [[nodiscard]] Context& context() { return context_; }

    /// Increases whenever a component may have started or stopped being active and enabled: one
    /// came, went, was asked to go, was enabled, disabled, shown or hidden. What was found by looking
    /// at components holds while it stays.
    [[nodiscard]] std::uint64_t componentsGeneration() const { return componentsGeneration_; }

    [[nodiscard]] SceneManager& scenes() { return scenes_; }
    [[nodiscard]] PhysicsWorld& physics() { return *physics_; }

    // Clocks (see `Time` for their meaning).
    [[nodiscard]] double gameTime() const;
    [[nodiscard]] double realTime() const;
    [[nodiscard]] float deltaTime() const { return inStep_ ? static_cast<float>(FIXED_STEP) : deltaTime_; }
    [[nodiscard]] float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    [[nodiscard]] float timeScale() const { return static_cast<float>(timeScale_); }
    /// Clamped at 0; kept to six decimals so that 0.4 scales the clocks by exactly 0.4.
    void setTimeScale(float scale);
    [[nodiscard]] long frameCount() const { return frameCount_; }
    [[nodiscard]] long physicsStepCount() const { return stepCount_; }
    [[nodiscard]] int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    /// Game seconds per physics step.
    static constexpr double FIXED_STEP = 0.02;
    /// A frame longer than this (real seconds) counts as this long for game time, so a stall
    /// does not turn into a burst of physics steps.
    static constexpr double MAX_FRAME_TIME = 1.0 / 3.0;

private:
    friend class Component;
    friend class GameObject;
    friend class SceneManager;

    // Lifecycle.
    void registerComponent(Component* component);
    void wake(GameObject& object);
    void wakeComponent(Component& component);
    void hierarchyActivated(GameObject& object);
    void hierarchyDeactivated(GameObject& object);
    void enableHook(Component& component);
    void disableHook(Component& component);
    void runPendingStarts();
    /// Puts a component that can run again back in its place in the hook lists it left.
    void relist(Component& component);
    /// `relist` for every component of the subtree's active objects.
    void relistTree(GameObject& object);
    void flushDestroyed();
    void destroyAllExceptKept();

    // Phases.
    /// Calls `hook` on each started, active and enabled component of `list` that was in it when
    /// the phase began (or comes back into it in its place, ahead of where the phase got to), then
    /// drops those that turned out not to override it and those that cannot run.
    void runHook(std::vector<Component*>& list, Component::Hook hook, const char* what,
                 void (Component::*fn)());
    void physicsStep();
    void deliverContacts();

    Context context_;       ///< first: the objects' hooks reach the services until the last is gone
    Registries registries_; ///< before the objects, so it outlives their components
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_; ///< creation order; hook order
    // Per-hook lists, in creation order: every component minus those known not to override it.
    std::vector<Component*> fixedUpdaters_;
    std::vector<Component*> updaters_;
    std::vector<Component*> lateUpdaters_;
    /// The hook list being run, the index reached and the end of what it held when the phase began.
    struct HookRun {
        std::vector<Component*>* list = nullptr;
        std::size_t at = 0;
        std::size_t end = 0;
    };
    HookRun hookRun_;
    std::uint64_t componentsGeneration_ = 1; ///< see componentsGeneration()
    struct Found {
        std::uint64_t generation = 0;
        const Component* component = nullptr;
        void* typed = nullptr; ///< the component as the type looked for
    };
    mutable std::unordered_map<std::type_index, Found> found_; ///< by findObjectOfType
    struct TypedComponents {
        bool (*matches)(const Component*);
        std::vector<Component*> components; ///< creation order
    };
    /// The list of componentsOfType, made by one pass over the components on first use.
    /// Destruction asked for: no longer listed by componentsOfType.
    [[nodiscard]] static bool dying(const Component& c) { return c.destroyed_ || c.gameObject_->destroyed_; }
    const std::vector<Component*>& typedComponents(std::type_index type,
                                                   bool (*matches)(const Component*)) const;
    mutable std::unordered_map<std::type_index, TypedComponents> typed_; ///< by componentsOfType
    std::vector<Component*> pendingStarts_; ///< made active and enabled, not started yet
    std::uint64_t nextComponentOrder_ = 0;
    std::vector<Component*>* batch_ = nullptr; ///< components made by an instantiate in progress
    bool destroyPending_ = false;
    Scheduler scheduler_{*this}; ///< delayed calls and routines

    std::unique_ptr<PhysicsWorld> physics_;
    SceneManager scenes_;
    std::function<void()> frameRenderer_;

    // Plain sums of frame times; read through gameTime() and realTime(), which round them.
    double gameTime_ = 0;
    double realTime_ = 0;
    double accumulator_ = 0; ///< game seconds not yet stepped
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    double timeScale_ = 1;
    long frameCount_ = 0;
    long stepCount_ = 0;
    int targetFrameRate_ = 60;
    bool inStep_ = false;
};

/// What `componentsOfType` gives: the engine's list of one type, skipping the components whose
/// destruction was asked for. (A plain forward range; the web build's library has no range views.)
template <class T> class Engine::ComponentsOf {
public:
    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using difference_type = std::ptrdiff_t;
        using value_type = T*;
        using pointer = T**;
        using reference = T*;
        iterator() = default;
        iterator(const std::vector<Component*>* list, std::size_t at) : list_(list), at_(at) { skipDying(); }
        T* operator*() const { return static_cast<T*>((*list_)[at_]); }
        iterator& operator++()
        {
            ++at_;
            skipDying();
            return *this;
        }
        iterator operator++(int)
        {
            iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const iterator& other) const { return at_ == other.at_; }

    private:
        void skipDying()
        {
            while (at_ < list_->size() && Engine::dying(*(*list_)[at_])) {
                ++at_;
            }
        }
        const std::vector<Component*>* list_ = nullptr;
        std::size_t at_ = 0;
    };

    explicit ComponentsOf(const std::vector<Component*>& list) : list_(&list) {}
    [[nodiscard]] iterator begin() const { return {list_, 0}; }
    [[nodiscard]] iterator end() const { return {list_, list_->size()}; }

private:
    const std::vector<Component*>* list_;
};
