#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Toggle;

/// The options screen: the music, sound and screen shake switches, stored and applied the moment
/// they flip.
class OptionsController final : public Component {
public:
    /// One line of the controls section: what, and with which keys, mouse or gamepad buttons.
    struct ControlLine {
        const char* action;
        const char* keys;
    };
    /// The controls section shown beside the switches.
    static constexpr ControlLine CONTROLS[] = {
        {"STEER", "drag, WASD, arrows or left stick"},
        {"PICK", "Tab, arrows or d-pad"},
        {"PRESS", "Enter, Space or A"},
        {"BACK", "Escape or B"},
        {"PAUSE", "Escape or Start"},
    };

    Ref<Toggle> music;
    Ref<Toggle> sound;
    Ref<Toggle> screenShake;

    /// Bound to the back button.
    void back();

protected:
    void start() override;
};
