/*
 * Names the Character fields that JSON_RECORD covers; a new field must be added here too.
 */
#include "services/Character.h"

#include "engine/core/JsonRecord.h"

JSON_RECORD(Character, id, name, image, head, prefab, cost, attackValue, defendValue, complexValue)
