/*
 * Each co_await here records in the routine's promise what must happen before it resumes. Timed
 * waits store a deadline on their own clock: 2 seconds awaited at reading 10 gives 12.
 */
#include "engine/core/Routine.h"

#include "engine/core/Time.h"

void WaitForSeconds::await_suspend(Routine::Handle handle) const
{
    handle.promise().wait = {RoutineWait::Kind::GameSeconds, Time::time() + seconds, 0};
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle handle) const
{
    handle.promise().wait = {RoutineWait::Kind::RealSeconds, Time::realtimeSinceStartup() + seconds, 0};
}

void WaitForNextFrame::await_suspend(Routine::Handle handle) const
{
    handle.promise().wait = {RoutineWait::Kind::NextFrame, 0, Time::frameCount()};
}

void WaitForEndOfFrame::await_suspend(Routine::Handle handle) const
{
    handle.promise().wait = {RoutineWait::Kind::EndOfFrame, 0, 0};
}
