#pragma once

#include "engine/core/Component.h"

/// A body part in the physics sandbox; counts the contacts it makes with other ragdolls.
class SandboxPart final : public Component {
public:
    /// Contacts between parts of different ragdolls since the program started.
    [[nodiscard]] static long contacts();

protected:
    void onCollisionEnter(const Collision& collision) override;
};
