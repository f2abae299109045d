#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class SpriteRenderer;

/// A burst of light over the fight for a moment: a picture (a disc, a ring) that grows from
/// `startSize` to `endSize` and fades out over `lifetime`, then removes its object. It runs on
/// real time, so slow motion does not stretch it and it shows the same at every time scale.
class HitFlash final : public Component {
public:
    float lifetime = 0.15f; ///< real seconds
    float startSize = 0.5f; ///< world units across
    float endSize = 1;      ///< world units across
    Color color{1, 1, 1, 1};

    /// A flash of `picture` centred on `at`, drawn in `sortingOrder`.
    static HitFlash* spawn(Engine& engine, const char* picture, Vec2 at, float startSize, float endSize,
                           float lifetime, Color color, int sortingOrder = SORTING_ORDER);

    /// Real seconds since it appeared.
    [[nodiscard]] float age() const { return age_; }

    /// Drawn above the fighters' parts (10-17) and the blood and kick effects (40-43).
    static constexpr int SORTING_ORDER = 45;
    /// Drawn on the arena (-50) and under the fighters.
    static constexpr int BEHIND_FIGHTERS = 5;

protected:
    void start() override;
    void update() override;

private:
    void show();

    Ref<SpriteRenderer> sprite_;
    float age_ = 0;
};
