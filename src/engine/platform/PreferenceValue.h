#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>

/// One stored value: an integer (64 bits in the file) or a text of any bytes.
using PreferenceValue = std::variant<std::int64_t, std::string>;
/// Values by key.
using PreferenceValues = std::map<std::string, PreferenceValue, std::less<>>;

/// A change the run made to one key and the file does not hold yet: the key went from `base`, the
/// value it had when the run first changed it, to `value`. Nothing stands for an absent key.
struct PreferenceChange {
    std::optional<PreferenceValue> base;
    std::optional<PreferenceValue> value;

    bool operator==(const PreferenceChange&) const = default;
};
/// Changes by key.
using PreferenceChanges = std::map<std::string, PreferenceChange, std::less<>>;
