#pragma once

#include "engine/core/Component.h"

/// The body-kick effect of a blow; removes its object 2 s after it first runs.
class BodyKick final : public Component {
protected:
    void start() override;
};
