/*
 * Registers the component types under text names. Templates refer to a type by this text, so
 * changing one here breaks the templates that use it.
 */
#include "screens/ScreenComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "screens/Level.h"
#include "screens/LevelPage.h"
#include "screens/PropertyValue.h"
#include "screens/SandboxBrawler.h"
#include "screens/SandboxPart.h"

void registerScreenComponents(ComponentRegistry& registry)
{
    registry.add<SandboxBrawler>("SandboxBrawler");
    registry.add<SandboxPart>("SandboxPart");
    registry.add<Level>("Level");
    registry.add<LevelPage>("LevelPage");
    registry.add<PropertyValue>("PropertyValue");
}
