/*
 * Schedules the removal of its own object, so the code that spawns the effect need not keep track
 * of it.
 */
#include "fight/BodyKick.h"

#include "engine/core/Engine.h"

void BodyKick::start()
{
    engine().destroy(&gameObject(), 2);
}
