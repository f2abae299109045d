/*
 * Registers its object with the engine as it wakes.
 */
#include "screens/Dontdestroy.h"

#include "engine/core/Engine.h"

void Dontdestroy::awake()
{
    engine().keepAcrossScenes(&gameObject());
}
