/*
 * Keeps the output size in the current Context. width(), height() and setSize() share one Size
 * there, which holds the headless dimensions until setSize() replaces it. parseSize() only checks
 * text and stores nothing.
 */
#include "engine/render/Screen.h"

#include "engine/core/Context.h"

#include <charconv>

namespace {
/// The run's screen, pixels.
struct Size {
    int width = Screen::HEADLESS_WIDTH;
    int height = Screen::HEADLESS_HEIGHT;
};

Size& size()
{
    return Context::current().get<Size>();
}
} // namespace

int Screen::width()
{
    return size().width;
}

int Screen::height()
{
    return size().height;
}

void Screen::setSize(int width, int height)
{
    // A side of zero or less becomes 1, so callers can divide by either.
    size() = {width > 0 ? width : 1, height > 0 ? height : 1};
}

std::optional<std::pair<int, int>> Screen::parseSize(std::string_view text, std::string& why)
{
    const auto side = [](std::string_view digits) -> std::optional<int> {
        int value = 0;
        // At most five digits keep the value within 99999, so from_chars cannot overflow and its
        // result goes unchecked; signs and spaces are refused.
        if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != digits.npos) {
            return std::nullopt;
        }
        std::from_chars(digits.data(), digits.data() + digits.size(), value);
        return value;
    };
    // Only the first x splits: 1280x720x2 leaves 720x2 as the height, which side() refuses.
    const std::size_t x = text.find('x');
    const std::optional<int> width = x == text.npos ? std::nullopt : side(text.substr(0, x));
    const std::optional<int> height = x == text.npos ? std::nullopt : side(text.substr(x + 1));
    if (!width || !height) {
        why = "expected WIDTHxHEIGHT in whole pixels, such as 1280x720";
        return std::nullopt;
    }
    if (*width < MIN_SIDE || *width > MAX_SIDE || *height < MIN_SIDE || *height > MAX_SIDE) {
        why = "each side from " + std::to_string(MIN_SIDE) + " to " + std::to_string(MAX_SIDE) + " pixels";
        return std::nullopt;
    }
    return std::pair{*width, *height};
}
