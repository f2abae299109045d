#pragma once

#include <string>
#include <vector>

class GameObject;
class Template;

/// The order of a fighter's rigid bodies that the server and the clients of an online match agree
/// on: the objects of the fighter's tree that carry a Rigidbody, the root first, then depth first,
/// children in their order. The server writes each State's poses in it; a client's puppet, made
/// from the same character template, reads them back in it.
class VersusBodies {
public:
    /// The objects with a Rigidbody under (and including) `fighter`. List them once, at spawn: the
    /// tree keeps its shape while the fighter lives, its death burst included.
    [[nodiscard]] static std::vector<GameObject*> of(GameObject& fighter);
    /// The same objects in a template, as paths from its root ("" the root itself, "torso/arm"),
    /// for a puppet made without bodies.
    [[nodiscard]] static std::vector<std::string> paths(const Template& tree);
};
