#pragma once

#include "engine/core/Fields.h"
#include "engine/render/Sprite.h"

#include <memory>
#include <string>
#include <string_view>

/// Reads a picture a template names by resource path into `out`; an absent or empty field
/// leaves `out` as it is.
inline void readSpriteField(const Fields& fields, std::string_view name, std::shared_ptr<const Sprite>& out)
{
    std::string path;
    fields.read(name, path);
    if (!path.empty()) {
        out = Sprite::load(path);
    }
}
