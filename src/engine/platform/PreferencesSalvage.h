#pragma once

#include "engine/platform/PreferenceValue.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

/// Rows read page by page out of a damaged store file, for the values a walk through its table
/// could not reach (a damaged interior page cuts off every page below it).
///
/// Each page is read as if it were the root of the preference table, by SQLite's own b-tree reader:
/// the file's bytes are copied into memory under a fresh schema page that names every page as the
/// root of a table of the store's shape. Pages of the table give their rows; any other page,
/// and a damaged one, gives none.
class PreferencesSalvage {
public:
    /// Largest file read (bytes); a store of the game's keys is a few pages.
    static constexpr std::uintmax_t MAX_FILE_SIZE = 16 * 1024 * 1024;

    /// Adds to `into` the rows of every page of `file` whose key `into` does not hold yet; the number
    /// added.
    static std::size_t readPages(const std::filesystem::path& file, PreferenceValues& into);
};
