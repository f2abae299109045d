#include "engine/core/Json.h"

#include <cstdlib>

namespace {
float member(const Json& j, std::size_t index, const char* name, float fallback)
{
    if (j.is_array()) {
        return index < j.size() ? j[index].get<float>() : fallback;
    }
    if (j.is_object()) {
        return j.value(name, fallback);
    }
    throw Json::type_error::create(302, "expected an array or an object for a vector", &j);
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
        if (*end != '\0') {
            throw Json::type_error::create(302, "a colour has only hexadecimal digits after #", &j);
        }
        const unsigned long rgba = text.size() == 7 ? (value << 8) | 0xFF : value;
        c = {((rgba >> 24) & 0xFF) / 255.0f, ((rgba >> 16) & 0xFF) / 255.0f, ((rgba >> 8) & 0xFF) / 255.0f,
             (rgba & 0xFF) / 255.0f};
        return;
    }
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
void to_json(Json& j, const Color& c)
{
    j = Json::array({c.r, c.g, c.b, c.a});
}
