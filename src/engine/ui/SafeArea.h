#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

/// Keeps a layout of a fixed size whole on every screen: its rect transform keeps `sizeDelta` (the
/// size it was laid out at, canvas units) and is scaled down, never up, and centred, to fit inside
/// its parent less `margin` and less the strips that overlays of a higher canvas pin across the
/// top or bottom edge of the screen while they show (a banner). Children laid out from its bottom
/// left corner follow it.
///
/// Its parent must fill the screen unscaled (the canvas, or a dim layer stretched over it).
class SafeArea final : public Component {
public:
    /// Canvas units kept clear on every side.
    float margin = 0;

    /// The scale it was last fitted at; 1 at the reference size and wider or taller.
    [[nodiscard]] float fittedScale() const { return scale_; }
    /// Fits it to the screen as it is now. Runs every frame; call it after building or resizing.
    void fit();
    /// Canvas units of `canvas`'s screen that overlays drawn above it hold along the top and the
    /// bottom edge: (bottom, top).
    [[nodiscard]] static Vec2 stripsOver(const class Canvas* canvas);

protected:
    void onEnable() override;
    void update() override;
    void readFields(const Fields& fields) override;

private:
    float scale_ = 1;
};
