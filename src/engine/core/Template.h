#pragma once

#include "engine/core/Json.h"
#include "engine/core/Math.h"

#include <memory>
#include <string>
#include <vector>

/// An object tree to instantiate: read from a JSON file under assets/ and never changed.
///
///     { "name": "Ragdoll", "tag": "AI", "position": [0, 0], "rotation": 0, "scale": [1, 1],
///       "active": true,
///       "components": [ { "type": "Rigidbody", "mass": 2 }, { "type": "HingeJoint", "enabled": false } ],
///       "children": [ { "name": "head", ... } ] }
///
/// Component fields are read by the component type (see `Fields`); references to other
/// objects of the tree are paths from the root ("torso/arm").
class Template {
public:
    struct ComponentSpec {
        std::string type;
        bool enabled = true;
        Json fields; ///< the whole JSON object of the component
    };
    struct Node {
        std::string name;
        std::string tag = "Untagged";
        bool active = true;
        Vec3 position;
        float rotation = 0; ///< degrees
        Vec3 scale{1, 1, 1};
        std::vector<ComponentSpec> components;
        std::vector<Node> children;
    };

    /// Parses a tree; on a malformed one returns null and says why in `error`.
    static std::shared_ptr<const Template> parse(const Json& json, std::string source, std::string& error);

    [[nodiscard]] const Node& root() const { return root_; }
    /// Where the tree came from, for messages.
    [[nodiscard]] const std::string& source() const { return source_; }

private:
    Node root_;
    std::string source_;
};
