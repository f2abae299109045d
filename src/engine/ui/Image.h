#pragma once

#include "engine/ui/MaskableGraphic.h"

#include <memory>

class Sprite;

/// A picture in a UI rectangle: drawn whole (`Simple`) or partly (`Filled`: health bars fill
/// horizontally, timers and circles radially). Without a sprite it is a plain rectangle of its
/// colour.
class Image : public MaskableGraphic {
public:
    /// How much of the picture is drawn.
    enum class Type {
        Simple, ///< the whole picture over the rectangle
        Filled, ///< the share `fillAmount` of it, cut by `fillMethod`
    };
    /// How a `Filled` image cuts its picture.
    enum class FillMethod {
        Horizontal, ///< grows from the left or right edge (`fillOrigin` 0 left, 1 right)
        Vertical,   ///< grows from the bottom or top edge (`fillOrigin` 0 bottom, 1 top)
        Radial360,  ///< sweeps around the centre from `fillOrigin` 0 bottom, 1 right, 2 top, 3 left
    };

    /// The picture set on the image.
    [[nodiscard]] const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
    /// Sets the picture; rebuilds when it changed.
    void setSprite(std::shared_ptr<const Sprite> sprite);
    /// A picture set at run time that is drawn instead of `sprite`; null when none.
    [[nodiscard]] const std::shared_ptr<const Sprite>& overrideSprite() const { return overrideSprite_; }
    /// Sets (or, with null, clears) the override picture.
    void setOverrideSprite(std::shared_ptr<const Sprite> sprite);
    /// The picture drawn: the override if set, else `sprite`; may be null.
    [[nodiscard]] const std::shared_ptr<const Sprite>& activeSprite() const;

    /// Whole or filled.
    [[nodiscard]] Type type() const { return type_; }
    /// Sets whole or filled; rebuilds when it changed.
    void setType(Type type);
    /// How a filled image is cut.
    [[nodiscard]] FillMethod fillMethod() const { return fillMethod_; }
    /// Sets how a filled image is cut; rebuilds when it changed.
    void setFillMethod(FillMethod method);
    /// The edge or direction filling starts from; see `FillMethod`.
    [[nodiscard]] int fillOrigin() const { return fillOrigin_; }
    /// Sets the fill origin (see `FillMethod`; values out of range act as the nearest one).
    void setFillOrigin(int origin);
    /// The share drawn when `Filled`, 0..1.
    [[nodiscard]] float fillAmount() const { return fillAmount_; }
    /// Sets the share drawn, clamped to 0..1 (a NaN counts as 0).
    void setFillAmount(float amount);
    /// Whether a radial fill sweeps clockwise.
    [[nodiscard]] bool fillClockwise() const { return fillClockwise_; }
    /// Sets the radial sweep direction.
    void setFillClockwise(bool clockwise);
    /// Whether the picture keeps its proportions inside the rectangle (centred on the pivot).
    [[nodiscard]] bool preserveAspect() const { return preserveAspect_; }
    /// Sets whether the picture keeps its proportions.
    void setPreserveAspect(bool preserve);

    /// Sprite pixels per canvas unit: the sprite's pixels per unit over the canvas's reference.
    [[nodiscard]] float pixelsPerUnit() const;
    /// Sizes the rectangle to the picture's own size (pixels / `pixelsPerUnit`).
    void setNativeSize();

    /// The active sprite's texture, or white.
    [[nodiscard]] std::shared_ptr<Texture> mainTexture() const override;
    /// Builds the quad or the filled part of it.
    void populateMesh(VertexHelper& vh) override;

protected:
    void readFields(const Fields& fields) override;

private:
    /// The rectangle the picture covers, after keeping its proportions if asked.
    [[nodiscard]] Rect drawingRect() const;

    std::shared_ptr<const Sprite> sprite_;
    std::shared_ptr<const Sprite> overrideSprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    int fillOrigin_ = 0;
    float fillAmount_ = 1;
    bool fillClockwise_ = true;
    bool preserveAspect_ = false;
};
