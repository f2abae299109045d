#pragma once

#include "engine/core/Component.h"

/// The head-kick effect of a blow; removes its object 2 s after it first runs.
class HeadKick final : public Component {
protected:
    void start() override;
};
