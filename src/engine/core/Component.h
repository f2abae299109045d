#pragma once

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

class Engine;
class Fields;
class GameObject;
struct Collision;

/// Which clock a delayed call or wait runs on.
enum class TimeBase {
    Game, ///< scaled game time: stretches in slow motion, stops at time scale 0
    Real, ///< real time since start: runs on whatever the time scale
};

/// Base of every piece of behaviour on a scene object.
///
/// Hook order for a component of an active object:
///   awake (on creation) -> onEnable -> start (once, later) -> fixedUpdate / update / lateUpdate ...
///   -> onDisable -> onDestroy.
///
/// - `awake` runs inside `Engine::instantiate`, `GameObject::addComponent` and scene loads, for every
///   component of an active object, enabled or not. A component of an inactive object is woken when
///   the object first becomes active.
/// - `onEnable` runs right after `awake` when the component is enabled, and again every time the
///   component or its object becomes enabled and active. `onDisable` is its mirror.
/// - `start` runs once, before the component's first fixedUpdate or update, and only once it is enabled
///   and active. Between instantiate and the first frame a spawner can still set fields or disable the
///   component, and `start` sees that.
/// - `fixedUpdate` runs once per physics step (0.02 s of game time); at time scale 0 there are none.
///   Forces added here act during the following world step.
/// - `update` and `lateUpdate` run every frame, also at time scale 0.
/// - `onCollisionEnter` runs after the world step in which two colliders began touching.
/// - `onDestroy` runs when destruction takes effect: after the current physics step or frame phase.
///
/// Disabled components and components of inactive objects get no step, frame or contact calls.
/// No hook may delete the world or an object directly: use `Engine::destroy`.
class Component : public Object {
public:
    ~Component() override;

    [[nodiscard]] GameObject& gameObject() const { return *gameObject_; }
    /// Whether the component is on an object yet (it is from `readFields` and `awake` on).
    [[nodiscard]] bool attached() const { return gameObject_ != nullptr; }
    [[nodiscard]] Engine& engine() const;

    [[nodiscard]] bool enabled() const { return enabled_; }
    /// Enables or disables the component; runs onEnable/onDisable when its object is active.
    void setEnabled(bool enabled);
    /// Enabled, on an object that is active in the hierarchy, and not destroyed.
    [[nodiscard]] bool isActiveAndEnabled() const;

    // Delayed calls. They belong to this component and die with it; they also run while it is
    // disabled or its object is hidden.

    /// Calls `fn` after `seconds`, replacing a pending call of the same purpose.
    void invoke(std::string_view purpose, float seconds, std::function<void()> fn,
                TimeBase base = TimeBase::Game);
    /// Calls `fn` after `seconds` in addition to any pending call of the same purpose.
    void invokeAnother(std::string_view purpose, float seconds, std::function<void()> fn,
                       TimeBase base = TimeBase::Game);
    /// Cancels every pending call of `purpose`.
    void cancelInvoke(std::string_view purpose);
    /// Cancels every pending call of this component.
    void cancelInvoke();
    [[nodiscard]] bool isInvoking(std::string_view purpose) const;

    // Routines: coroutines that wait across frames. They end with the component, and when its
    // object is hidden.

    /// Starts `routine` under `name`; it runs at once up to its first wait.
    void startRoutine(std::string_view name, Routine routine);
    /// Stops every running routine of this component started under `name`.
    void stopRoutine(std::string_view name);
    void stopAllRoutines();

protected:
    Component() = default;

    /// On creation (see class comment). Other components of the object already exist.
    virtual void awake() {}
    /// Each time the component becomes enabled and active.
    virtual void onEnable() {}
    /// Once, before the first step or frame, when enabled.
    virtual void start() {}
    // The empty versions of the step, frame and contact hooks note that they ran, and the engine
    // stops calling them: only components that override a hook pay for it.

    /// Every physics step.
    virtual void fixedUpdate();
    /// Every frame.
    virtual void update();
    /// Every frame, after all updates, delayed calls and routines.
    virtual void lateUpdate();
    /// A contact of one of this object's colliders began; runs after the world step.
    virtual void onCollisionEnter(const Collision& collision);
    /// Each time the component stops being enabled and active.
    virtual void onDisable() {}
    /// When destruction takes effect, if `awake` ran.
    virtual void onDestroy() {}
    /// The app lost (true) or regained (false) the foreground.
    virtual void onApplicationPause(bool /*paused*/) {}

    /// Reads the field values a template gives this component, before `awake`.
    virtual void readFields(const Fields& /*fields*/) {}

    /// Engine components with bodies, shapes and joints wake before game components.
    [[nodiscard]] virtual int wakeOrder() const { return 100; }

private:
    friend class Engine;
    friend class GameObject;
    friend class Scheduler;

    /// Runs `fn` as this component's `what`; an error it throws is logged and ends `fn` only.
    template <class F> void guard(const char* what, F&& fn) const
    {
        try {
            fn();
        } catch (const std::exception& e) {
            logError(what, e.what());
        }
    }
    void logError(const char* what, const char* error) const;
    /// The class name, for messages.
    [[nodiscard]] std::string typeName() const;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;   ///< waiting in the engine's pending starts
    std::uint64_t order_ = 0;    ///< creation order in the engine
    bool enabledHooked_ = false; ///< onEnable ran without a matching onDisable
    /// Hooks whose empty version ran: the component does not override them.
    enum Hook : std::uint8_t { FIXED_UPDATE = 1, UPDATE = 2, LATE_UPDATE = 4, COLLISION_ENTER = 8 };
    std::uint8_t unusedHooks_ = 0;
    /// Hooks whose engine list holds this component. It leaves a list while it cannot run (not
    /// started, disabled, hidden) and comes back in its place when it can.
    std::uint8_t listedHooks_ = FIXED_UPDATE | UPDATE | LATE_UPDATE;
    bool destroyed_ = false; ///< destruction requested
    bool finalized_ = false; ///< destruction took effect; about to be freed
};
