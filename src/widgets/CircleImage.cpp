/*
 * Builds a disc or ring mesh around the pivot and answers hit tests from the same points.
 * populateMesh places points at equal angles, adds them to the mesh and records them in the two
 * outline vectors. isRaycastLocationValid later reads those vectors, so it judges the shape as
 * last built, not the current field values. update only keeps the thickness in range for the next
 * build.
 */
#include "widgets/CircleImage.h"

#include "engine/core/Fields.h"
#include "engine/render/Sprite.h"

#include <algorithm>
#include <cmath>

void CircleImage::update()
{
    const float limit = rectTransform().rect().width * 0.5f;
    // NaN needs its own test because every comparison with it is false, so it would pass both
    // range checks.
    if (std::isnan(thickness) || thickness < 0) {
        thickness = 0;
    } else if (thickness > limit) {
        thickness = limit;
    }
}

void CircleImage::populateMesh(VertexHelper& vh)
{
    vh.clear();
    // Both outlines are emptied on each build, since a disc refills only the outer one and would
    // otherwise keep the hole of an earlier ring.
    innerVertices.clear();
    outterVertices.clear();
    if (segements <= 0) {
        return; // no circle to cut; a full one would close on a vertex that does not exist
    }

    const Rect r = rectTransform().rect();
    const float w = r.width;
    const float h = r.height;
    const float px = rectTransform().pivot.value().x;

    // The radius follows the width and the pivot's x alone: width 100 with pivot 0.5 gives 50. The
    // height affects only the texture mapping.
    const float outerRadius = w * px;
    const float degreeDelta = 6.2831855f / static_cast<float>(segements);
    // Truncated toward zero; a NaN or negative share draws no segment, and a share of more than
    // a few turns is capped so an odd value cannot overflow or exhaust memory.
    const float share = static_cast<float>(segements) * fillPercent;
    // For 20 segments the cap is 20 * 64 = 1280 points. Below it the share is truncated: 20 * 0.33
    // = 6.6 draws 6.
    const float cap = std::min(static_cast<float>(segements) * MAX_TURNS, MAX_POINTS);
    const int realSegments = share > 0 ? static_cast<int>(share < cap ? share : cap) : 0;

    // Texture: the picture's outer rectangle (v up) stretched over the rectangle around the pivot.
    float left = 0;
    float bottom = 0;
    float right = 0;
    float top = 0;
    if (const Sprite* s = overrideSprite().get(); s && s->texture()) {
        const Sprite::Uv uv = s->uv();
        left = uv.left;
        right = uv.right;
        bottom = 1.0f - uv.bottom;
        top = 1.0f - uv.top;
    }
    // Maps the local origin to the middle of the picture. With u running from 0 to 1 over a width
    // of 100, ratio.x is 0.01, so a point at x = 50 gets u = 0.5 + 0.5 = 1.
    const Vec2 uvCenter{(left + right) / 2, (bottom + top) / 2};
    const Vec2 ratio{w != 0 ? (right - left) / w : 0.0f, h != 0 ? (top - bottom) / h : 0.0f};
    const Color32 c = Color32::from(color_);
    const auto vertex = [&](Vec2 p) {
        vh.addVert(Vec3{p.x, p.y}, c, {uvCenter.x + p.x * ratio.x, uvCenter.y + p.y * ratio.y});
    };

    float angle = 0;
    if (fill) {
        vertex({0, 0});
        for (int k = 1; k <= realSegments; ++k) {
            const Vec2 p{outerRadius * std::cos(angle), outerRadius * std::sin(angle)};
            vertex(p);
            outterVertices.push_back(Vec3{p.x, p.y});
            angle += degreeDelta;
        }
        // Vertex 0 is the centre and the rim starts at 1, so n rim points span n - 1 triangles;
        // the one from the last point back to the first is added only for a full circle.
        for (int k = 1; k <= realSegments - 1; ++k) {
            vh.addTriangle(k, 0, k + 1);
        }
        if (fillPercent == 1.0f) {
            vh.addTriangle(realSegments, 0, 1);
        }
        return;
    }

    const float innerRadius = outerRadius - thickness;
    for (int k = 0; k < realSegments; ++k) {
        const float cs = std::cos(angle);
        const float sn = std::sin(angle);
        const Vec2 inner{innerRadius * cs, innerRadius * sn};
        const Vec2 outer{outerRadius * cs, outerRadius * sn};
        vertex(inner);
        innerVertices.push_back(Vec3{inner.x, inner.y});
        vertex(outer);
        outterVertices.push_back(Vec3{outer.x, outer.y});
        angle += degreeDelta;
    }
    // Each step added an inner and then an outer vertex, so step k owns indices 2k and 2k + 1. Two
    // triangles join it to step k + 1; for a full ring of 20, the closing pair joins 38 and 39 to
    // 0 and 1.
    for (int k = 0; k <= realSegments - 2; ++k) {
        vh.addTriangle(2 * k + 1, 2 * k, 2 * k + 3);
        vh.addTriangle(2 * k, 2 * k + 2, 2 * k + 3);
    }
    if (fillPercent == 1.0f && realSegments > 0) {
        const int n = realSegments;
        vh.addTriangle(2 * n - 1, 2 * n - 2, 1);
        vh.addTriangle(2 * n - 2, 0, 1);
    }
}

bool CircleImage::isRaycastLocationValid(Vec2 screenPoint)
{
    if (!overrideSprite()) {
        return true;
    }
    Vec2 local;
    if (!rectTransform().screenPointToLocalPoint(screenPoint, local)) {
        return false;
    }
    return Contains(local, outterVertices, innerVertices);
}

bool CircleImage::Contains(Vec2 p, const std::vector<Vec3>& outterVertices,
                           const std::vector<Vec3>& innerVertices)
{
    // One counter runs over both outlines: a point in the hole crosses each once to its right,
    // making 2, which is even and so outside. A disc's empty inner outline adds nothing.
    int crossNumber = 0;
    RayCrossing(p, innerVertices, crossNumber);
    RayCrossing(p, outterVertices, crossNumber);
    return (crossNumber & 1) == 1;
}

void CircleImage::RayCrossing(Vec2 p, const std::vector<Vec3>& vertices, int& crossNumber)
{
    const std::size_t count = vertices.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Vec3& a = vertices[i];
        const Vec3& b = vertices[(i + 1) % count];
        // Half-open in y, so a ray through a vertex counts it once.
        if (((p.y >= a.y) && (p.y < b.y)) || ((p.y < a.y) && (p.y >= b.y))) {
            // Compares p.x with the edge's x at height p.y: from (10, 0) to (20, 10) at y = 5 that
            // is 15, so only points left of 15 count. The half-open test above rules out a.y ==
            // b.y, so the division is never by zero.
            if (p.x < a.x + (b.x - a.x) * (p.y - a.y) / (b.y - a.y)) {
                ++crossNumber;
            }
        }
    }
}

void CircleImage::readFields(const Fields& fields)
{
    BaseImage::readFields(fields);
    fields.read("fillPercent", fillPercent);
    fields.read("fill", fill);
    fields.read("thickness", thickness);
    fields.read("segements", segements);
}
