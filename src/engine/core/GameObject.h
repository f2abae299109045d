#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

class Engine;
class Rigidbody;

/// A scene object: a name, a tag, an active flag, a place in the object tree, a
/// transform and components. Made and owned by the `Engine`.
///
/// Transform: local position, rotation (degrees counter-clockwise about z) and scale
/// relative to the parent. An object with a `Rigidbody` follows its body: its world pose
/// is the body's, and setting its position or rotation moves the body. Moving, turning or
/// scaling an object carries its descendants along, bodies included; scaling also rescales
/// the colliders and joint anchors beneath it.
class GameObject final : public Object {
public:
    ~GameObject() override;

    [[nodiscard]] const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    [[nodiscard]] const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    [[nodiscard]] bool compareTag(std::string_view tag) const { return tag_ == tag; }

    [[nodiscard]] bool activeSelf() const { return active_; }
    /// Active itself and all its ancestors.
    [[nodiscard]] bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Shows or hides the object; hiding disables its bodies and stops its components' routines.
    void setActive(bool active);

    [[nodiscard]] GameObject* parent() const { return parent_; }
    [[nodiscard]] const std::vector<GameObject*>& children() const { return children_; }
    /// Moves the object under `parent` (nullptr: to the top), keeping its world pose.
    void setParent(GameObject* parent);
    /// The descendant at `path` ("arm/hand"), nullptr when there is none.
    [[nodiscard]] GameObject* find(std::string_view path) const;
    /// True once destruction was requested.
    [[nodiscard]] bool isDestroyed() const { return destroyed_; }

    // Transform, in world units and degrees.
    [[nodiscard]] Vec3 position() const;
    /// `position()` without the depth, which costs a walk up the chain: for what only looks at x and y.
    [[nodiscard]] Vec2 planePosition() const;
    void setPosition(Vec3 position);
    [[nodiscard]] Vec3 localPosition() const;
    void setLocalPosition(Vec3 position);
    [[nodiscard]] float rotation() const;
    void setRotation(float degrees);
    [[nodiscard]] float localRotation() const;
    void setLocalRotation(float degrees);
    [[nodiscard]] Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 scale);
    /// Product of the scales from the root down to this object.
    [[nodiscard]] Vec3 lossyScale() const;
    /// A point in this object's local space, in world space.
    [[nodiscard]] Vec2 transformPoint(Vec2 local) const;
    [[nodiscard]] Vec2 inverseTransformPoint(Vec2 world) const;

    // Components.
    template <class T, class... Args> T* addComponent(Args&&... args)
    {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        attach(std::move(component));
        return raw;
    }
    /// The first T on this object that is not being destroyed. The answer is remembered by type
    /// until a component anywhere comes, goes or is asked to go.
    template <class T> [[nodiscard]] T* getComponent() const
    {
        if (tearingDown_) {
            return findComponent<T>();
        }
        const std::type_info* type = &typeid(T);
        const std::uint64_t generation = componentsGeneration();
        for (Found& f : found_) {
            if (f.type == type) {
                if (f.generation != generation) {
                    f = {type, generation, erased(findComponent<T>())};
                }
                return static_cast<T*>(f.typed);
            }
        }
        T* t = findComponent<T>();
        found_.push_back({type, generation, erased(t)});
        return t;
    }
    template <class T> [[nodiscard]] std::vector<T*> getComponents() const
    {
        std::vector<T*> found;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) {
                found.push_back(t);
            }
        }
        return found;
    }
    /// The first T on this object or a descendant, depth first.
    template <class T> [[nodiscard]] T* getComponentInChildren() const
    {
        if (T* own = getComponent<T>()) {
            return own;
        }
        for (GameObject* child : children_) {
            if (T* t = child->getComponentInChildren<T>()) {
                return t;
            }
        }
        return nullptr;
    }
    /// The first T on this object or an ancestor.
    template <class T> [[nodiscard]] T* getComponentInParent() const
    {
        for (const GameObject* o = this; o; o = o->parent_) {
            if (T* t = o->getComponent<T>()) {
                return t;
            }
        }
        return nullptr;
    }
    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    [[nodiscard]] Engine& engine() const { return *engine_; }
    /// The body this object follows, if it has one.
    [[nodiscard]] Rigidbody* body() const { return body_; }

private:
    friend class Engine;
    friend class Rigidbody;

    GameObject(Engine& engine, std::string name);
    template <class T> [[nodiscard]] static void* erased(T* t)
    {
        return const_cast<void*>(static_cast<const void*>(t));
    }
    template <class T> [[nodiscard]] T* findComponent() const
    {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) {
                return t;
            }
        }
        return nullptr;
    }
    /// The engine's count of components coming, going and being asked to go (`getComponent`'s answers hold
    /// while it stays).
    [[nodiscard]] std::uint64_t componentsGeneration() const;
    void attach(std::unique_ptr<Component> component);
    /// Recomputes the cached activeInHierarchy of this object and its descendants, after its
    /// active flag or its parent changed.
    void refreshActiveInHierarchy();
    /// Its pose or scale changed: what a frame shows may have too.
    void moved();
    /// The world depth: the local depths summed up the chain (a body has no depth of its own).
    [[nodiscard]] float worldZ() const;
    /// Re-places bodies beneath this object after its pose or scale changed.
    void carryDescendants(bool rescaled);

    Engine* engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool active_ = true;
    bool activeInHierarchy_ = true; ///< active_ and every ancestor's; kept by refreshActiveInHierarchy
    bool destroyed_ = false;
    bool released_ = false; ///< destruction took effect; freed at the end of this round
    bool keptAcrossScenes_ = false;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    /// `getComponent`'s answers: the component as the type asked for (null for none), by type.
    struct Found {
        const std::type_info* type;
        std::uint64_t generation;
        void* typed;
    };
    mutable std::vector<Found> found_;
    bool tearingDown_ = false; ///< its components are being freed: nothing is remembered
    Rigidbody* body_ = nullptr;

    Vec3 localPosition_;
    float localRotation_ = 0;
    Vec3 localScale_{1, 1, 1};
};
