#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    /// At most `most` bytes of the file and one more, to tell a longer file; nothing when it is
    /// missing or unreadable.
    [[nodiscard]] static std::optional<std::string> readText(const std::filesystem::path& file,
                                                             std::size_t most);
    /// Writes the whole text through a temporary file beside it and a rename, so a crash leaves the
    /// old file or the new one, never half of one. The temporary file's name is one of its own, made
    /// with O_EXCL, so no file of the user's ("<file>.tmp" or any other) is touched; a failed write
    /// removes it. Makes missing directories.
    static bool writeText(const std::filesystem::path& file, std::string_view text);
    /// Gets `file` ready to be written at the end of a run, so a run that could not write it is
    /// refused before it changes anything: makes the missing folders above it and creates and deletes
    /// a probe beside it, of a name of its own made with O_EXCL, which no permission bits can foretell
    /// (root, read-only mounts, /proc). No file or folder that was there is touched. Why `file` cannot
    /// be written, or nothing; the folders made are added to `made`, outermost first, for `unmake`.
    [[nodiscard]] static std::optional<std::string> prepareOutput(const std::filesystem::path& file,
                                                                  std::vector<std::filesystem::path>& made);
    /// Removes the folders `prepareOutput` made (innermost first, only while empty) and clears `made`.
    static void unmake(std::vector<std::filesystem::path>& made);
    /// Deletes the file; a missing file is not an error.
    static bool remove(const std::filesystem::path& file);
};
