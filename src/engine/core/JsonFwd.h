#pragma once

#include <nlohmann/json_fwd.hpp>

/// The JSON value type, declared only: headers that pass JSON by reference include this one;
/// the sources that read or build JSON include "engine/core/Json.h".
using Json = nlohmann::json;
