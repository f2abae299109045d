#pragma once

#include "engine/ui/Graphic.h"

/// A graphic that a rectangular mask above it (`RectMask`) clips, in drawing and in hit tests.
class MaskableGraphic : public Graphic {
public:
    /// Whether masks above this graphic clip it.
    bool maskable = true;

protected:
    void readFields(const Fields& fields) override;
};
