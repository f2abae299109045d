#include "screens/ScreenComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "screens/SandboxBrawler.h"
#include "screens/SandboxPart.h"

void registerScreenComponents(ComponentRegistry& registry)
{
    registry.add<SandboxBrawler>("SandboxBrawler");
    registry.add<SandboxPart>("SandboxPart");
}
