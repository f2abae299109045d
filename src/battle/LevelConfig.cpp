#include "battle/LevelConfig.h"

LevelConfig::LevelConfig() = default;
