#pragma once

#include <string>

/// Where the game's local cache files live, under the app's private data directory.
///
/// The paths are worked out once, on the first call of any of these, from `Files::dataDir()` as
/// it is then, and never change afterwards: set the data directory (`--data-dir`, or
/// `Files::setDataDir` in a test) before anything asks for a cache path.
class PathHelper {
public:
    /// The app's private data directory.
    [[nodiscard]] static const std::string& CACHE_ROOT_DIRECTORY();
    /// The folder of the cache files: CACHE_ROOT_DIRECTORY/cache.
    [[nodiscard]] static const std::string& CACHE_DATA_DIRECTORY();
    /// The remote configuration cache file: CACHE_DATA_DIRECTORY/remote_config.json.
    [[nodiscard]] static const std::string& CACHE_REMOTE_CONFIG_FILE();

    /// The folder name under CACHE_ROOT_DIRECTORY.
    static constexpr const char* CACHE_FOLDER_NAME = "cache";
    /// The file name of the remote configuration cache.
    static constexpr const char* REMOTE_CONFIG_FILE_NAME = "remote_config.json";
};
