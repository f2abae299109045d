#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Toggle;

/// The options screen: the music and sound switches, stored and applied the moment they flip.
class OptionsController final : public Component {
public:
    Ref<Toggle> music;
    Ref<Toggle> sound;

    /// Bound to the back button.
    void back();

protected:
    void start() override;
};
