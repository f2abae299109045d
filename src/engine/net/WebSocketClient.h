#pragma once

#include "engine/core/Signal.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

/// One WebSocket connection to a server: libwebsockets on the desktop (every client of a process
/// shares one library context, so hundreds are cheap), the browser's WebSocket in the web build.
/// Nothing reaches game code from another thread or from inside the library: `poll` raises the
/// signals of what happened since the last poll. A handler must not destroy the client.
class WebSocketClient {
public:
    enum class State { Connecting, Open, Closed };
    struct Options {
        std::size_t maxMessageBytes = 65536; ///< a bigger message from the server closes the connection
        double connectTimeoutSeconds = 5;    ///< real seconds from construction to the open connection
    };

    /// Starts connecting to `url` (ws://HOST[:PORT][/PATH] or wss://...). A bad URL is Closed at once,
    /// with the reason.
    explicit WebSocketClient(std::string url);
    WebSocketClient(std::string url, Options options);
    /// Closes the connection (normal close) without raising `closed`.
    ~WebSocketClient();
    WebSocketClient(const WebSocketClient&) = delete;
    WebSocketClient& operator=(const WebSocketClient&) = delete;

    /// Services the connection and raises its signals; never blocks.
    void poll();
    /// Queues one binary message; false unless Open.
    bool send(std::span<const std::uint8_t> bytes);
    /// Closes normally (code 1000): Closed at once, and `closed` is not raised for it.
    void close();
    [[nodiscard]] State state() const;
    /// The server's reason, or what failed ("cannot reach HOST:PORT ..."); empty while not Closed.
    [[nodiscard]] const std::string& closeReason() const;
    [[nodiscard]] const std::string& url() const;

    Signal<> opened;
    /// One whole binary message.
    Signal<std::span<const std::uint8_t>> received;
    /// The connection ended other than by `close()`: failed to open, timed out, closed by the server
    /// (its reason) or lost.
    Signal<const std::string& /*reason*/> closed;

    /// The platform's side (internal).
    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};
