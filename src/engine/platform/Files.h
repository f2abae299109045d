#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

/// Files in the app's private data directory (and paths in general).
class Files {
public:
    /// The app's private data directory: set at start-up (`--data-dir`), else
    /// $XDG_DATA_HOME/stickfight, else ~/.local/share/stickfight, else stickfight-data in the working
    /// directory; empty when none of these can be found.
    [[nodiscard]] static const std::filesystem::path& dataDir();
    static void setDataDir(std::filesystem::path dir);
    /// The directory used when none is set; empty when none can be found.
    [[nodiscard]] static std::filesystem::path defaultDataDir();

    [[nodiscard]] static std::string combine(std::string_view a, std::string_view b);
    [[nodiscard]] static bool exists(const std::filesystem::path& file);
    /// The whole file as text; nothing when it is missing or unreadable.
    [[nodiscard]] static std::optional<std::string> readText(const std::filesystem::path& file);
    /// Writes the whole text through a temporary file "<file>.tmp" and a rename, so a crash leaves the
    /// old file or the new one, never half of one; a failed write removes the temporary file. Makes
    /// missing directories.
    static bool writeText(const std::filesystem::path& file, std::string_view text);
    /// Why writeText(file) could not work, checked without writing anything; nothing when it could.
    [[nodiscard]] static std::optional<std::string> cannotWrite(const std::filesystem::path& file);
    /// Deletes the file; a missing file is not an error.
    static bool remove(const std::filesystem::path& file);
};
