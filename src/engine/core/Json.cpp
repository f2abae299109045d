/*
 * Turns JSON text into values and values into members, checking both on the way. `parseJson`
 * reports failure through its return value and `error`, while the readers below it throw
 * `Json::exception` and write their target only after the checks pass. Vectors and colours are
 * read one coordinate at a time through `member`, which ends in the same checked number reading.
 */
#include "engine/core/Json.h"

#include <cmath>
#include <cstdlib>
#include <limits>

std::optional<Json> parseJson(std::string_view text, std::string& error, bool allowComments)
{
    // The callback sees each array or object as it opens; a too-deep one is dropped unparsed
    // (the parser itself does not recurse) and the whole text refused below.
    bool tooDeep = false;
    // The outermost array or object opens at depth 0, so 64 nested levels pass and the 65th is
    // refused. Once `tooDeep` is set, everything after it is dropped too.
    const Json::parser_callback_t bound = [&tooDeep](int depth, Json::parse_event_t event, Json&) {
        if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
            depth >= MAX_JSON_DEPTH) {
            tooDeep = true;
            return false;
        }
        return !tooDeep;
    };
    try {
        Json json = Json::parse(text, bound, true, allowComments);
        if (!tooDeep) {
            return json;
        }
    } catch (const Json::exception& e) { // a syntax error, or a number beyond a double (1e400)
        // After a too-deep value the nesting is the reason given, even if a syntax error follows
        // it.
        if (!tooDeep) {
            error = e.what();
            return std::nullopt;
        }
    }
    error = "arrays and objects nest deeper than " + std::to_string(MAX_JSON_DEPTH) + " levels";
    return std::nullopt;
}

std::string dumpJson(const Json& json, int indent)
{
    // The library's default handler would throw on invalid UTF-8. The `false` leaves non-ASCII
    // letters as they are instead of escaping them.
    return json.dump(indent, ' ', false, Json::error_handler_t::replace);
}

void readValue(const Json& j, double& out)
{
    if (!j.is_number()) {
        throw Json::type_error::create(302, "expected a number, not " + std::string(j.type_name()), &j);
    }
    const double value = j.get<double>();
    if (!std::isfinite(value)) {
        throw Json::out_of_range::create(406, "the number is not finite", &j);
    }
    out = value;
}

void readValue(const Json& j, float& out)
{
    double value = 0;
    readValue(j, value);
    // Tested as a double, before narrowing: 1e39 fits a double but not a float. A tiny number such
    // as 1e-50 passes and becomes 0.
    if (std::abs(value) > std::numeric_limits<float>::max()) {
        throw Json::out_of_range::create(406, "the number " + dumpJson(j) + " is too large", &j);
    }
    out = static_cast<float>(value);
}

void readValue(const Json& j, bool& out)
{
    if (!j.is_boolean()) {
        throw Json::type_error::create(302, "expected true or false, not " + std::string(j.type_name()), &j);
    }
    out = j.get<bool>();
}

void readValue(const Json& j, std::string& out)
{
    if (!j.is_string()) {
        throw Json::type_error::create(302, "expected a text, not " + std::string(j.type_name()), &j);
    }
    out = j.get<std::string>();
}

// Only the 501 label is dropped. Another label, such as that of a type error, stays in the text.
std::string memberError(std::string_view member, const Json::exception& e)
{
    // Drop the label of an enclosing member's error, so nested members read "a": "b": why.
    std::string_view why = e.what();
    constexpr std::string_view OURS = "[json.exception.other_error.501] ";
    if (why.starts_with(OURS)) {
        why.remove_prefix(OURS.size());
    }
    return "\"" + std::string(member) + "\": " + std::string(why);
}

long long readInteger(const Json& j, long long min, long long max)
{
    // Builds the exception without throwing it; each caller does that.
    const auto outOfRange = [&] {
        return Json::out_of_range::create(406,
                                          "the number " + dumpJson(j) + " is not a whole number from " +
                                              std::to_string(min) + " to " + std::to_string(max),
                                          &j);
    };
    // Tested first because `is_number_integer` also holds for unsigned values. Comparing as
    // unsigned keeps 18446744073709551615 from turning into -1.
    if (j.is_number_unsigned()) {
        const auto value = j.get<unsigned long long>();
        if (value > static_cast<unsigned long long>(max)) {
            throw outOfRange();
        }
        return static_cast<long long>(value);
    }
    long long value = 0;
    if (j.is_number_integer()) {
        value = j.get<long long>();
    } else {
        double real = 0;
        readValue(j, real);
        // Compared as doubles before the cast, which is undefined outside the target's range.
        if (real != std::floor(real) || real < static_cast<double>(min) ||
            real >= static_cast<double>(max) + 1.0) {
            throw outOfRange();
        }
        value = static_cast<long long>(real);
    }
    if (value < min || value > max) {
        throw outOfRange();
    }
    return value;
}

namespace {
// Arrays are read by index and objects by name. A missing entry gives `fallback`, so [5] read as a
// `Vec2` is (5, 0), but an entry that is present and null throws.
float member(const Json& j, std::size_t index, const char* name, float fallback)
{
    const Json* value = nullptr;
    if (j.is_array()) {
        value = index < j.size() ? &j[index] : nullptr;
    } else if (j.is_object()) {
        const auto it = j.find(name);
        value = it != j.end() ? &*it : nullptr;
    } else {
        throw Json::type_error::create(302, "expected an array or an object for a vector", &j);
    }
    float out = fallback;
    if (value) {
        readValue(*value, out);
    }
    return out;
}
} // namespace

void from_json(const Json& j, Vec2& v)
{
    v = {member(j, 0, "x", 0), member(j, 1, "y", 0)};
}

void from_json(const Json& j, Vec3& v)
{
    v = {member(j, 0, "x", 0), member(j, 1, "y", 0), member(j, 2, "z", 0)};
}

void from_json(const Json& j, Color& c)
{
    if (j.is_string()) {
        const std::string text = j.get<std::string>();
        if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
            throw Json::type_error::create(302, "expected a colour as #rrggbb or #rrggbbaa", &j);
        }
        char* end = nullptr;
        const unsigned long value = std::strtoul(text.c_str() + 1, &end, 16);
        // `strtoul` stops at the first character it cannot use, so anything before the end of the
        // text means a bad digit.
        if (*end != '\0') {
            throw Json::type_error::create(302, "a colour has only hexadecimal digits after #", &j);
        }
        // Six digits are moved up to make room for a full alpha: "#ff8000" becomes 0xff8000ff,
        // which reads as about (1, 0.502, 0, 1).
        const unsigned long rgba = text.size() == 7 ? (value << 8) | 0xFF : value;
        c = {((rgba >> 24) & 0xFF) / 255.0f, ((rgba >> 16) & 0xFF) / 255.0f, ((rgba >> 8) & 0xFF) / 255.0f,
             (rgba & 0xFF) / 255.0f};
        return;
    }
    // Channels left out are 1, so [1, 0, 0] is an opaque red and an empty list is white.
    c = {member(j, 0, "r", 1), member(j, 1, "g", 1), member(j, 2, "b", 1), member(j, 3, "a", 1)};
}

void to_json(Json& j, const Vec2& v)
{
    j = Json::array({v.x, v.y});
}
void to_json(Json& j, const Vec3& v)
{
    j = Json::array({v.x, v.y, v.z});
}
// Written as four numbers even if it was read from a "#rrggbb" text, which keeps channels that are
// no multiple of 1/255.
void to_json(Json& j, const Color& c)
{
    j = Json::array({c.r, c.g, c.b, c.a});
}
