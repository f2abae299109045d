#pragma once

/// The mouse cursor over the window. Headless runs have none; there the calls do nothing.
class Cursor {
public:
    /// Shows or hides the cursor; asks the window only when that changes.
    static void setVisible(bool visible);
    /// Whether the cursor is shown (as last set; shown at start).
    [[nodiscard]] static bool visible();
};
