// The preference store opened on any file (a damaged or foreign one, or a store another program
// wrote odd values into), with the same bytes as its journal of unsaved changes and as its last good
// copy, then read through its public functions.
#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {
std::filesystem::path folder;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Log::setQuiet(true);
    std::string pattern = (std::filesystem::temp_directory_path() / "stickfight-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::abort();
    }
    folder = pattern;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path file = folder / "preferences.db";
    for (const char* suffix : {"", ".unsaved", ".good"}) {
        std::ofstream out(std::filesystem::path(file).concat(suffix), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    {
        const Preferences store(file);
        // The keys the game keeps progress under, and one named by the input's tail.
        const std::string named(reinterpret_cast<const char*>(data) + size - std::min<std::size_t>(size, 8),
                                std::min<std::size_t>(size, 8));
        for (const std::string& key :
             {std::string("coins"), std::string("level_current"), std::string("level_unlocked"), named}) {
            (void)store.getInt(key, 0);
            (void)store.getString(key, "");
            (void)store.hasKey(key);
        }
    }
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::filesystem::remove_all(entry.path(), ec);
    }
    return 0;
}
