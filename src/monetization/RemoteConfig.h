#pragma once

#include <cstdint>
#include <string_view>

/// The game's remotely configurable interstitial pacing, loaded at game start from the remote
/// configuration cache file, or built from the defaults. Its field names are the file's JSON keys.
struct RemoteConfig {
    float interstitial_pause_interval = 60.0f;
    std::int32_t interstitial_level_interval = 3;
    std::int32_t interstitial_level_show = 5;
    float interstitial_time_interval = 120.0f;

    /// The record loaded by `init`; null until it has run.
    [[nodiscard]] static const RemoteConfig* Instance();

    /// Loads the record from the cache file into `Instance`, replacing any earlier one. No file: the
    /// defaults, quietly. A file that is not a JSON object: the defaults and one warning. A key of
    /// the wrong type or out of range keeps its default, with a warning naming it.
    static void init();

    /// The record `text` describes, on the rules of `init`.
    [[nodiscard]] static RemoteConfig parse(std::string_view text);
};
