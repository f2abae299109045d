#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "services/EventSubscription.h"

#include <vector>

class Camera;
class Man;

/// Keeps the fight framed: drifts around the arena's centre until the countdown ends, then
/// zooms so that every fighter fits and follows the player; freezes when the battle is decided.
class CameraResize final : public Component {
public:
    std::vector<Ref<GameObject>> manEntity; ///< the fighters to frame; the spawners fill it
    bool gameFinish = false;
    static constexpr float minSize = 7;
    static constexpr float maxSize = 11;
    /// The largest half-height the framing zooms out to: maxSize, but a versus match, where two
    /// players can fly to opposite walls, may see the whole arena.
    float maxFrameSize = maxSize;
    static constexpr float resizeSpeed = 6;
    std::vector<GameObject*> players; ///< scratch: the fighters the view centres on
    bool countDownFinish = false;
    Vec3 movePos;

    void onManEntityDie(Man& man);
    void onGameFinish() { gameFinish = true; }
    void onGameRelive() { gameFinish = false; }
    void onCountdownFinish() { countDownFinish = true; }
    void resizeAndLocation();
    /// The size the framing aims at for the fighters in manEntity (fills `players`).
    [[nodiscard]] float targetSize();

protected:
    void awake() override;
    void start() override;
    void update() override;

private:
    Routine move();
    [[nodiscard]] Camera* camera() const;

    EventSubscription dieSubscription;
    EventSubscription finishSubscription;
    EventSubscription reliveSubscription;
    EventSubscription countdownSubscription;
};
