/*
 * Turns a string into one textured quad. The setters store values and mark the mesh dirty; the
 * work happens when `populateMesh` or `preferredSize` calls `refresh`, which gathers what the
 * picture depends on into a key and stops there if the key is unchanged. Otherwise it either
 * measures the text and leaves the picture for `mainTexture` to request, or renders at once.
 * Rendering happens in device pixels, and sizes are divided by the canvas scale on the way out.
 * `mainTexture` does not refresh, so it shows the key of the last `refresh`.
 */
#include "engine/ui/Text.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {
// Drops the alpha, because the text's transparency travels in the vertex colours set by
// `populateMesh`.
SDL_Color opaque(Color c)
{
    const Color32 c32 = Color32::from(c);
    return {c32.r, c32.g, c32.b, 255};
}

int wrappedAlign(Text::Alignment a)
{
    switch (a) {
    case Text::Alignment::UpperCenter:
    case Text::Alignment::MiddleCenter:
    case Text::Alignment::LowerCenter:
        return TTF_WRAPPED_ALIGN_CENTER;
    case Text::Alignment::UpperRight:
    case Text::Alignment::MiddleRight:
    case Text::Alignment::LowerRight:
        return TTF_WRAPPED_ALIGN_RIGHT;
    default:
        return TTF_WRAPPED_ALIGN_LEFT;
    }
}

/// The picture's size in pixels of `text` unwrapped in `font`, lines broken at newlines; none when
/// the font cannot measure it or it has no width.
std::optional<Vec2> measureLines(TTF_Font* font, const std::string& text)
{
    int width = 0;
    int height = 0;
    if (TTF_SizeUTF8(font, text.c_str(), &width, &height) != 0) {
        return std::nullopt;
    }
    if (text.find('\n') == std::string::npos) {
        return Vec2{static_cast<float>(width), static_cast<float>(height)};
    }
    // As SDL_ttf lays out lines broken at newlines: the widest line, the first row as tall as the
    // font's line skip at least, and a line skip for each further line.
    width = 0;
    int lines = 0;
    for (std::size_t from = 0; from <= text.size(); ++lines) {
        // Without a further newline `find` gives `npos`, so the minimum ends the last line at the
        // text's end; `from` then passes the size and ends the loop.
        const std::size_t end = std::min(text.find('\n', from), text.size());
        int w = 0;
        if (TTF_SizeUTF8(font, text.substr(from, end - from).c_str(), &w, nullptr) != 0) {
            return std::nullopt;
        }
        width = std::max(width, w);
        from = end + 1;
    }
    if (width <= 0) {
        return std::nullopt;
    }
    const int skip = TTF_FontLineSkip(font);
    // For example, three lines with a measured height of 40 and a line skip of 44 give 44 + 44 * 2
    // = 132 pixels.
    return Vec2{static_cast<float>(width), static_cast<float>(std::max(height, skip) + skip * (lines - 1))};
}

// Must stay in the order of `Text::Alignment`: `readFields` casts an index in this table straight
// to the enum.
constexpr std::array<const char*, 9> ALIGNMENT_NAMES = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                        "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                        "LowerLeft",  "LowerCenter",  "LowerRight"};
} // namespace

Text::Text()
{
    raycastTarget = false;
}

// Like the other setters, ignores an equal value, so setting the same text every frame causes no
// mesh rebuild.
void Text::setText(std::string text)
{
    if (text != text_) {
        text_ = std::move(text);
        setVerticesDirty();
    }
}

void Text::setFont(std::shared_ptr<Font> font)
{
    if (font != font_) {
        font_ = std::move(font);
        setVerticesDirty();
    }
}

void Text::setFontSize(int size)
{
    size = std::max(size, 0);
    if (size != fontSize_) {
        fontSize_ = size;
        setVerticesDirty();
    }
}

void Text::setAlignment(Alignment alignment)
{
    if (alignment != alignment_) {
        alignment_ = alignment;
        setVerticesDirty();
    }
}

void Text::setWrap(bool wrap)
{
    if (wrap != wrap_) {
        wrap_ = wrap;
        setVerticesDirty();
    }
}

void Text::setOutline(float width, Color color)
{
    // NaN and infinity become 0. A stored NaN would differ from itself and mark the mesh dirty on
    // every call.
    width = std::isfinite(width) ? std::max(width, 0.0f) : 0.0f;
    if (width != outlineWidth_ || !(color == outlineColor_)) {
        outlineWidth_ = width;
        outlineColor_ = color;
        setVerticesDirty();
    }
}

float Text::pixelScale() const
{
    return Canvas::scaleOf(canvas());
}

// Compares a fresh key with the one last taken in and, if they differ, replaces the size and
// picture state as a whole. The old picture is dropped before the early return, so empty text or a
// missing font leaves a zero size and no quad.
void Text::refresh()
{
    const std::shared_ptr<Font> font = Font::forText(font_ ? font_ : Font::defaultFont(), text_);
    const float scale = pixelScale();
    Key key;
    key.text = text_;
    key.font = font.get();
    key.pixels = static_cast<int>(std::lround(static_cast<float>(fontSize_) * scale));
    // Any positive outline gets at least one pixel: 0.3 units at scale 1 would round to 0 and
    // vanish.
    key.outline = outlineWidth_ > 0 ? std::max(1, static_cast<int>(std::lround(outlineWidth_ * scale))) : 0;
    // 0 stands for no wrapping by width, so a wrapped text in a very narrow rectangle is held at 1
    // pixel to keep the two cases apart.
    key.wrapPixels = wrap_ ? std::max(1, static_cast<int>(rectTransform().rect().width * scale)) : 0;
    key.alignment = alignment_;
    // Alpha is fixed at 1 so that a fade leaves the key equal and needs no new picture.
    key.color = {color_.r, color_.g, color_.b, 1};
    // Without an outline its colour is left out of the key, so changing it does not re-render.
    key.outlineColor = key.outline > 0 ? outlineColor_ : Color{};
    if (key == rendered_ && measured_) {
        return;
    }
    rendered_ = key;
    measured_ = true;
    // Holding the font also keeps its address from being reused by another font, which the pointer
    // comparison in the key relies on.
    renderFont_ = font;
    texture_.reset();
    textureScale_ = scale;
    pixelSize_ = {};
    unrendered_ = false;
    if (text_.empty() || !font || key.pixels <= 0 || !font->sized(key.pixels)) {
        return;
    }
    // Unwrapped lines: the font gives their size, and the picture waits until it is first drawn
    // (a headless run never draws it). Wrapping, or a last line break (which SDL_ttf sizes
    // its own way): rendering tells the size.
    TTF_Font* outline = key.outline > 0 ? font->sized(key.pixels, key.outline) : nullptr;
    // The outlined font makes the larger picture, so that is the one to measure.
    TTF_Font* outer = outline ? outline : font->sized(key.pixels);
    if (key.wrapPixels == 0 && text_.back() != '\n') {
        if (const std::optional<Vec2> size = measureLines(outer, text_)) {
            pixelSize_ = *size;
            unrendered_ = true;
            return;
        }
    }
    render();
}

void Text::render() const
{
    // Cleared before anything can fail, so a failed render is not repeated on each `mainTexture`
    // call.
    unrendered_ = false;
    const Key& key = rendered_;
    const std::shared_ptr<Font>& font = renderFont_;
    TTF_Font* fill = font ? font->sized(key.pixels) : nullptr;
    TTF_Font* outline = fill && key.outline > 0 ? font->sized(key.pixels, key.outline) : nullptr;
    if (!fill) {
        return;
    }
    ++renderCount_;
    const auto draw = [&](TTF_Font* f, Color c) {
        // The alignment is a setting of the font handle, not of the call, so it is set before each
        // render.
        TTF_SetFontWrappedAlign(f, wrappedAlign(key.alignment));
        return TTF_RenderUTF8_Blended_Wrapped(f, key.text.c_str(), opaque(c),
                                              static_cast<Uint32>(key.wrapPixels));
    };
    SDL_Surface* surface = draw(fill, key.color);
    if (!surface) {
        Log::warning("text: cannot render \"" + key.text + "\": " + TTF_GetError());
        // Drop the measured quad, so nothing stands where the text should be.
        pixelSize_ = {};
        const_cast<Text*>(this)->setVerticesDirty();
        return;
    }
    if (outline) {
        // The outlined glyphs underneath, the plain ones on top, offset by the outline width.
        if (SDL_Surface* under = draw(outline, key.outlineColor)) {
            // Blending lets the outline show through the transparent parts and soft edges of the
            // fill.
            SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
            // With an outline of 2 pixels the fill lands at (2, 2), since the outlined picture is
            // larger by that much on each side.
            SDL_Rect at{key.outline, key.outline, surface->w, surface->h};
            SDL_BlitSurface(surface, nullptr, under, &at);
            SDL_FreeSurface(surface);
            surface = under;
        }
    }
    texture_ = Texture::fromSurface(surface);
    if (texture_) {
        const Vec2 made{static_cast<float>(texture_->width()), static_cast<float>(texture_->height())};
        // A zero `pixelSize_` means `refresh` called this directly without measuring; no quad was
        // sized from a guess, so none needs rebuilding.
        if (!(made == pixelSize_) && !(pixelSize_ == Vec2{})) {
            // Measured otherwise: the quad takes the picture's size at the next rebuild.
            const_cast<Text*>(this)->setVerticesDirty();
        }
        pixelSize_ = made;
    }
}

// Converts pixels back to canvas units: a picture 300 pixels wide made at scale 1.5 is 200 units
// wide.
Vec2 Text::preferredSize()
{
    refresh();
    if (textureScale_ <= 0) {
        return {};
    }
    return pixelSize_ / textureScale_;
}

std::shared_ptr<Texture> Text::mainTexture() const
{
    if (unrendered_) {
        render();
    }
    return texture_ ? texture_ : Texture::white();
}

// Calls `preferredSize` first, which brings the key and size up to date before the quad is placed.
void Text::populateMesh(VertexHelper& vh)
{
    vh.clear();
    const Vec2 size = preferredSize();
    if (size.x <= 0 || size.y <= 0) {
        return;
    }
    const Rect r = rectTransform().rect();
    // The enum runs row by row, three to a row: `MiddleRight` is 5, so 5 % 3 = 2 gives column 1
    // and 5 / 3 = 1 gives row 0.5.
    const int a = static_cast<int>(alignment_);
    const float column = static_cast<float>(a % 3) * 0.5f;     // 0 left, 0.5 centre, 1 right
    const float row = 1.0f - static_cast<float>(a / 3) * 0.5f; // 1 upper, 0.5 middle, 0 lower
    // The spare width is shared out by `column`: 200 wide with 120 of text, centred, starts 40 in.
    // Text wider than the rectangle makes this negative and, when centred, runs over both sides
    // equally.
    const float x = r.x + (r.width - size.x) * column;
    const float y = r.y + (r.height - size.y) * row;
    // White, because the colour is already in the picture and a tint would apply it twice.
    const Color32 c{255, 255, 255, Color32::from(color_).a};
    vh.addVert(Vec3{x, y}, c, {0, 0});
    vh.addVert(Vec3{x, y + size.y}, c, {0, 1});
    vh.addVert(Vec3{x + size.x, y + size.y}, c, {1, 1});
    vh.addVert(Vec3{x + size.x, y}, c, {1, 0});
    vh.addTriangle(0, 1, 2);
    vh.addTriangle(2, 3, 0);
}

void Text::readFields(const Fields& fields)
{
    MaskableGraphic::readFields(fields);
    fields.read("text", text_);
    std::string path;
    fields.read("font", path);
    // With no path given, the font stays as it was, and an unset one means the default font in
    // `refresh`.
    if (!path.empty()) {
        font_ = Font::load(path);
    }
    fields.read("fontSize", fontSize_);
    std::string name;
    fields.read("alignment", name);
    if (!name.empty()) {
        const auto it = std::find(ALIGNMENT_NAMES.begin(), ALIGNMENT_NAMES.end(), name);
        if (it == ALIGNMENT_NAMES.end()) {
            fields.fail("alignment", "expected one of UpperLeft ... LowerRight");
        } else {
            alignment_ = static_cast<Alignment>(it - ALIGNMENT_NAMES.begin());
        }
    }
    fields.read("wrap", wrap_);
    fields.read("outlineWidth", outlineWidth_);
    fields.read("outlineColor", outlineColor_);
}
