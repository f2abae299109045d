#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <optional>
#include <vector>

class GameObject;

/// Where a fighter's drawn parts are, for the fight's view: its head as a disc and all its parts as a
/// box, in world units. Made when the view first sees the fighter, from its parts as they are then
/// (a fighter is first seen as it was spawned), so a frame only reads the positions of the parts
/// found then.
class FighterBounds {
public:
    /// The head, as drawn.
    struct Head {
        Vec2 center;
        float radius = 0;
        Vec2 velocity; ///< world units per game second
    };

    explicit FighterBounds(GameObject& fighter);

    /// The fighter's root object; null once it is gone.
    [[nodiscard]] GameObject* fighter() const { return fighter_.get(); }
    /// Its head now; none when the template has no head part or it is gone.
    [[nodiscard]] std::optional<Head> head() const;
    /// The box round every drawn part now; false when none is left.
    bool box(Vec2& lo, Vec2& hi) const;
    /// Head top to feet as first seen, the figure's scale included, world units: how tall it stands.
    [[nodiscard]] float standingHeight() const { return standingHeight_; }

private:
    /// A drawn part and how far its picture reaches from its centre, whichever way it turns.
    struct Part {
        Ref<GameObject> object;
        float reach = 0;
    };

    Ref<GameObject> fighter_;
    Ref<GameObject> head_;
    float headRadius_ = 0;
    std::vector<Part> parts_;
    float standingHeight_ = 0;
};
