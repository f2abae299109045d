#pragma once

#include <optional>
#include <string>
#include <string_view>

/// Reads and deletes the game's local cache files (see `PathHelper`).
class FileHelper {
public:
    /// The whole text of the file at `filePath` (UTF-8, a leading byte-order mark dropped); nothing
    /// when no file is there. An existing file that cannot be read is logged as an error and also
    /// yields nothing, so the caller falls back to its defaults.
    [[nodiscard]] static std::optional<std::string> readAllText(std::string_view filePath);
    /// Deletes the remote configuration cache file if there is one; nothing happens otherwise.
    static void DeleteRemoteConfigCacheFile();
};
