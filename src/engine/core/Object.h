#pragma once

#include <memory>

/// Base of everything the engine owns and game code may refer to: scene
/// objects and components. Identity only; not copyable or movable.
class Object {
public:
    /// Shared with every `Ref` to this object; `target` is cleared when the object dies.
    struct Lifetime {
        Object* target;
    };

    Object() : lifetime_(std::make_shared<Lifetime>(Lifetime{this})) {}
    virtual ~Object() { lifetime_->target = nullptr; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    [[nodiscard]] const std::shared_ptr<Lifetime>& lifetime() const { return lifetime_; }

private:
    std::shared_ptr<Lifetime> lifetime_;
};

/// A reference to a scene object or component that knows when its target was
/// destroyed: it then reads as empty, like a reference that was never set.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target)
    {
        if (target) {
            lifetime_ = static_cast<const Object*>(target)->lifetime();
        }
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    /// The target, or nullptr when unset or destroyed.
    [[nodiscard]] T* get() const
    {
        return lifetime_ && lifetime_->target ? static_cast<T*>(lifetime_->target) : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    void reset() { lifetime_.reset(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    std::shared_ptr<Object::Lifetime> lifetime_;
};
