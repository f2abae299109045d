/*
 * Copies named values from a Json object into a component's members, leaving a member as it was
 * when its name is absent or its value is bad. Plain and ranged reads go through `readChecked`,
 * which tries the value on a copy first; integers, lists and object paths have readers of their
 * own. Problems end in `fail`, which logs them with the place in the data and lets loading go on
 * to the next field. Paths to objects are resolved from one root object.
 */
#include "engine/core/Fields.h"

#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace {
/// Reads `values[name]` into a copy and hands it over only when it is sound, so a bad value
/// leaves the member as it was.
template <class T, class Check>
void readChecked(const Fields& fields, const Json& values, std::string_view name, T& out, Check check)
{
    if (!fields.has(name)) {
        return;
    }
    try {
        // A list that throws halfway through has changed only this copy, not the member.
        T value = out;
        readValue(values.find(name).value(), value);
        // An empty text from `check` means the value is sound; anything else is the reason to log.
        if (const std::string why = check(value); !why.empty()) {
            fields.fail(name, why);
            return;
        }
        out = std::move(value);
    } catch (const Json::exception& e) {
        fields.fail(name, e.what());
    }
}

template <class T> void readPlain(const Fields& fields, const Json& values, std::string_view name, T& out)
{
    // The check must return a `std::string`, so "no complaint" is an empty one.
    readChecked(fields, values, name, out, [](const T&) { return std::string(); });
}

std::string outside(float v, Fields::Range range)
{
    // Both ends are allowed. Asking for inside rather than outside also turns down NaN, which
    // fails both comparisons.
    if (v >= range.min && v <= range.max) {
        return {};
    }
    // Json writes the shortest text that reads back as the same number.
    return dumpJson(v) + " is outside " + dumpJson(range.min) + " to " + dumpJson(range.max);
}
std::string outside(Vec2 v, Fields::Range range)
{
    std::string why = outside(v.x, range);
    return why.empty() ? outside(v.y, range) : why;
}
// Stops at the first bad part, in the order x, y, z: for (0.5, 3, 9) in 0 to 1 the message is
// about 3, and 9 is never looked at.
std::string outside(Vec3 v, Fields::Range range)
{
    std::string why = outside(Vec2{v.x, v.y}, range);
    return why.empty() ? outside(v.z, range) : why;
}
} // namespace

Fields::Fields(const Json& values, GameObject& root, std::string where)
    : values_(values), root_(root), where_(std::move(where))
{
}

// The readers ask this before `find(name).value()`, because a missing name gives an end iterator,
// which has no value. A name whose value is null counts as present.
bool Fields::has(std::string_view name) const
{
    return values_.is_object() && values_.contains(name);
}

// clang-format off
void Fields::read(std::string_view name, float& out) const { readPlain(*this, values_, name, out); }
void Fields::read(std::string_view name, double& out) const { readPlain(*this, values_, name, out); }
void Fields::read(std::string_view name, bool& out) const { readPlain(*this, values_, name, out); }
void Fields::read(std::string_view name, std::string& out) const { readPlain(*this, values_, name, out); }
void Fields::read(std::string_view name, Vec2& out) const { readPlain(*this, values_, name, out); }
void Fields::read(std::string_view name, Vec3& out) const { readPlain(*this, values_, name, out); }
void Fields::read(std::string_view name, Color& out) const { readPlain(*this, values_, name, out); }
void Fields::read(std::string_view name, std::vector<float>& out) const { readPlain(*this, values_, name, out); }
void Fields::read(std::string_view name, std::vector<int>& out) const { readPlain(*this, values_, name, out); }
void Fields::read(std::string_view name, std::vector<std::string>& out) const { readPlain(*this, values_, name, out); }
void Fields::read(std::string_view name, std::vector<Vec2>& out) const { readPlain(*this, values_, name, out); }
void Fields::read(std::string_view name, std::vector<Vec3>& out) const { readPlain(*this, values_, name, out); }
void Fields::read(std::string_view name, std::vector<Color>& out) const { readPlain(*this, values_, name, out); }
// clang-format on

void Fields::read(std::string_view name, float& out, Range range) const
{
    readChecked(*this, values_, name, out, [range](float v) { return outside(v, range); });
}

void Fields::read(std::string_view name, Vec2& out, Range range) const
{
    readChecked(*this, values_, name, out, [range](Vec2 v) { return outside(v, range); });
}

void Fields::read(std::string_view name, Vec3& out, Range range) const
{
    readChecked(*this, values_, name, out, [range](Vec3 v) { return outside(v, range); });
}

void Fields::read(std::string_view name, std::vector<Vec2>& out, Range range) const
{
    // One point out of range turns down the whole list, so the member never gets a part of it.
    readChecked(*this, values_, name, out, [range](const std::vector<Vec2>& points) {
        for (Vec2 p : points) {
            if (std::string why = outside(p, range); !why.empty()) {
                return why;
            }
        }
        return std::string();
    });
}

// False means either absent or bad, and only a bad value is logged; `out` keeps its value in both
// cases.
bool Fields::readInteger(std::string_view name, long long& out, long long min, long long max) const
{
    if (!has(name)) {
        return false;
    }
    try {
        // The `::` is needed: inside the class the plain name finds this member instead of the
        // free function.
        out = ::readInteger(values_.find(name).value(), min, max);
        return true;
    } catch (const Json::exception& e) {
        fail(name, e.what());
        return false;
    }
}

// An absent name, a null and a path that leads nowhere all keep the reference `out` already had;
// null does not clear it.
void Fields::read(std::string_view name, Ref<GameObject>& out) const
{
    std::string path;
    if (GameObject* o = object(name, path)) {
        out = o;
    }
}

std::vector<Fields> Fields::list(std::string_view name) const
{
    std::vector<Fields> items;
    if (!has(name)) {
        return items;
    }
    const Json& list = values_.find(name).value();
    if (!list.is_array()) {
        fail(name, "expected a list");
        return items;
    }
    // Each item carries its own place for messages: item 2 of `b` in `A` is `A.b[2]`, so a bad `c`
    // in it is logged as `A.b[2].c`. An element that is not an object still gets an entry, whose
    // `has` is false for every name.
    for (std::size_t i = 0; i < list.size(); ++i) {
        items.emplace_back(list[i], root_, where_ + "." + std::string(name) + "[" + std::to_string(i) + "]");
    }
    return items;
}

void Fields::fail(std::string_view name, std::string_view why) const
{
    Log::error(where_ + "." + std::string(name) + ": " + std::string(why));
}

// `path` is set only when the value is a text, and then even if no object is found there. Absent
// and null give nullptr without a message.
GameObject* Fields::object(std::string_view name, std::string& path) const
{
    if (!has(name)) {
        return nullptr;
    }
    const Json& value = values_.find(name).value();
    if (value.is_null()) {
        return nullptr;
    }
    if (!value.is_string()) {
        fail(name, "expected a path text");
        return nullptr;
    }
    path = value.get<std::string>();
    return find(name, path);
}

// True means that the value was a list, even an empty one. Paths are added to what `paths` already
// holds; nulls are skipped silently and other non-texts with a message, so positions in `paths`
// may differ from those in the list.
bool Fields::pathList(std::string_view name, std::vector<std::string>& paths) const
{
    if (!has(name)) {
        return false;
    }
    const Json& list = values_.find(name).value();
    if (!list.is_array()) {
        fail(name, "expected a list of paths");
        return false;
    }
    for (const Json& path : list) {
        if (path.is_string()) {
            paths.push_back(path.get<std::string>());
        } else if (!path.is_null()) {
            fail(name, "expected a path text");
        }
    }
    return true;
}

GameObject* Fields::find(std::string_view name, const std::string& path) const
{
    // An empty path or "." means the root itself.
    GameObject* o = path.empty() || path == "." ? &root_ : root_.find(path);
    if (!o) {
        fail(name, "no object at \"" + path + "\"");
    }
    return o;
}
