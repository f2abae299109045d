#pragma once

#include "engine/core/JsonFwd.h"
#include "engine/core/Math.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

/// The deepest nesting of arrays and objects content may use. Our deepest template nests 14;
/// the bound keeps a broken or hostile file from costing stack or memory without end.
constexpr int MAX_JSON_DEPTH = 64;

/// Parses JSON content (comments allowed when asked). On malformed text or nesting deeper than
/// MAX_JSON_DEPTH, returns nothing and says why in `error`.
std::optional<Json> parseJson(std::string_view text, std::string& error, bool allowComments = false);

/// `json` as text, as nlohmann's dump with `indent`, but any invalid UTF-8 in its texts written as
/// U+FFFD: a text from outside (the start-up document, the store, a file name) never stops a write.
/// Every JSON the game writes or logs goes through here.
[[nodiscard]] std::string dumpJson(const Json& json, int indent = -1);

// Checked reading of one value; throws Json::exception (type_error or out_of_range) on a value
// of the wrong type or a number that is not finite or does not fit the target. nlohmann's own
// conversions cast out-of-range floats to integers, which is undefined behaviour.
void readValue(const Json& j, float& out);
void readValue(const Json& j, double& out);
void readValue(const Json& j, bool& out);
void readValue(const Json& j, std::string& out);
/// The reason `e` gives, led by the record member it was found in.
std::string memberError(std::string_view member, const Json::exception& e);
/// A whole number within [min, max]; whole-valued floats (3.0) are accepted.
long long readInteger(const Json& j, long long min, long long max);
template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) void readValue(const Json& j, T& out)
{
    using Limits = std::numeric_limits<T>;
    constexpr long long min = std::is_signed_v<T> ? static_cast<long long>(Limits::min()) : 0;
    constexpr long long max =
        Limits::max() > static_cast<unsigned long long>(std::numeric_limits<long long>::max())
            ? std::numeric_limits<long long>::max()
            : static_cast<long long>(Limits::max());
    out = static_cast<T>(readInteger(j, min, max));
}
template <class T>
requires std::is_enum_v<T>
void readValue(const Json& j, T& out)
{
    std::underlying_type_t<T> value{};
    readValue(j, value);
    out = static_cast<T>(value);
}
template <class T> void readValue(const Json& j, std::vector<T>& out)
{
    if (!j.is_array()) {
        throw Json::type_error::create(302, "expected a list", &j);
    }
    std::vector<T> items(j.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        readValue(j[i], items[i]);
    }
    out = std::move(items);
}
/// Anything else (vectors, colours, records) through its from_json.
template <class T>
requires(!std::is_arithmetic_v<T> && !std::is_enum_v<T>) void readValue(const Json& j, T& out)
{
    from_json(j, out);
}

// Vectors are [x, y(, z)] arrays or {"x":..,"y":..} objects; colours are [r, g, b(, a)] in 0..1
// or "#rrggbb(aa)" texts.
void from_json(const Json& j, Vec2& v);
void from_json(const Json& j, Vec3& v);
void from_json(const Json& j, Color& c);
void to_json(Json& j, const Vec2& v);
void to_json(Json& j, const Vec3& v);
void to_json(Json& j, const Color& c);
