#pragma once

#include "engine/core/JsonFwd.h"

#include <filesystem>
#include <string_view>

/// Figures of a run, written as one JSON object at exit when `--report FILE` is given.
/// Any part of the game may add its own.
class Report {
public:
    /// Sets (or replaces) one figure.
    static void set(std::string_view key, Json value);
    /// The figures so far.
    [[nodiscard]] static Json& figures();
    /// Writes the figures to `file`; false, with an error logged, if it cannot.
    static bool write(const std::filesystem::path& file);
};
