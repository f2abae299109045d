#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include <stdlib.h>

/// A fresh, empty folder under the system's temporary one, named after `prefix`, removed with
/// everything in it when the object goes. `path` is empty if the folder could not be made.
class ScratchDir {
public:
    explicit ScratchDir(std::string_view prefix = "stickfight-test")
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (mkdtemp(pattern.data())) {
            path = pattern;
        }
    }
    ~ScratchDir()
    {
        if (!path.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::filesystem::path path;
};
