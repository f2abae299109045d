#pragma once

#include "engine/core/Component.h"

/// Keeps its scene object (and its tree) alive across scene changes, until the app ends.
class Dontdestroy final : public Component {
protected:
    void awake() override;
};
