#pragma once

#include "engine/core/Math.h"

#include <array>
#include <cstdint>
#include <vector>

/// A colour of four 8-bit channels, as UI vertices carry it.
struct Color32 {
    std::uint8_t r = 255; ///< red
    std::uint8_t g = 255; ///< green
    std::uint8_t b = 255; ///< blue
    std::uint8_t a = 255; ///< alpha (255 opaque)

    /// Rounds each 0..1 channel to 0..255, clamping out-of-range values.
    [[nodiscard]] static Color32 from(Color c);
    /// Back to 0..1 channels.
    [[nodiscard]] Color toColor() const;
    /// Same channels.
    constexpr bool operator==(const Color32&) const = default;
};

/// One vertex of a UI mesh, in the graphic's local space (canvas units, origin at the pivot).
struct UIVertex {
    Vec3 position;                  ///< z is 0 for flat UI
    Color32 color;                  ///< multiplied with the picture
    Vec2 uv0;                       ///< texture coordinates, 0..1, v up
    Vec2 uv1;                       ///< a second channel; unused by the engine, zero
    Vec3 normal;                    ///< unused by the engine, zero
    std::array<float, 4> tangent{}; ///< unused by the engine, zero
    /// Same in every channel.
    constexpr bool operator==(const UIVertex&) const = default;
};

/// Collects the vertices and triangles a graphic builds for its mesh.
class VertexHelper {
public:
    /// Forgets every vertex and triangle; keeps the storage.
    void clear();
    /// Appends a vertex.
    void addVert(const UIVertex& vertex);
    /// Appends a vertex with zero normal, tangent and second channel.
    void addVert(Vec3 position, Color32 color, Vec2 uv0);
    /// Appends a triangle of three vertex indices.
    void addTriangle(int a, int b, int c);
    /// Appends a quad of four vertices (in order around it) as two triangles (0,1,2) and (2,3,0).
    void addQuad(const std::array<UIVertex, 4>& corners);

    /// Vertices added so far.
    [[nodiscard]] int currentVertCount() const { return static_cast<int>(vertices_.size()); }
    /// Triangle indices added so far (three per triangle).
    [[nodiscard]] int currentIndexCount() const { return static_cast<int>(indices_.size()); }
    /// The vertex at `index`.
    [[nodiscard]] const UIVertex& vertex(int index) const
    {
        return vertices_.at(static_cast<std::size_t>(index));
    }
    /// Triangle `triangle`'s three indices.
    [[nodiscard]] std::array<int, 3> triangle(int triangle) const;
    /// Every vertex, in order.
    [[nodiscard]] const std::vector<UIVertex>& vertices() const { return vertices_; }
    /// Every index, three per triangle.
    [[nodiscard]] const std::vector<int>& indices() const { return indices_; }

private:
    std::vector<UIVertex> vertices_;
    std::vector<int> indices_;
};
