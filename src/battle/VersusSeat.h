#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class GameObject;
class Image;
class ManPlayer;

/// One side's drag pad in a versus match, on the pad's ring: the pad's drags steer the side's
/// fighter of the current round. Player 1's pad takes pointer drags anywhere on the screen, as the
/// level battle's does; each side's keys and gamepad stick drive its own pad.
class VersusSeat final : public Component {
public:
    Ref<Image> contoller;    ///< the pad's ring
    Ref<Image> contollerDot; ///< the pad's knob
    Ref<ManPlayer> fighter;  ///< the side's fighter in the current round

    void dragBegin();
    /// Steers along the knob's offset from the ring's centre.
    void drag(GameObject* dot);
    void dragEnd();

protected:
    void start() override;
};
