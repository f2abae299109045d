#pragma once

#include "engine/core/Component.h"
#include "monetization/GameLinks.h"

#include <string>
#include <string_view>

/// A link button to the game's page in the platform's app store: on a tap, the click sound, then
/// the store page on Android and iPhone; other platforms have no store page, so nothing opens and a
/// toast says so.
/// Goes on an object with a `Button`, whose click it joins on creation.
class gp final : public Component {
public:
    /// Followed by the application identifier on Android.
    static constexpr const char* ANDROID_PREFIX = GameLinks::ANDROID_STORE_PREFIX.data();
    static constexpr const char* IPHONE_LINK = GameLinks::IPHONE_STORE.data();
    /// The toast where there is no store.
    static constexpr std::string_view NO_STORE = "No app store on this device";

    /// The click sound, then the store page, if the platform has one.
    void goGP();

    /// The store page of `platform` (as `Application::platform` names it); empty when there is none.
    [[nodiscard]] static std::string storeLink(const std::string& platform);

protected:
    void awake() override;
};
