/*
 * Leaving the foreground calls `pause` if set; an empty `canPause` allows it, an ad holding time
 * prevents it.
 */
#include "battle/FocusPause.h"

#include "engine/core/Engine.h"
#include "engine/platform/AdService.h"

void FocusPause::onApplicationPause(bool paused)
{
    if (!paused || !pause || (canPause && !canPause())) {
        return;
    }
    if (const AdService* ads = engine().findObjectOfType<AdService>(); ads && ads->holdsTime()) {
        return;
    }
    pause();
}
