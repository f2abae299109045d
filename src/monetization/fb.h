#pragma once

#include "engine/core/Component.h"
#include "monetization/GameLinks.h"

#include <string_view>

/// A link button to the game's community page: on a tap, the click sound, then the page opens (or a
/// toast says it could not).
/// Goes on an object with a `Button`, whose click it joins on creation.
class fb final : public Component {
public:
    /// The page opened: the game's own community page.
    static constexpr const char* LINK = GameLinks::COMMUNITY.data();

    /// The click sound, then the page.
    void goFb();

protected:
    void awake() override;
};
