/*
 * Collects vertices and triangle indices for a UI mesh and converts colours between floats and
 * bytes. Indices are stored flat, three to a triangle, and refer to vertices by the order they
 * were added.
 */
#include "engine/ui/VertexHelper.h"

#include <algorithm>
#include <cmath>

namespace {
std::uint8_t channel(float v)
{
    // Non-finite values become 0 first, since clamping lets NaN through and rounding it has no
    // defined result.
    const float clamped = std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(std::lround(clamped * 255.0f));
}
} // namespace

Color32 Color32::from(Color c)
{
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

Color Color32::toColor() const
{
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            static_cast<float>(a) / 255.0f};
}

void VertexHelper::clear()
{
    vertices_.clear();
    indices_.clear();
}

void VertexHelper::addVert(const UIVertex& vertex)
{
    vertices_.push_back(vertex);
}

void VertexHelper::addVert(Vec3 position, Color32 color, Vec2 uv0)
{
    UIVertex v;
    v.position = position;
    v.color = color;
    v.uv0 = uv0;
    vertices_.push_back(v);
}

void VertexHelper::addTriangle(int a, int b, int c)
{
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
}

void VertexHelper::addQuad(const std::array<UIVertex, 4>& corners)
{
    // Taken before the corners are added: with 4 vertices present, the triangles are 4, 5, 6 and
    // 6, 7, 4, sharing a diagonal.
    const int first = currentVertCount();
    for (const UIVertex& v : corners) {
        addVert(v);
    }
    addTriangle(first, first + 1, first + 2);
    addTriangle(first + 2, first + 3, first);
}

std::array<int, 3> VertexHelper::triangle(int triangle) const
{
    const auto at = static_cast<std::size_t>(triangle) * 3;
    // Triangle 1 reads indices 3 to 5; `at` throws when the triangle does not exist.
    return {indices_.at(at), indices_.at(at + 1), indices_.at(at + 2)};
}
