#pragma once

/// The clocks of the running engine (the one whose frame runs now).
///
/// Game time is scaled by the time scale: 1 in play, 0.4 in slow motion, 0 when frozen.
/// Real time runs on whatever the time scale; in a headless run it is a virtual clock.
class Time {
public:
    /// Game seconds of this frame (scaled); during a physics step, the step.
    [[nodiscard]] static float deltaTime();
    /// Real seconds of this frame.
    [[nodiscard]] static float unscaledDeltaTime();
    /// Game seconds per physics step: 0.02.
    [[nodiscard]] static float fixedDeltaTime();
    /// Game seconds since start; during a physics step, the time of that step.
    [[nodiscard]] static double time();
    /// Real seconds since start.
    [[nodiscard]] static double realtimeSinceStartup();
    [[nodiscard]] static float timeScale();
    /// Sets the global time scale (clamped at 0 from below).
    static void setTimeScale(float scale);
    /// Frames run so far.
    [[nodiscard]] static long frameCount();
    /// The frame rate the window loop aims for; headless runs advance 1/60 s per frame.
    [[nodiscard]] static int targetFrameRate();
    static void setTargetFrameRate(int fps);
};
