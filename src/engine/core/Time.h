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

    /// Clock readings are sums of frame times and miss decimal values by rounding (0.7 - 0.2 is
    /// 0.49999999999999994), so a moment counts as reached once a reading is this close to it: the
    /// tolerance of the engine's delayed calls and waits. Seconds.
    static constexpr double DUE_TOLERANCE = 1e-6;
    /// True once `now` has reached `moment`, both readings of one clock. Every game rule that asks
    /// whether some seconds have passed since a reading asks this.
    [[nodiscard]] static constexpr bool reached(double now, double moment)
    {
        return now + DUE_TOLERANCE >= moment;
    }
};
