#pragma once

#include "widgets/BaseImage.h"

#include <vector>

/// A picture clipped to a disc or a ring, possibly only partly filled, built from `segements`
/// segments counter-clockwise from the positive x axis. Its hit test is a point-in-polygon test
/// against the outline of the shape it last built, so taps outside the disc or inside the ring's
/// hole pass through. Placed on screens as content; the fields take effect at the next rebuild.
class CircleImage : public BaseImage {
public:
    /// Share of the segments drawn (1: the whole circle, closed).
    float fillPercent = 1.0f;
    /// True: a filled disc (a fan); false: a ring.
    bool fill = true;
    /// Ring width in local units; held within 0 .. half the rectangle's width every frame.
    float thickness = 5.0f;
    /// Segments of the full circle; 0 or fewer draws nothing.
    int segements = 20;

    /// Builds the disc or ring and refills the outlines.
    void populateMesh(VertexHelper& vh) override;
    /// With a picture: whether the point lies inside the outer outline and outside the inner one
    /// of the last build. Without a picture: always.
    [[nodiscard]] bool isRaycastLocationValid(Vec2 screenPoint) override;

    /// The outer outline of the last build, local space.
    [[nodiscard]] const std::vector<Vec3>& outerOutline() const { return outterVertices; }
    /// The inner outline of the last build (rings only), local space.
    [[nodiscard]] const std::vector<Vec3>& innerOutline() const { return innerVertices; }

protected:
    /// The thickness clamp (the clamp alone asks for no rebuild).
    void update() override;
    void readFields(const Fields& fields) override;

private:
    /// Most turns a fill share over 1 draws.
    static constexpr float MAX_TURNS = 64;
    /// Most outline points one build makes, whatever the fields say.
    static constexpr float MAX_POINTS = 1 << 20;

    /// Whether `p` is inside the shape: an odd number of crossings over both outlines.
    static bool Contains(Vec2 p, const std::vector<Vec3>& outterVertices,
                         const std::vector<Vec3>& innerVertices);
    /// Adds to `crossNumber` the crossings of a ray from `p` towards +x with the closed outline.
    static void RayCrossing(Vec2 p, const std::vector<Vec3>& vertices, int& crossNumber);

    std::vector<Vec3> innerVertices;
    std::vector<Vec3> outterVertices;
};
