#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

/// Gives the sprite of its object a colour of its own when it first runs, through the colour
/// property of the sprite's material.
class Recolor final : public Component {
public:
    Color color; ///< opaque white by default

protected:
    void start() override;
    void readFields(const Fields& fields) override;
};
