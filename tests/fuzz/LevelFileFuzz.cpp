// The level file's parser on any text: every line either becomes a playable level or is logged.
#include "battle/OneLevelMode.h"
#include "engine/core/Log.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Log::setQuiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const LevelConfig& level : OneLevelMode::parseLevels(text, "fuzz")) {
        // What the spawner relies on: some enemies, not too many, sound numbers.
        if (level.aiConfig.empty() || level.aiConfig.size() > OneLevelMode::MAX_ENEMIES ||
            !(level.playerConfig.bs > 0 && level.playerConfig.bs <= OneLevelMode::MAX_BODY_SCALE)) {
            std::abort();
        }
        for (const ManConfig& enemy : level.aiConfig) {
            if (!(enemy.hp > 0 && std::isfinite(enemy.pos.x) && enemy.bs <= OneLevelMode::MAX_BODY_SCALE)) {
                std::abort();
            }
        }
    }
    return 0;
}
