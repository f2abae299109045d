#pragma once

#include <concepts>
#include <memory>
#include <type_traits>

/// Assign-if-changed for references held in fields (UI properties that rebuild only on change).
class SetPropertyUtilityExt {
public:
    /// Stores `newValue` into the field `current` only when it differs; true when it did. Both
    /// empty is no change; an empty field given a value is a change. Two set references are
    /// compared by their targets' own `==` when the target type has one, by identity otherwise.
    /// Works with raw pointers, `std::shared_ptr` and anything else that compares with nullptr.
    template <class T> static bool SetClass(T& current, const T& newValue)
    {
        const bool currentNull = current == nullptr;
        const bool newNull = newValue == nullptr;
        if (currentNull && newNull) {
            return false;
        }
        if (!currentNull && !newNull && same(current, newValue)) {
            return false;
        }
        current = newValue;
        return true;
    }

private:
    template <class T> static bool same(const T& a, const T& b)
    {
        using Target = std::remove_cvref_t<decltype(*a)>;
        if constexpr (std::equality_comparable<Target>) {
            return *a == *b;
        } else {
            return a == b;
        }
    }
};
