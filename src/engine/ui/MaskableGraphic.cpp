/*
 * Adds the mask switch to the fields a graphic reads.
 */
#include "engine/ui/MaskableGraphic.h"

#include "engine/core/Fields.h"

void MaskableGraphic::readFields(const Fields& fields)
{
    Graphic::readFields(fields);
    fields.read("maskable", maskable);
}
