/*
 * Marks its own object to outlive scene changes as it awakes.
 */
#include "monetization/UmengManager.h"

#include "engine/core/Engine.h"

void UmengManager::awake()
{
    engine().keepAcrossScenes(&gameObject());
}
