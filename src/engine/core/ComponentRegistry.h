#pragma once

#include "engine/core/Component.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

/// The component types templates may name, by type name. The engine's own are always there; each
/// game module adds its own with its one registration function (`registerFightComponents` and so
/// on), which the game and the test fixtures call.
class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    [[nodiscard]] static ComponentRegistry& instance();

    template <class T> void add(std::string name)
    {
        factories_[std::move(name)] = [] { return std::make_unique<T>(); };
    }
    /// A new component of the named type; null when the name is unknown.
    [[nodiscard]] std::unique_ptr<Component> create(std::string_view name) const;
    [[nodiscard]] bool has(std::string_view name) const { return factories_.contains(name); }

private:
    ComponentRegistry();
    std::map<std::string, Factory, std::less<>> factories_;
};

/// Adds the engine's component types (bodies, colliders, joints, UI, sprites, cameras, sound).
void registerEngineComponents(ComponentRegistry& registry);
