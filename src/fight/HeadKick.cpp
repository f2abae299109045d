/*
 * Sets the effect's own removal going, so its spawner can forget it at once.
 */
#include "fight/HeadKick.h"

#include "engine/core/Engine.h"

void HeadKick::start()
{
    engine().destroy(&gameObject(), 2);
}
