#pragma once

#include "engine/core/Math.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

using Json = nlohmann::json;

/// Maps a plain record from and to a JSON object by field name; members absent from the
/// object keep the record's defaults:
///     struct ManConfig { int id = 0; float hp = 100; };
///     JSON_RECORD(ManConfig, id, hp)
#define JSON_RECORD(Type, ...) NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Type, __VA_ARGS__)

/// Reads one record of a type declared with JSON_RECORD from `text`. On malformed text or a
/// member of the wrong type, returns nothing and, when given, says why in `error`.
template <class T> std::optional<T> parseRecord(std::string_view text, std::string* error = nullptr)
{
    try {
        return Json::parse(text).get<T>();
    } catch (const Json::exception& e) {
        if (error) {
            *error = e.what();
        }
        return std::nullopt;
    }
}

// Vectors are [x, y(, z)] arrays or {"x":..,"y":..} objects; colours are [r, g, b(, a)] in 0..1
// or "#rrggbb(aa)" texts.
void from_json(const Json& j, Vec2& v);
void from_json(const Json& j, Vec3& v);
void from_json(const Json& j, Color& c);
void to_json(Json& j, const Vec2& v);
void to_json(Json& j, const Vec3& v);
void to_json(Json& j, const Color& c);
