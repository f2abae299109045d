#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

/// Adds `handler` to the click of the `Button` on `self`'s object, after whatever the click did
/// before; the handler is skipped once `self` is gone.
template <class C> void joinButtonClick(C& self, void (C::*handler)())
{
    Button* button = self.gameObject().template getComponent<Button>();
    if (!button) {
        return;
    }
    // Ends with the button; the link may go first.
    button->onClick.attach([target = Ref<C>(&self), handler] {
        if (target) {
            (target.get()->*handler)();
        }
    });
}
