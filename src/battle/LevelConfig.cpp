#include "battle/LevelConfig.h"

#include "engine/core/JsonRecord.h"

// The level file's records: one LevelConfig a line, its fighters as ManConfig.
JSON_RECORD(ManConfig, dr, hp, bs, mi, ac, wa, adc, pos)
JSON_RECORD(LevelConfig, aiConfig, playerConfig, mission_hp, mission_time)

LevelConfig::LevelConfig() = default;
