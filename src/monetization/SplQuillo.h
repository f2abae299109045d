#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

/// The splash screen: keeps the splash picture up for a moment, then moves on to the home screen,
/// whatever the player does meanwhile.
class SplQuillo final : public Component {
public:
    /// Game seconds the splash stays (the time scale is 1 here).
    static constexpr float WAIT_SECONDS = 2.0f;

protected:
    /// Starts the wait.
    void start() override;

private:
    Routine Waiting();
};
