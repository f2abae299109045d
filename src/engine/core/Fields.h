#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/JsonFwd.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

/// The field values a template gives one component, read by name in `readFields`:
///
///     void FightCollider::readFields(const Fields& f) {
///         f.read("damageRate", damageRate);
///         f.read("ownerGameObject", ownerGameObject); // a path in the tree
///         f.read("radius", radius, {0, 100});         // a number that must lie in a range
///     }
///
/// An absent field leaves the member as it is. A value of the wrong type, a number that is not
/// finite or does not fit the member (or its range) logs an error naming the template and the
/// field, and also leaves the member as it is.
class Fields {
public:
    /// Closed bounds for a number, or for each coordinate of a vector.
    struct Range {
        float min;
        float max;
    };

    Fields(const Json& values, GameObject& root, std::string where);

    [[nodiscard]] bool has(std::string_view name) const;
    [[nodiscard]] const Json& raw() const { return values_; }

    /// Plain values: numbers, flags, texts, vectors, colours and lists of them.
    void read(std::string_view name, float& out) const;
    void read(std::string_view name, double& out) const;
    void read(std::string_view name, bool& out) const;
    void read(std::string_view name, std::string& out) const;
    void read(std::string_view name, Vec2& out) const;
    void read(std::string_view name, Vec3& out) const;
    void read(std::string_view name, Color& out) const;
    void read(std::string_view name, std::vector<float>& out) const;
    void read(std::string_view name, std::vector<int>& out) const;
    void read(std::string_view name, std::vector<std::string>& out) const;
    void read(std::string_view name, std::vector<Vec2>& out) const;
    void read(std::string_view name, std::vector<Vec3>& out) const;
    void read(std::string_view name, std::vector<Color>& out) const;
    /// Numbers and vectors whose every coordinate must lie in `range`.
    void read(std::string_view name, float& out, Range range) const;
    void read(std::string_view name, Vec2& out, Range range) const;
    void read(std::string_view name, Vec3& out, Range range) const;
    void read(std::string_view name, std::vector<Vec2>& out, Range range) const;
    /// Whole numbers and enumerations (by their number), checked against the member's type.
    template <class T>
    requires((std::is_integral_v<T> && !std::is_same_v<T, bool>) ||
             std::is_enum_v<T>) void read(std::string_view name, T& out) const
    {
        using Number = typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>,
                                                   std::type_identity<T>>::type;
        using Limits = std::numeric_limits<Number>;
        long long value = 0;
        const long long top = std::numeric_limits<long long>::max();
        if (readInteger(name, value, std::is_signed_v<Number> ? static_cast<long long>(Limits::min()) : 0,
                        Limits::max() > static_cast<unsigned long long>(top)
                            ? top
                            : static_cast<long long>(Limits::max()))) {
            out = static_cast<T>(value);
        }
    }

    /// An object of the tree, by path from its root ("" or "." is the root itself).
    void read(std::string_view name, Ref<GameObject>& out) const;
    /// The component of type C on the object at a path.
    template <class C> void read(std::string_view name, Ref<C>& out) const
    {
        std::string path;
        if (GameObject* o = object(name, path)) {
            if (C* c = componentOf<C>(name, *o, path)) {
                out = c;
            }
        }
    }
    /// A list of objects or components, by paths.
    template <class C> void read(std::string_view name, std::vector<Ref<C>>& out) const
    {
        std::vector<std::string> paths;
        if (!pathList(name, paths)) {
            return;
        }
        out.clear();
        for (const std::string& path : paths) {
            if (GameObject* o = find(name, path)) {
                if (C* c = componentOf<C>(name, *o, path)) {
                    out.push_back(c);
                }
            }
        }
    }

    /// The entries of a list of JSON objects, each read as fields of its own (records that hold
    /// references, such as a weapon's body and anchor).
    [[nodiscard]] std::vector<Fields> list(std::string_view name) const;

    /// Logs an error about field `name`.
    void fail(std::string_view name, std::string_view why) const;

private:
    [[nodiscard]] bool readInteger(std::string_view name, long long& out, long long min, long long max) const;
    /// The object at the path the field gives, or null (logged unless the field is absent or null).
    [[nodiscard]] GameObject* object(std::string_view name, std::string& path) const;
    /// The path texts of a list field; false (logged unless absent) when there is no such list.
    [[nodiscard]] bool pathList(std::string_view name, std::vector<std::string>& paths) const;
    [[nodiscard]] GameObject* find(std::string_view name, const std::string& path) const;
    template <class C> C* componentOf(std::string_view name, GameObject& o, const std::string& path) const
    {
        if constexpr (std::is_same_v<C, GameObject>) {
            return &o;
        } else {
            C* c = o.getComponent<C>();
            if (!c) {
                fail(name, "the object at \"" + path + "\" has no such component");
            }
            return c;
        }
    }

    const Json& values_;
    GameObject& root_;
    std::string where_;
};
