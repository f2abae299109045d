#pragma once

#include <optional>

/// A calendar day in the player's time zone.
struct LocalDate {
    int year = 1970;
    int month = 1; ///< 1..12
    int day = 1;   ///< 1..31

    /// Today, or the day set with `setToday`.
    [[nodiscard]] static LocalDate today();
    /// Fixes "today" for tests and demos; nothing: the system clock again.
    static void setToday(std::optional<LocalDate> day);

    bool operator==(const LocalDate&) const = default;
};
