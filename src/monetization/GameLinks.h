#pragma once

#include <string>
#include <string_view>

/// The game's own outside pages, in one place, and the way every link button opens a link. The
/// addresses are placeholders under stickfight.example, to be replaced with the real pages at
/// release. The start-up document replaces the rate-us and more-games links and the share text.
class GameLinks {
public:
    /// The game's home page.
    static constexpr std::string_view PAGE = "https://stickfight.example/";
    /// Opened by "rate us" while the start-up document gives no link.
    static constexpr std::string_view RATE_US = "https://stickfight.example/rate";
    /// Opened by "more games" while the start-up document gives no link.
    static constexpr std::string_view MORE_GAMES = "https://stickfight.example/games";
    /// The community button's page.
    static constexpr std::string_view COMMUNITY = "https://stickfight.example/community";
    /// The store button's link on Android: followed by the application identifier.
    static constexpr std::string_view ANDROID_STORE_PREFIX = "market://details?id=";
    /// The store button's link on an iPhone.
    static constexpr std::string_view IPHONE_STORE = "https://stickfight.example/ios";
    /// Shared while the start-up document gives no share text.
    static constexpr std::string_view SHARE_TEXT = "Stick Fight: ragdoll stick figures, eight fighters, one "
                                                   "drag. Play it at https://stickfight.example/";

    /// `given` (a value of the start-up document) when it is a link that may be opened, else
    /// `builtIn`; a value the document gave but that is no link is logged.
    [[nodiscard]] static std::string linkOr(std::string_view given, std::string_view builtIn);
    /// Opens `url`; when it cannot be opened, says so in a toast and returns false.
    static bool open(std::string_view url);
};
