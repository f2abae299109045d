#include "screens/TemporaryProfileNotice.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Preferences.h"

void TemporaryProfileNotice::awake()
{
    reloaded_ = Preferences::current().reloaded.connect([this] { refresh(); });
    refresh();
}

void TemporaryProfileNotice::refresh()
{
    const bool temporary = Preferences::current().temporary();
    for (GameObject* child : gameObject().children()) {
        child->setActive(temporary);
    }
}
