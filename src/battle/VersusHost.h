#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

/// `stickfight --serve`: the online versus server as a program. Headless (no window, no sound), it
/// listens for WebSocket connections (wss:// with a certificate and its key), runs a VersusServer
/// on them in one loop with the sockets' poll, at the game's frame rate in real time, until it is
/// interrupted (SIGINT or SIGTERM), then writes its report. Desktop only.
class VersusHost {
public:
    static constexpr int DEFAULT_PORT = 9000;

    struct Options {
        int port = DEFAULT_PORT;                 ///< 0: any free one (said on standard output)
        std::optional<std::string> directory;    ///< redis://HOST:PORT: rooms shared with other servers
        std::vector<std::string> allowedOrigins; ///< a browser's page must come from one of these
        std::string certificate, privateKey;
        std::optional<std::filesystem::path> report;
        /// How clients reach this server, as the directory tells other servers' clients; default
        /// ws(s)://127.0.0.1:PORT.
        std::optional<std::string> publicUrl;
        int maxRooms = 500;
    };

    /// Serves until interrupted; the exit code: 0, or 1 when it could not listen or write its report.
    static int run(const Options& options);
};
