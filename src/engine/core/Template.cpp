#include "engine/core/Template.h"

namespace {
Template::Node parseNode(const Json& j, const std::string& where)
{
    if (!j.is_object()) {
        throw std::runtime_error(where + ": an object node must be a JSON object");
    }
    Template::Node node;
    node.name = j.value("name", std::string("GameObject"));
    node.tag = j.value("tag", node.tag);
    node.active = j.value("active", true);
    node.position = j.value("position", Vec3{});
    node.rotation = j.value("rotation", 0.0f);
    if (j.contains("scale")) {
        const Json& s = j["scale"];
        node.scale = s.is_number() ? Vec3{s.get<float>(), s.get<float>(), 1} : s.get<Vec3>();
        // A 2D scale leaves z alone: 1, not the 0 a vector without z reads as.
        const bool givesZ = (s.is_array() && s.size() > 2) || (s.is_object() && s.contains("z"));
        if (!s.is_number() && !givesZ) {
            node.scale.z = 1;
        }
    }
    const std::string here = where + "/" + node.name;
    for (const Json& c : j.value("components", Json::array())) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            throw std::runtime_error(here + ": every component needs a \"type\" text");
        }
        node.components.push_back({c["type"].get<std::string>(), c.value("enabled", true), c});
    }
    for (const Json& child : j.value("children", Json::array())) {
        node.children.push_back(parseNode(child, here));
    }
    return node;
}
} // namespace

std::shared_ptr<const Template> Template::parse(const Json& json, std::string source, std::string& error)
{
    try {
        auto tree = std::make_shared<Template>();
        tree->root_ = parseNode(json, source);
        tree->source_ = std::move(source);
        return tree;
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
}
