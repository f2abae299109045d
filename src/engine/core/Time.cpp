/*
 * Forwards each clock reading and setting to whichever engine is current at the moment of the call
 * and keeps no state of its own, so callers should not expect two readings to match across a
 * change of engine.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"
#include "engine/core/Scheduler.h"

// Game rules judge their windows as the scheduler judges delayed calls.
static_assert(Time::DUE_TOLERANCE == Scheduler::DUE_TOLERANCE);

float Time::deltaTime()
{
    return Engine::current().deltaTime();
}
float Time::unscaledDeltaTime()
{
    return Engine::current().unscaledDeltaTime();
}
float Time::fixedDeltaTime()
{
    // FIXED_STEP belongs to the class, so this one needs no current engine.
    return static_cast<float>(Engine::FIXED_STEP);
}
double Time::time()
{
    return Engine::current().gameTime();
}
double Time::realtimeSinceStartup()
{
    return Engine::current().realTime();
}
float Time::timeScale()
{
    return Engine::current().timeScale();
}
void Time::setTimeScale(float scale)
{
    Engine::current().setTimeScale(scale);
}
long Time::frameCount()
{
    return Engine::current().frameCount();
}
int Time::targetFrameRate()
{
    return Engine::current().targetFrameRate();
}
void Time::setTargetFrameRate(int fps)
{
    Engine::current().setTargetFrameRate(fps);
}
