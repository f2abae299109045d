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
/// SDL_OpenURL hands the link over. A run can be given a launcher of its own: a headless run gets one
/// that opens nothing and logs the link instead (`Application`), a test one that notes it.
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
    /// Replaces what starts the handler in the current run, so a test sees what would run; empty:
    /// the system's own.
    static void setLauncher(Launcher launcher);
    /// Whether the current run was given a launcher.
    [[nodiscard]] static bool hasLauncher();
    /// A launcher that opens nothing and logs each link as `who` declines it.
    [[nodiscard]] static Launcher declining(std::string who);
};
