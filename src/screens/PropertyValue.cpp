/*
 * Reads a row of images and two sprite paths from fields, then shows a number by giving each image
 * the lit or the unlit sprite.
 */
#include "screens/PropertyValue.h"

#include "engine/core/Fields.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"

#include <algorithm>

void PropertyValue::readFields(const Fields& fields)
{
    fields.read("values", values);
    std::string path;
    fields.read("valueSp", path);
    valueSp = path.empty() ? nullptr : Sprite::load(path);
    // Emptied so that the first path cannot carry over into bgSp.
    path.clear();
    fields.read("bgSp", path);
    bgSp = path.empty() ? nullptr : Sprite::load(path);
}

void PropertyValue::setValue(int value)
{
    // Clamped to the row: with five pips, 7 lights 5 and -2 lights 0.
    const int lit = std::min(static_cast<int>(values.size()), std::max(value, 0));
    for (int i = 0; i < static_cast<int>(values.size()); ++i) {
        if (Image* pip = values[static_cast<std::size_t>(i)].get()) {
            pip->setSprite(i < lit ? valueSp : bgSp);
        }
    }
}
