#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <vector>

class Graphic;
class MaskableGraphic;
class Texture;

/// The root of a UI tree, drawn over the world as an overlay.
///
/// Its units are reference pixels: it scales with the screen as a phone game's canvas scaler
/// does, matching the reference width, the reference height or a blend (`matchWidthOrHeight`
/// 0 = width, 1 = height, 0.5 = halfway in log scale). At 0.5 a 1920 x 1080 screen has scale 1,
/// 1280 x 720 has 0.667 and 2400 x 1080 has 1.118. The canvas's own rect transform covers the
/// screen. See `RectTransform` for the coordinate conventions.
///
/// Its graphics are drawn in hierarchy order, parents before children and earlier siblings before
/// later ones, so a later one lies on top. Canvases are drawn by `sortingOrder` (lower first).
/// A canvas further down the tree draws its own subtree.
class Canvas final : public Component, public Overlay {
public:
    /// The screen size the UI is laid out for, in pixels.
    Vec2 referenceResolution{1920, 1080};
    /// 0 scales with the width, 1 with the height, in between a blend of the two in log scale.
    float matchWidthOrHeight = 0.5f;
    /// Canvases with a higher order are drawn later, on top, and take pointers first.
    int sortingOrder = 0;
    /// Picture pixels per canvas unit at which a sprite of `pixelsPerUnit` 100 shows 1:1.
    float referencePixelsPerUnit = 100;
    /// Snaps simple rectangles to whole pixels.
    bool pixelPerfect = false;

    /// Unregisters the overlay.
    ~Canvas() override;

    /// Screen pixels per canvas unit.
    [[nodiscard]] float scaleFactor() const;
    /// The canvas size in canvas units: the screen size over `scaleFactor`.
    [[nodiscard]] Vec2 size() const;
    /// The graphics of this canvas that are drawn, in drawing order, gathered afresh.
    [[nodiscard]] std::vector<Graphic*> graphics() const;
    /// A graphic or a mask of `engine` came, went or moved: every canvas gathers its graphics again.
    static void graphicsChanged(const Engine& engine);
    /// Rebuilds every graphic whose mesh is out of date. Runs every frame; call it in tests
    /// after changing fields to see the result at once.
    void rebuildGraphics();
    /// Graphics looked at by the last `lateUpdate` (a whole pass, or only those asked to rebuild).
    [[nodiscard]] std::size_t graphicsLookedAt() const { return lookedAt_; }

    /// The current engine's live, enabled canvases in drawing order (lowest `sortingOrder` first,
    /// then enabling order).
    [[nodiscard]] static std::vector<Canvas*> all();
    [[nodiscard]] static std::vector<Canvas*> all(const Engine& engine);
    /// Scale factor of `canvas`; 1 without one.
    [[nodiscard]] static float scaleOf(const Canvas* canvas);
    /// Size of `canvas` in canvas units; the screen in pixels without one.
    [[nodiscard]] static Vec2 sizeOf(const Canvas* canvas);
    /// A canvas point (units, origin bottom left, y up) as a screen pixel (origin top left, y down).
    [[nodiscard]] static Vec2 canvasToScreen(const Canvas* canvas, Vec2 point);
    /// The inverse of `canvasToScreen`.
    [[nodiscard]] static Vec2 screenToCanvas(const Canvas* canvas, Vec2 screen);

    /// Overlay: drawn in `sortingOrder`.
    [[nodiscard]] int overlayOrder() const override { return sortingOrder; }
    /// Overlay: draws the graphics.
    void drawOverlay(Renderer& renderer) override;

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;
    void readFields(const Fields& fields) override;

private:
    /// A graphic to draw.
    struct DrawEntry {
        Graphic* graphic = nullptr;
        /// The graphic as one that masks may clip, when it is one and a mask lies above it.
        const MaskableGraphic* maskable = nullptr;
    };
    /// `graphics()`, kept between frames while no graphic or mask comes, goes or moves.
    const std::vector<DrawEntry>& drawList();
    /// `graphic`, drawn by this canvas, asked for its mesh to be rebuilt.
    void graphicDirtied(Graphic& graphic);
    friend class Graphic;

    /// What the scale factor was worked out from.
    struct ScaleInputs {
        int width = -1;
        int height = -1;
        Vec2 reference;
        float match = 0;
        bool operator==(const ScaleInputs&) const = default;
    };

    /// A graphic's mesh laid out on the screen for this frame, in `vertices_` and `indices_`.
    struct Draw {
        std::size_t firstVertex = 0;
        std::size_t vertexCount = 0;
        std::size_t firstIndex = 0;
        std::size_t indexCount = 0;
        std::shared_ptr<Texture> texture; ///< held, so a picture kept in the layer cannot be another's later
        bool clipped = false;
        /// Screen pixels (x, y of the top left, w, h) it is cut to, when clipped.
        struct Clip {
            int x = 0;
            int y = 0;
            int w = 0;
            int h = 0;
            bool operator==(const Clip&) const = default;
        } clip;
    };
    static constexpr std::size_t NONE = std::numeric_limits<std::size_t>::max();
    /// Whether the mesh is one upright rectangle, as an image or a fill builds it.
    [[nodiscard]] bool isRectangle(const Draw& draw) const;
    void submit(Renderer& renderer, const Draw& draw);
    /// Whether `layer` draws exactly what the part under the veil was drawn from last.
    [[nodiscard]] bool sameAsLayer(std::span<const Draw> layer) const;
    void keepLayer(std::span<const Draw> layer);

    std::vector<Vertex> vertices_; ///< this frame's meshes on the screen
    std::vector<int> indices_;
    std::vector<Draw> draws_;
    /// What the part under the veil was drawn from last; the renderer's layer holds it when `layerHeld_`.
    std::vector<Draw> layerDraws_;
    std::vector<Vertex> layerVertices_;
    std::vector<int> layerIndices_;
    bool layerHeld_ = false;
    bool registered_ = false;
    float builtScale_ = 0; ///< scale factor at the last rebuild
    mutable ScaleInputs scaleInputs_;
    mutable float scale_ = 1;
    /// What could change any rectangle, and so any mesh, of the canvas; while it stays the same,
    /// only the graphics that asked to rebuild are looked at, not the whole list.
    struct Changes {
        std::uint64_t resizes = 0;
        std::uint64_t reparentings = 0;
        int width = 0; ///< screen pixels
        int height = 0;
        float scale = 0;
        bool operator==(const Changes&) const = default;
    };
    [[nodiscard]] Changes changes() const;
    Changes passed_; ///< at the last whole pass
    std::vector<DrawEntry> drawList_;
    bool drawListStale_ = true;
    std::uint64_t drawListReparentings_ = 0; ///< the engine's reparenting count when gathered
    /// Which gathering of the engine's `drawLists` made `drawList_`; a graphic stamped with it is on it.
    std::uint64_t drawListSerial_ = 0;
    /// Graphics on the current list that asked to rebuild since the last look; emptied unread
    /// whenever the list goes stale (a graphic that goes makes it stale first).
    std::vector<Graphic*> dirtied_;
    std::vector<Graphic*> dirtiedNow_; ///< scratch: the ones being looked at
    std::size_t lookedAt_ = 0;
};
