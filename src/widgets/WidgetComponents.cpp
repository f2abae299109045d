/*
 * Ties widget classes to the names templates use for them; renaming a class must leave its string
 * alone, or templates lose it.
 */
#include "widgets/WidgetComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "widgets/BaseImage.h"
#include "widgets/CircleImage.h"
#include "widgets/ScrollCircle.h"
#include "widgets/Toggle.h"

void registerWidgetComponents(ComponentRegistry& registry)
{
    registry.add<BaseImage>("BaseImage");
    registry.add<CircleImage>("CircleImage");
    registry.add<ScrollCircle>("ScrollCircle");
    registry.add<Toggle>("Toggle");
}
