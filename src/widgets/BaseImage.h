#pragma once

#include "engine/ui/LayoutElement.h"
#include "engine/ui/MaskableGraphic.h"

#include <memory>

class Sprite;

/// A maskable UI graphic that holds a picture and reports its size to layout. Drawn as one quad
/// over its rectangle; every point of the rectangle takes pointers. Subclasses draw other shapes.
class BaseImage : public MaskableGraphic, public LayoutElement {
public:
    /// The picture set on the element (kept with the scene).
    [[nodiscard]] const std::shared_ptr<const Sprite>& sprite() const { return m_Sprite; }
    /// Sets the picture; a different one (or one where there was none) marks layout, mesh and
    /// material for rebuild, the same one does nothing.
    void setSprite(std::shared_ptr<const Sprite> sprite);
    /// The run-time override picture if one is set, else `sprite`.
    [[nodiscard]] const std::shared_ptr<const Sprite>& overrideSprite() const;
    /// Sets the run-time override picture, with the same change rule as `setSprite`.
    void setOverrideSprite(std::shared_ptr<const Sprite> sprite);
    /// The texture of `overrideSprite`; the white texture when there is no picture.
    [[nodiscard]] std::shared_ptr<Texture> mainTexture() const override;
    /// The picture's pixels per unit (100 without one) over the canvas's reference pixels per
    /// unit (100 without a canvas).
    [[nodiscard]] float pixelsPerUnit() const;

    /// Layout: nothing to work out.
    void calculateLayoutInputHorizontal() override {}
    /// Layout: nothing to work out.
    void calculateLayoutInputVertical() override {}
    /// Layout: 0.
    [[nodiscard]] float minWidth() const override { return 0; }
    /// Layout: the picture's width over `pixelsPerUnit`; 0 without a picture.
    [[nodiscard]] float preferredWidth() const override;
    /// Layout: -1 (none).
    [[nodiscard]] float flexibleWidth() const override { return -1; }
    /// Layout: 0.
    [[nodiscard]] float minHeight() const override { return 0; }
    /// Layout: the picture's height over `pixelsPerUnit`; 0 without a picture.
    [[nodiscard]] float preferredHeight() const override;
    /// Layout: -1 (none).
    [[nodiscard]] float flexibleHeight() const override { return -1; }
    /// Layout: 0.
    [[nodiscard]] int layoutPriority() const override { return 0; }

    /// One quad over the pixel-adjusted rectangle: corners (left, bottom), (left, top), (right, top),
    /// (right, bottom) with texture coordinates (0,0), (0,1), (1,1), (1,0), triangles (0,1,2), (2,3,0).
    void populateMesh(VertexHelper& vh) override;
    /// Every point of the rectangle is valid.
    [[nodiscard]] bool isRaycastLocationValid(Vec2 screenPoint) override;

protected:
    void readFields(const Fields& fields) override;

    /// The picture set in the scene.
    std::shared_ptr<const Sprite> m_Sprite;
    /// The picture set at run time; not stored with the scene.
    std::shared_ptr<const Sprite> m_OverrideSprite;
};
