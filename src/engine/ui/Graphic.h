#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/VertexHelper.h"

#include <cstdint>
#include <memory>

class Canvas;
class Texture;

/// Base of everything a canvas draws: builds a mesh in its rectangle's local space and answers
/// hit tests. The mesh is rebuilt, at the latest before the next draw, after `setVerticesDirty`
/// or when the rectangle's size or pivot changed; moving, scaling or turning the object needs
/// no rebuild. Plain fields that subclasses expose take effect at the next rebuild.
class Graphic : public Component {
public:
    /// The colour (and alpha) the mesh is drawn in, 0..1 a channel.
    [[nodiscard]] Color color() const { return color_; }
    /// Sets the colour; rebuilds the mesh when it changed.
    void setColor(Color color);
    /// Whether pointers can hit this graphic. A fully transparent graphic still takes pointers.
    bool raycastTarget = true;

    /// The rect transform of this object (made when missing).
    [[nodiscard]] RectTransform& rectTransform() const;
    /// The canvas that draws this graphic; null when it is on none.
    [[nodiscard]] Canvas* canvas() const;
    /// The picture the mesh is textured with; the white picture by default.
    [[nodiscard]] virtual std::shared_ptr<Texture> mainTexture() const;

    /// Asks for the mesh to be rebuilt before the next draw.
    void setVerticesDirty();
    /// The picture or its blending changed (the texture is read at every draw, nothing to rebuild).
    void setMaterialDirty() {}
    /// The preferred size changed (there is no automatic layout, nothing to redo).
    void setLayoutDirty() {}
    /// All of the above.
    void setAllDirty() { setVerticesDirty(); }
    /// Whether the next `rebuildIfNeeded` will rebuild.
    [[nodiscard]] bool needsRebuild() const { return needsRebuild(0); }
    /// Rebuilds the mesh when it is out of date; true if it did.
    bool rebuildIfNeeded() { return rebuildIfNeeded(0); }
    /// Rebuilds the mesh now.
    void rebuild();
    /// The mesh of the last rebuild, in local space.
    [[nodiscard]] const VertexHelper& mesh() const { return mesh_; }
    /// Whether some vertex of the last rebuild's mesh is not fully transparent.
    [[nodiscard]] bool meshVisible() const { return meshVisible_; }

    /// Fills `vh` with this graphic's mesh in local space: by default one quad over the rectangle.
    virtual void populateMesh(VertexHelper& vh);
    /// Whether a screen point (pixels) inside the rectangle really hits the graphic. Default: yes.
    [[nodiscard]] virtual bool isRaycastLocationValid(Vec2 screenPoint);
    /// Whether a pointer at a screen point hits: active, a raycast target, inside the rectangle and
    /// valid by `isRaycastLocationValid`.
    [[nodiscard]] bool raycast(Vec2 screenPoint);

    /// A colour multiplied in when drawing, without changing `color` (buttons tint themselves).
    [[nodiscard]] Color tint() const { return tint_; }
    /// Sets the drawing tint.
    void setTint(Color tint);
    /// An alpha multiplied in when drawing, on top of the tint: a group of graphics fades together
    /// with it (a HUD element a fighter passes under) while buttons keep tinting themselves.
    [[nodiscard]] float fade() const { return fade_; }
    void setFade(float fade);
    /// The rectangle, snapped to whole screen pixels when the canvas is pixel perfect.
    [[nodiscard]] Rect pixelAdjustedRect() const;

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void readFields(const Fields& fields) override;

    Color color_{1, 1, 1, 1};

private:
    friend class Canvas;
    /// Going: the canvas whose current list has it gathers its list again.
    void leaveDrawList();
    /// The same within one pass of the canvas (see `RectTransform::placement`).
    [[nodiscard]] bool needsRebuild(std::uint64_t pass) const;
    bool rebuildIfNeeded(std::uint64_t pass);

    /// The canvas whose drawing list this graphic was last put on, and which list that was (the
    /// canvas hears of a rebuild asked for only while that list is its current one).
    Ref<Canvas> drawnBy_;
    std::uint64_t drawListSerial_ = 0;
    VertexHelper mesh_;
    Color tint_{1, 1, 1, 1};
    float fade_ = 1;
    Rect builtRect_;
    bool dirty_ = true;
    bool meshVisible_ = false;
    mutable Ref<RectTransform> rectTransform_;
};
