#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class ManPlayer;

/// Steers the player's fighter by a drag anywhere on the screen: the vector from where the
/// touch went down to where it is now is the steering direction.
class DragSteering final : public Component {
public:
    Ref<ManPlayer> player;

protected:
    void update() override;

private:
    bool dragging_ = false;
    int pointer_ = 0;
    Vec2 pressPosition_;
};
