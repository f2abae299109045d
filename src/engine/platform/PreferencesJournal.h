#pragma once

#include "engine/platform/PreferenceValue.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

/// The store's side journal: the changes a run could not write to a busy store, kept in a small file
/// beside it for the next start to merge in before anything reads. A SQLite file of its own, written
/// whole to a temporary file, synced and renamed over the last one, so a journal is always one run's
/// whole set of changes; read only once SQLite's check of it passes.
class PreferencesJournal {
public:
    /// Largest journal read (bytes); one run changes a few dozen keys.
    static constexpr std::uintmax_t MAX_FILE_SIZE = 16 * 1024 * 1024;

    /// The journal of the store in `store`: "<store>.unsaved".
    [[nodiscard]] static std::filesystem::path pathFor(const std::filesystem::path& store);
    /// Writes `changes` to `file`, replacing what it held; false, saying why, when it cannot (the last
    /// journal is kept then).
    static bool write(const std::filesystem::path& file, const PreferenceChanges& changes, std::string& why);
    /// The changes in `file`: none when there is no journal, nothing (saying why) when it cannot be
    /// read whole.
    [[nodiscard]] static std::optional<PreferenceChanges> read(const std::filesystem::path& file,
                                                               std::string& why);
};
