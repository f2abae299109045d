/*
 * Turns a sprite and the fill settings into a mesh: one quad for a whole or straight-cut picture,
 * a triangle fan for a radial one. The setters store a changed value and mark the mesh dirty;
 * `populateMesh` later reads them all together. Points are worked out as fractions of the drawing
 * rectangle, and the same fractions pick the texture coordinates, so a partial fill crops the
 * picture rather than squeezing it.
 */
#include "engine/ui/Image.h"

#include "engine/core/Fields.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {
/// The picture's region in texture coordinates with v up: left, bottom, right, top.
struct UvBox {
    float u0 = 0;
    float v0 = 0;
    float u1 = 1;
    float v1 = 1;
};

UvBox uvOf(const Sprite* sprite)
{
    if (!sprite || !sprite->texture()) {
        return {};
    }
    const Sprite::Uv uv = sprite->uv(); // v down
    // The sprite's v runs down and the mesh's runs up, so top and bottom swap: a top of 0.1 and a
    // bottom of 0.4 give v from 0.6 to 0.9.
    return {uv.left, 1.0f - uv.bottom, uv.right, 1.0f - uv.top};
}

/// A point given as fractions of the rectangle (0..1 from its bottom left), with its texture coordinate.
UIVertex at(const Rect& r, const UvBox& uv, Vec2 f, Color32 color)
{
    UIVertex v;
    v.position = Vec3{r.x + f.x * r.width, r.y + f.y * r.height};
    v.color = color;
    v.uv0 = {uv.u0 + f.x * (uv.u1 - uv.u0), uv.v0 + f.y * (uv.v1 - uv.v0)};
    return v;
}

/// The point where a ray from the centre of the unit square at `degrees` meets its edge, in 0..1.
Vec2 squareEdge(float degrees)
{
    const float c = std::cos(degrees * math::DEG_TO_RAD);
    const float s = std::sin(degrees * math::DEG_TO_RAD);
    // Stretches the direction until its larger part reaches the edge: 0 degrees gives (1, 0.5) and
    // 45 degrees the corner (1, 1). Sine and cosine are never both near zero, so the division
    // holds.
    const float t = 1.0f / std::max(std::fabs(c), std::fabs(s));
    return {0.5f + 0.5f * c * t, 0.5f + 0.5f * s * t};
}
} // namespace

void Image::setSprite(std::shared_ptr<const Sprite> sprite)
{
    if (sprite == sprite_) {
        return;
    }
    sprite_ = std::move(sprite);
    setAllDirty();
}

void Image::setOverrideSprite(std::shared_ptr<const Sprite> sprite)
{
    if (sprite == overrideSprite_) {
        return;
    }
    overrideSprite_ = std::move(sprite);
    setAllDirty();
}

const std::shared_ptr<const Sprite>& Image::activeSprite() const
{
    return overrideSprite_ ? overrideSprite_ : sprite_;
}

void Image::setType(Type type)
{
    if (type != type_) {
        type_ = type;
        setVerticesDirty();
    }
}

void Image::setFillMethod(FillMethod method)
{
    if (method != fillMethod_) {
        fillMethod_ = method;
        setVerticesDirty();
    }
}

void Image::setFillOrigin(int origin)
{
    if (origin != fillOrigin_) {
        fillOrigin_ = origin;
        setVerticesDirty();
    }
}

void Image::setFillAmount(float amount)
{
    // NaN is caught first, since its comparisons are false: it could pass through the clamp and
    // then differ from the stored amount on each call.
    amount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
    if (amount != fillAmount_) {
        fillAmount_ = amount;
        setVerticesDirty();
    }
}

void Image::setFillClockwise(bool clockwise)
{
    if (clockwise != fillClockwise_) {
        fillClockwise_ = clockwise;
        setVerticesDirty();
    }
}

void Image::setPreserveAspect(bool preserve)
{
    if (preserve != preserveAspect_) {
        preserveAspect_ = preserve;
        setVerticesDirty();
    }
}

float Image::pixelsPerUnit() const
{
    const float spritePixels = sprite_ ? sprite_->pixelsPerUnit() : 100.0f;
    const Canvas* c = canvas();
    const float reference = c ? c->referencePixelsPerUnit : 100.0f;
    return reference > 0 ? spritePixels / reference : spritePixels / 100.0f;
}

void Image::setNativeSize()
{
    const Sprite* s = activeSprite().get();
    const float ppu = pixelsPerUnit();
    if (!s || ppu <= 0) {
        return;
    }
    RectTransform& rt = rectTransform();
    // With both anchors at one point the parent's size adds nothing, so `sizeDelta` is the size
    // itself: 64 by 32 pixels at 2 pixels per unit give 32 by 16.
    rt.anchorMax = rt.anchorMin;
    rt.sizeDelta = {static_cast<float>(s->rect().w) / ppu, static_cast<float>(s->rect().h) / ppu};
}

std::shared_ptr<Texture> Image::mainTexture() const
{
    const Sprite* s = activeSprite().get();
    return s && s->texture() ? s->texture() : Texture::white();
}

Rect Image::drawingRect() const
{
    Rect r = pixelAdjustedRect();
    const Sprite* s = activeSprite().get();
    // Sizes of zero or less are turned away here, which keeps the ratios below free of division by
    // zero.
    if (!preserveAspect_ || !s || s->rect().w <= 0 || s->rect().h <= 0 || r.width <= 0 || r.height <= 0) {
        return r;
    }
    const Vec2 pivot = rectTransform().pivot;
    const float spriteRatio = static_cast<float>(s->rect().w) / static_cast<float>(s->rect().h);
    // A sprite wider than the rectangle keeps the width and loses height. For a 200 by 100 sprite
    // in a 100 by 100 rectangle the ratio is 2, the height becomes 50, and a pivot of 0.5 moves
    // the bottom up by 25.
    if (spriteRatio > r.width / r.height) {
        const float old = r.height;
        r.height = r.width / spriteRatio;
        r.y += (old - r.height) * pivot.y;
    } else {
        const float old = r.width;
        r.width = r.height * spriteRatio;
        r.x += (old - r.width) * pivot.x;
    }
    return r;
}

void Image::populateMesh(VertexHelper& vh)
{
    vh.clear();
    const Rect r = drawingRect();
    const UvBox uv = uvOf(activeSprite().get());
    const Color32 c = Color32::from(color_);
    const auto quad = [&](Vec2 lo, Vec2 hi) {
        vh.addQuad(
            {at(r, uv, lo, c), at(r, uv, {lo.x, hi.y}, c), at(r, uv, hi, c), at(r, uv, {hi.x, lo.y}, c)});
    };

    // A full fill needs no cutting whatever the method, so the sweep further down stays below 360
    // degrees.
    if (type_ == Type::Simple || fillAmount_ >= 1.0f) {
        quad({0, 0}, {1, 1});
        return;
    }
    // Leaves the mesh empty; hit tests still work, as they do not look at it.
    if (fillAmount_ <= 0.0f) {
        return;
    }
    const float f = fillAmount_;
    switch (fillMethod_) {
    case FillMethod::Horizontal:
        fillOrigin_ >= 1 ? quad({1 - f, 0}, {1, 1}) : quad({0, 0}, {f, 1});
        return;
    case FillMethod::Vertical:
        fillOrigin_ >= 1 ? quad({0, 1 - f}, {1, 1}) : quad({0, 0}, {1, f});
        return;
    case FillMethod::Radial360:
        break;
    }

    // A fan around the centre: the edge points at the start and end of the sweep and the
    // corners in between. Angles are taken in the unit square, so a quarter fill is a quadrant
    // of any rectangle.
    static constexpr float ORIGIN_DEGREES[] = {-90, 0, 90, 180}; // bottom, right, top, left
    const float start = ORIGIN_DEGREES[std::clamp(fillOrigin_, 0, 3)];
    // Angles grow anticlockwise with y up, so a clockwise sweep runs through them backwards.
    const float direction = fillClockwise_ ? -1.0f : 1.0f;
    const float sweep = f * 360.0f;

    vh.addVert(at(r, uv, {0.5f, 0.5f}, c));
    vh.addVert(at(r, uv, squareEdge(start), c));
    float corners[4];
    int count = 0;
    for (const float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
        // Degrees from the start to this corner along the sweep. Clockwise from the bottom (-90),
        // the corner at 225 gives -315, which wraps to 45, and the one at 135 gives -225, which
        // wraps to 135. A half fill sweeps 180 and so takes in these two.
        float along = std::fmod((corner - start) * direction, 360.0f);
        if (along < 0) {
            along += 360.0f;
        }
        // A corner exactly at the end is left out, because the closing vertex lands on it: an
        // eighth fill sweeps 45 degrees and ends in a corner.
        if (along > 0 && along < sweep) {
            // Keep them in sweep order (at most four: a plain insertion).
            int i = count++;
            for (; i > 0 && corners[i - 1] > along; --i) {
                corners[i] = corners[i - 1];
            }
            corners[i] = along;
        }
    }
    for (int i = 0; i < count; ++i) {
        vh.addVert(at(r, uv, squareEdge(start + direction * corners[i]), c));
    }
    vh.addVert(at(r, uv, squareEdge(start + direction * sweep), c));
    // Vertex 0 is the centre, and each triangle joins it to two neighbouring edge points. The half
    // fill above has five vertices and so three triangles.
    for (int i = 1; i + 1 < vh.currentVertCount(); ++i) {
        vh.addTriangle(0, i, i + 1);
    }
}

void Image::readFields(const Fields& fields)
{
    MaskableGraphic::readFields(fields);
    std::string path;
    fields.read("sprite", path);
    if (!path.empty()) {
        setSprite(Sprite::load(path));
    }
    // "type" names the component in a template, so the image's own type is "imageType".
    std::string text;
    fields.read("imageType", text);
    if (text == "Filled") {
        type_ = Type::Filled;
    } else if (!text.empty() && text != "Simple") {
        fields.fail("imageType", "expected \"Simple\" or \"Filled\"");
    }
    // Emptied so that the image type's text cannot be taken for a fill method.
    text.clear();
    fields.read("fillMethod", text);
    if (text == "Horizontal") {
        fillMethod_ = FillMethod::Horizontal;
    } else if (text == "Vertical") {
        fillMethod_ = FillMethod::Vertical;
    } else if (text == "Radial360") {
        fillMethod_ = FillMethod::Radial360;
    } else if (!text.empty()) {
        fields.fail("fillMethod", "expected \"Horizontal\", \"Vertical\" or \"Radial360\"");
    }
    fields.read("fillOrigin", fillOrigin_);
    // Read into a local and passed through the setter, so a template's value is clamped too: 1.5
    // becomes 1.
    float amount = fillAmount_;
    fields.read("fillAmount", amount);
    setFillAmount(amount);
    fields.read("fillClockwise", fillClockwise_);
    fields.read("preserveAspect", preserveAspect_);
}
