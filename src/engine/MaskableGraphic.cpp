/*
 * Reads the base graphic's fields first, then its own `maskable` flag.
 */
#include "engine/MaskableGraphic.h"

#include "engine/Fields.h"

void MaskableGraphic::readFields(const Fields& fields)
{
    Graphic::readFields(fields);
    fields.read("maskable", maskable);
}
