#include "widgets/BackKey.h"

#include "engine/platform/Input.h"

void BackKey::update()
{
    if (Input::backPressed() && onBack) {
        onBack();
    }
}
