#pragma once

#include "engine/core/Object.h"

#include <vector>

class Fields;
class GameObject;
class Rigidbody;

/// A weapon a fighter can swing: its body and the point its steering force acts at.
struct WeaponProp {
    Ref<Rigidbody> weapon;
    Ref<GameObject> anchor;

    /// The weapons listed under `name` in a template: [{"weapon": path, "anchor": path}, ...].
    static std::vector<WeaponProp> readList(const Fields& fields, const char* name);
};
