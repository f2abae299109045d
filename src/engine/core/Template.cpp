#include "engine/core/Template.h"

#include "engine/core/Json.h"
#include "engine/core/Log.h"

#include <cmath>
#include <stdexcept>

namespace {
// Bounds for a node's placement; anything beyond them is a content error, not a big world.
constexpr float MAX_POSITION = 1e5f; ///< world units
constexpr float MAX_ROTATION = 1e6f; ///< degrees
constexpr float MAX_SCALE = 1e3f;

bool within(float v, float limit)
{
    return std::fabs(v) <= limit;
}
bool within(Vec3 v, float limit)
{
    return within(v.x, limit) && within(v.y, limit) && within(v.z, limit);
}

/// Reads a placement member into `out`; a number out of range is logged and leaves `out` at
/// its default, a value of the wrong type throws (the tree is malformed).
template <class T, class Read>
void readPlacement(const Json& j, const char* key, T& out, float limit, const std::string& where, Read read)
{
    const auto it = j.find(key);
    if (it == j.end()) {
        return;
    }
    T value = out;
    std::string why;
    try {
        read(*it, value);
        if (!within(value, limit)) {
            why = "a number is beyond " + std::to_string(limit);
        }
    } catch (const Json::out_of_range& e) {
        why = e.what();
    }
    if (!why.empty()) {
        Log::error(where + ": \"" + key + "\": " + why + "; the default is used");
        return;
    }
    out = value;
}

void readScale(const Json& s, Vec3& scale)
{
    if (s.is_number()) {
        float uniform = 1;
        readValue(s, uniform);
        scale = {uniform, uniform, 1};
        return;
    }
    readValue(s, scale);
    // A 2D scale leaves z alone: 1, not the 0 a vector without z reads as.
    const bool givesZ = (s.is_array() && s.size() > 2) || (s.is_object() && s.contains("z"));
    if (!givesZ) {
        scale.z = 1;
    }
}

/// The list member `key` of a node, or null when absent; a value that is not a list throws.
const Json* listOf(const Json& j, const char* key, const std::string& where)
{
    const auto it = j.find(key);
    if (it == j.end()) {
        return nullptr;
    }
    if (!it->is_array()) {
        throw std::runtime_error(where + ": \"" + key + "\" must be a list");
    }
    return &*it;
}

// Recursion is bounded: the document nests at most MAX_JSON_DEPTH deep when read from a file.
Template::Node parseNode(const Json& j, const std::string& where)
{
    if (!j.is_object()) {
        throw std::runtime_error(where + ": an object node must be a JSON object");
    }
    Template::Node node;
    node.name = j.value("name", std::string("GameObject"));
    node.tag = j.value("tag", node.tag);
    node.active = j.value("active", true);
    const std::string here = where + "/" + node.name;
    const auto readVec3 = [](const Json& v, Vec3& out) { readValue(v, out); };
    const auto readFloat = [](const Json& v, float& out) { readValue(v, out); };
    readPlacement(j, "position", node.position, MAX_POSITION, here, readVec3);
    readPlacement(j, "rotation", node.rotation, MAX_ROTATION, here, readFloat);
    readPlacement(j, "scale", node.scale, MAX_SCALE, here, readScale);
    if (const Json* components = listOf(j, "components", here)) {
        for (const Json& c : *components) {
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                throw std::runtime_error(here + ": every component needs a \"type\" text");
            }
            node.components.push_back({c["type"].get<std::string>(), c.value("enabled", true), &c});
        }
    }
    if (const Json* children = listOf(j, "children", here)) {
        node.children.reserve(children->size());
        for (const Json& child : *children) {
            node.children.push_back(parseNode(child, here));
        }
    }
    return node;
}
} // namespace

std::shared_ptr<const Template> Template::parse(Json json, std::string source, std::string& error)
{
    try {
        auto tree = std::make_shared<Template>();
        tree->document_ = std::make_shared<const Json>(std::move(json));
        tree->root_ = parseNode(*tree->document_, source);
        tree->source_ = std::move(source);
        return tree;
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
}
