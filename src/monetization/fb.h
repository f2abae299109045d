#pragma once

#include "engine/core/Component.h"

/// A link button to the game's community page: on a tap, the click sound, then the page opens.
/// Goes on an object with a `Button`, whose click it joins on creation.
class fb final : public Component {
public:
    /// The page opened.
    static constexpr const char* LINK = "https://www.facebook.com/stickfightgame";

    /// The click sound, then the page.
    void goFb();

protected:
    void awake() override;
};
