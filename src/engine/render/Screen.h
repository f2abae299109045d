#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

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
    /// The smallest and largest side a headless screen may be given, pixels.
    static constexpr int MIN_SIDE = 100;
    static constexpr int MAX_SIDE = 7680;

    /// `WIDTHxHEIGHT` in whole pixels, each side in [MIN_SIDE, MAX_SIDE]; otherwise nothing, with
    /// `why` set.
    [[nodiscard]] static std::optional<std::pair<int, int>> parseSize(std::string_view text,
                                                                      std::string& why);
};
