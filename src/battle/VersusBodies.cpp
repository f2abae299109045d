/*
 * Walks live objects and template nodes in the same order, parent before children, so that an
 * index means the same body in both lists when the two trees have the same shape.
 */
#include "battle/VersusBodies.h"

#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>

namespace {
void collect(GameObject& object, std::vector<GameObject*>& out)
{
    if (object.getComponent<Rigidbody>()) {
        out.push_back(&object);
    }
    for (GameObject* child : object.children()) {
        collect(*child, out);
    }
}

void collect(const Template::Node& node, const std::string& path, std::vector<std::string>& out)
{
    if (std::any_of(node.components.begin(), node.components.end(),
                    [](const Template::ComponentSpec& c) { return c.type == "Rigidbody"; })) {
        out.push_back(path);
    }
    for (const Template::Node& child : node.children) {
        // The root's own name never enters a path: its child is "torso", not "/torso", and the
        // next level "torso/arm".
        collect(child, path.empty() ? child.name : path + "/" + child.name, out);
    }
}
} // namespace

std::vector<GameObject*> VersusBodies::of(GameObject& fighter)
{
    std::vector<GameObject*> bodies;
    collect(fighter, bodies);
    return bodies;
}

std::vector<std::string> VersusBodies::paths(const Template& tree)
{
    std::vector<std::string> out;
    collect(tree.root(), "", out);
    return out;
}
