/*
 * Joins `goFb` to its button's click as the object awakes.
 */
#include "monetization/fb.h"

#include "fight/SoundManager.h"
#include "monetization/LinkButton.h"

void fb::awake()
{
    joinButtonClick(*this, &fb::goFb);
}

void fb::goFb()
{
    SoundManager::instance().playClick();
    GameLinks::open(LINK);
}
