/*
 * Switches the children on or off by whether the profile is temporary, once at awake and again
 * when a profile reload is reported.
 */
#include "screens/TemporaryProfileNotice.h"

#include "engine/core/GameObject.h"
#include "services/Data.h"

void TemporaryProfileNotice::awake()
{
    reloaded_ = Data::onProfileReloaded([this] { refresh(); });
    refresh();
}

void TemporaryProfileNotice::refresh()
{
    const bool temporary = Data::isProfileTemporary();
    for (GameObject* child : gameObject().children()) {
        child->setActive(temporary);
    }
}
