#pragma once

#include "engine/core/Component.h"

#include <functional>

/// The device's back key (Escape on desktop, the Android back key through SDL) for one screen:
/// each press calls `onBack`, bound by the scene to what the screen's back button does.
class BackKey final : public Component {
public:
    std::function<void()> onBack;

protected:
    void update() override;
};
