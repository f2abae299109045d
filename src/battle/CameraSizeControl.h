#pragma once

#include "engine/core/Component.h"

/// Fits a camera's size to the screen's aspect once, so a screen wider (landscape) or narrower
/// (portrait) than the design still shows the whole design width.
class CameraSizeControl final : public Component {
public:
    bool portrait = true;
    float devHeight = 0; ///< design height of the visible area, world units
    float devWidth = 0;  ///< design width of the visible area, world units

protected:
    void start() override;
    void readFields(const Fields& fields) override;
};
