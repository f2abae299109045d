#include "fight/BodyKick.h"

#include "engine/Engine.h"

void BodyKick::start()
{
    engine().destroy(&gameObject(), 2);
}
