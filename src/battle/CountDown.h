#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "services/EventSubscription.h"

#include <string>

class Text;

/// Holds the world still at the start of a battle, shows 3, 2, 1 and "FIGHT!" on the text element
/// of its own object, one real second each, then sets the time scale to 1, publishes
/// COUNT_DOWN_FINISH and destroys its own object. While the battle's pause screen is open (PAUSE
/// until UNPAUSE) it holds before the next number and before the release.
class CountDown final : public Component {
public:
    /// Shown for the last second before the fight starts.
    static constexpr const char* START_TEXT = "FIGHT!";

    /// The text element on the countdown's own object.
    Ref<Text> txt;
    /// The number shown next.
    int count = 3;
    /// The battle's pause screen is open.
    bool paused = false;

    /// PAUSE: hold at the next hold point.
    void onPause();
    /// UNPAUSE: go on.
    void onResume();

protected:
    void awake() override;
    /// Freezes the world (time scale 0) and starts the countdown.
    void start() override;
    void onDestroy() override;
    void readFields(const Fields& fields) override;

private:
    /// The countdown; every wait is in real time, as the time scale is 0 meanwhile.
    Routine countDown();
    void show(const std::string& text);

    EventSubscription pauseSubscription;
    EventSubscription unpauseSubscription;
};
