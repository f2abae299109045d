#pragma once

#include "engine/core/Component.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

/// The component types templates may name, by type name. Each subsystem registers its
/// own types once at start-up.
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
