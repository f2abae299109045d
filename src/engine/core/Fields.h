#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

#include <string>
#include <string_view>
#include <vector>

/// The field values a template gives one component, read by name in `readFields`:
///
///     void FightCollider::readFields(const Fields& f) {
///         f.read("damageRate", damageRate);
///         f.read("ownerGameObject", ownerGameObject); // a path in the tree
///     }
///
/// An absent field leaves the member as it is. A value of the wrong type logs an error naming
/// the template and the field, and also leaves the member as it is.
class Fields {
public:
    Fields(const Json& values, GameObject& root, std::string where)
        : values_(values), root_(root), where_(std::move(where))
    {
    }

    [[nodiscard]] bool has(std::string_view name) const
    {
        return values_.is_object() && values_.contains(name);
    }
    [[nodiscard]] const Json& raw() const { return values_; }

    /// Plain values: numbers, flags, texts, vectors, colours, lists of them, JSON_RECORD records.
    template <class T> void read(std::string_view name, T& out) const
    {
        if (!has(name)) {
            return;
        }
        try {
            out = values_[std::string(name)].template get<T>();
        } catch (const Json::exception& e) {
            fail(name, e.what());
        }
    }

    /// An object of the tree, by path from its root ("" or "." is the root itself).
    void read(std::string_view name, Ref<GameObject>& out) const
    {
        if (GameObject* o = object(name)) {
            out = o;
        }
    }
    /// The component of type C on the object at a path.
    template <class C> void read(std::string_view name, Ref<C>& out) const
    {
        if (C* c = component<C>(name)) {
            out = c;
        }
    }
    /// A list of objects or components, by paths.
    template <class C> void read(std::string_view name, std::vector<Ref<C>>& out) const
    {
        if (!has(name)) {
            return;
        }
        const Json& list = values_[std::string(name)];
        if (!list.is_array()) {
            fail(name, "expected a list of paths");
            return;
        }
        out.clear();
        for (const Json& path : list) {
            if (auto* target = resolve<C>(name, path)) {
                out.push_back(target);
            }
        }
    }

    /// The entries of a list of JSON objects, each read as fields of its own (records that hold
    /// references, such as a weapon's body and anchor).
    [[nodiscard]] std::vector<Fields> list(std::string_view name) const
    {
        std::vector<Fields> items;
        if (!has(name)) {
            return items;
        }
        const Json& list = values_[std::string(name)];
        if (!list.is_array()) {
            fail(name, "expected a list");
            return items;
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            items.emplace_back(list[i], root_,
                               where_ + "." + std::string(name) + "[" + std::to_string(i) + "]");
        }
        return items;
    }

    /// Logs an error about field `name`.
    void fail(std::string_view name, std::string_view why) const
    {
        Log::error(where_ + "." + std::string(name) + ": " + std::string(why));
    }

private:
    [[nodiscard]] GameObject* object(std::string_view name) const
    {
        return has(name) ? resolve<GameObject>(name, values_[std::string(name)]) : nullptr;
    }
    template <class C> [[nodiscard]] C* component(std::string_view name) const
    {
        return has(name) ? resolve<C>(name, values_[std::string(name)]) : nullptr;
    }
    template <class C> C* resolve(std::string_view name, const Json& path) const
    {
        if (path.is_null()) {
            return nullptr;
        }
        if (!path.is_string()) {
            fail(name, "expected a path text");
            return nullptr;
        }
        const std::string text = path.get<std::string>();
        GameObject* o = text.empty() || text == "." ? &root_ : root_.find(text);
        if (!o) {
            fail(name, "no object at \"" + text + "\"");
            return nullptr;
        }
        if constexpr (std::is_same_v<C, GameObject>) {
            return o;
        } else {
            C* c = o->getComponent<C>();
            if (!c) {
                fail(name, "the object at \"" + text + "\" has no such component");
            }
            return c;
        }
    }

    const Json& values_;
    GameObject& root_;
    std::string where_;
};
