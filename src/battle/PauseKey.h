#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Button;

/// A gamepad's Start in a battle: presses the battle's pause button, when a tap could reach it
/// (not while a panel is open over it).
class PauseKey final : public Component {
public:
    Ref<Button> pauseButton;

protected:
    void update() override;
};
