#pragma once

#include <string>
#include <vector>

class Engine;

/// Checks the layout of the screen the player sees now, cheaply enough to run once per report.
///
/// The elements it checks are the interactive ones: a graphic that takes pointers on an object
/// with an enabled handler of taps or presses (a button, a toggle, an event trigger; not a scroll
/// view, which lies under its contents by design). The screen is what lies above the topmost
/// graphic that takes pointers over the whole screen (an open panel's dim layer), so elements
/// under an open panel are not on it; such full-screen layers are not checked themselves.
/// An element is at fault when its rectangle (clipped by its masks) leaves the screen, when a
/// graphic drawn later that takes pointers lies over part of it (a banner, a label), or when it
/// overlaps another interactive element.
class LayoutAudit {
public:
    /// The faults, one line each: the element's path from its root, a colon and what is wrong.
    [[nodiscard]] static std::vector<std::string> faults(const Engine& engine);

    /// The overlap, in pixels each way, below which two rectangles only touch.
    static constexpr float TOUCH = 1;
};
