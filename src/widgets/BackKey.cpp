/*
 * Raises onBack for a back press, taken only while a handler is connected.
 */
#include "widgets/BackKey.h"

#include "engine/platform/Input.h"

void BackKey::update()
{
    if (!onBack.empty() && Input::takeBack()) {
        onBack.raise();
    }
}
