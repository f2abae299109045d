#pragma once

#include "engine/core/Component.h"
#include "engine/core/Signal.h"

/// The device's back key (Escape on desktop, the Android back key through SDL) for one screen:
/// each press raises `onBack`, connected by the scene to what the screen's back button does.
class BackKey final : public Component {
public:
    Signal<> onBack;

protected:
    void update() override;
};
