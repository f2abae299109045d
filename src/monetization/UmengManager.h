#pragma once

#include "engine/core/Component.h"

/// The second analytics holder: it only keeps its (top-level) object alive across scenes.
class UmengManager final : public Component {
protected:
    void awake() override;
};
