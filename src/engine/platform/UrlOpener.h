#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

/// Opens outside links (rate-us, more games, the store page) with the system's handler.
///
/// Only web and store links are opened: the scheme must be http, https or market (any case),
/// followed by "://" and something more. Anything else — file:, javascript:, no scheme, control
/// characters, a leading '-' — is refused with a warning and runs nothing.
///
/// No shell is involved: on desktop Linux `xdg-open` is spawned directly with the link as its one
/// argument, so characters such as ; $( ) ` reach it as they are; on Android and other systems
/// SDL_OpenURL hands the link over. A headless run opens nothing and logs the link instead.
class UrlOpener {
public:
    /// Runs a command line (argv[0] is the program); returns whether it was started.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

    /// Opens `url` if it is an allowed link; true when the handler was started.
    static bool open(std::string_view url);
    /// Collects the handlers started for earlier links that have exited, without waiting, so none stays
    /// a zombie; the frame loop calls it.
    static void reapExited();
    /// Whether `open` would accept `url`.
    [[nodiscard]] static bool isAllowed(std::string_view url);
    /// Replaces what starts the handler, so a test sees what would run; empty: the system's own.
    /// While set it is called in headless runs too.
    static void setLauncherForTests(Launcher launcher);
};
