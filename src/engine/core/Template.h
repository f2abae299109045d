#pragma once

#include "engine/core/JsonFwd.h"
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
        const Json* fields = nullptr; ///< the whole JSON object of the component, in the template's document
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

    /// Parses a tree, keeping the document; on a malformed one returns null and says why in
    /// `error`. Numbers out of range (a position of 1e39) are logged and left at their defaults.
    static std::shared_ptr<const Template> parse(Json json, std::string source, std::string& error);

    [[nodiscard]] const Node& root() const { return root_; }
    /// Where the tree came from, for messages.
    [[nodiscard]] const std::string& source() const { return source_; }

private:
    std::shared_ptr<const Json> document_; ///< owns what the components' fields point into
    Node root_;
    std::string source_;
};
