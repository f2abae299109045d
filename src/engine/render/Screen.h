#pragma once

/// The size of the output in pixels: the window's drawable area, or the headless image.
class Screen {
public:
    [[nodiscard]] static int width();
    [[nodiscard]] static int height();
    /// Set by the application when the window opens or changes size.
    static void setSize(int width, int height);

    /// The size a headless run draws at (16:9).
    static constexpr int HEADLESS_WIDTH = 1280;
    static constexpr int HEADLESS_HEIGHT = 720;
};
