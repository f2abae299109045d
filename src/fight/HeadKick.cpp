#include "fight/HeadKick.h"

#include "engine/Engine.h"

void HeadKick::start()
{
    engine().destroy(&gameObject(), 2);
}
