/*
 * Keeps two picture references and derives the texture and the preferred layout size from them.
 * The override picture wins wherever texture or pixel size is needed, with the scene's own as
 * fallback. Both setters mark the graphic dirty only on a real change, so repeated assignments
 * cost no rebuild.
 */
#include "widgets/BaseImage.h"

#include "engine/core/Fields.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "services/SetPropertyUtilityExt.h"

#include <string>

void BaseImage::setSprite(std::shared_ptr<const Sprite> sprite)
{
    if (SetPropertyUtilityExt::SetClass(m_Sprite, sprite)) {
        setAllDirty();
    }
}

const std::shared_ptr<const Sprite>& BaseImage::overrideSprite() const
{
    return m_OverrideSprite ? m_OverrideSprite : m_Sprite;
}

void BaseImage::setOverrideSprite(std::shared_ptr<const Sprite> sprite)
{
    if (SetPropertyUtilityExt::SetClass(m_OverrideSprite, sprite)) {
        setAllDirty();
    }
}

std::shared_ptr<Texture> BaseImage::mainTexture() const
{
    const Sprite* s = overrideSprite().get();
    return s && s->texture() ? s->texture() : Texture::white();
}

// Dividing a pixel size by this gives layout units: a sprite at 200 pixels per unit on a canvas
// with reference 100 yields 2, so a 300-pixel-wide picture prefers a width of 150.
float BaseImage::pixelsPerUnit() const
{
    const float spritePixels = m_Sprite ? m_Sprite->pixelsPerUnit() : 100.0f;
    const Canvas* c = canvas();
    const float reference = c && c->referencePixelsPerUnit > 0 ? c->referencePixelsPerUnit : 100.0f;
    return spritePixels / reference;
}

float BaseImage::preferredWidth() const
{
    const Sprite* s = overrideSprite().get();
    const float ppu = pixelsPerUnit();
    return s && ppu > 0 ? static_cast<float>(s->rect().w) / ppu : 0.0f;
}

float BaseImage::preferredHeight() const
{
    const Sprite* s = overrideSprite().get();
    const float ppu = pixelsPerUnit();
    return s && ppu > 0 ? static_cast<float>(s->rect().h) / ppu : 0.0f;
}

// The plain graphic's quad and hit test are exactly a base image's own.
void BaseImage::populateMesh(VertexHelper& vh)
{
    MaskableGraphic::populateMesh(vh);
}

bool BaseImage::isRaycastLocationValid(Vec2 screenPoint)
{
    return MaskableGraphic::isRaycastLocationValid(screenPoint);
}

void BaseImage::readFields(const Fields& fields)
{
    MaskableGraphic::readFields(fields);
    std::string path;
    fields.read("sprite", path);
    // With no path in the fields, the picture already held stays.
    if (!path.empty()) {
        setSprite(Sprite::load(path));
    }
}
