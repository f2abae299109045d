#pragma once

#include "engine/platform/Files.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

// The cache paths are fixed at their first use for the whole process, so every test of this
// binary that touches them shares one scratch data directory, named by the process id. Whichever
// suite runs first sets it; it is removed at exit.
inline void useScratchDataDir()
{
    static const bool once = [] {
        namespace fs = std::filesystem;
        const fs::path dir =
            fs::temp_directory_path() / ("stickfight-cache-test-" + std::to_string(getpid()));
        if (Files::dataDir() != dir) {
            fs::create_directories(dir);
            Files::setDataDir(dir);
        }
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(fs::temp_directory_path() / ("stickfight-cache-test-" + std::to_string(getpid())),
                           ec);
        });
        return true;
    }();
    (void)once;
}
