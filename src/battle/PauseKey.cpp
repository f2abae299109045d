/*
 * Makes the pause key press the pause button, but only while the event system lists that button as
 * focusable.
 */
#include "battle/PauseKey.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"

#include <algorithm>

void PauseKey::update()
{
    Button* button = pauseButton.get();
    if (!button || !Input::navPressed(NavKey::Pause)) {
        return;
    }
    // When the button is not in this list, the key press is left untaken.
    const std::vector<GameObject*> reachable = EventSystem::focusable();
    if (std::find(reachable.begin(), reachable.end(), &button->gameObject()) != reachable.end()) {
        (void)Input::takeNav(NavKey::Pause);
        button->press();
    }
}
