#pragma once

#include "engine/core/Signal.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// A WebSocket server (libwebsockets; desktop only, the web build leaves it out). One context serves
/// every connection; nothing runs on another thread: `poll` services the sockets and raises the
/// signals after the library's work, so a handler may send or close freely (but must not destroy the
/// server).
///
/// It trusts no peer: a message over the size cap, a sustained rate over the cap, a text message and a
/// browser whose Origin is not allowed each close that one connection, with a reason the peer sees
/// ("message too large", "too many messages", "binary messages only", "origin not allowed"). One past
/// the connection cap is told "server full" (a flood of them is dropped at the handshake). Neither a
/// refused Origin nor a full server raises `opened` or `closed`.
class WebSocketServer {
public:
    /// Never reused within a server.
    using ConnectionId = std::uint64_t;

    struct Options {
        std::string bindAddress = "0.0.0.0";
        int port = 0; ///< 0: any free port (tests); `port()` tells which
        /// A browser's Origin header must be one of these; empty: any. A connection with no Origin (a
        /// desktop client) is accepted.
        std::vector<std::string> allowedOrigins;
        std::string certificate, privateKey;      ///< PEM files; both set: wss (TLS) only
        std::size_t maxMessageBytes = 1024;       ///< a bigger message closes the connection
        double maxMessagesPerSecond = 120;        ///< sustained, with a burst of as many
        int maxConnections = 1000;                ///< more are closed at once: "server full"
        std::size_t maxQueuedBytes = 1024 * 1024; ///< per connection: past it `send` refuses (slow reader)
    };

    /// Listens at once; `listening()` is false (and one log line says why) if it cannot.
    explicit WebSocketServer(Options options);
    /// Closes every connection without raising `closed`.
    ~WebSocketServer();
    WebSocketServer(const WebSocketServer&) = delete;
    WebSocketServer& operator=(const WebSocketServer&) = delete;

    [[nodiscard]] bool listening() const;
    /// The port it listens on; 0 when not listening.
    [[nodiscard]] int port() const;
    /// Services every socket, waiting at most `timeoutMs` real milliseconds for one to be ready, then
    /// raises the signals of what happened.
    void poll(int timeoutMs = 0);
    /// Queues one binary message; false if the connection is gone or closing, or its queue is over
    /// `maxQueuedBytes` (a slow reader).
    bool send(ConnectionId id, std::span<const std::uint8_t> bytes);
    /// Closes with a reason the peer sees (at most 123 bytes): close code 1008 (policy) or 1000 (normal).
    /// `closed` follows in a later poll with the same reason.
    void close(ConnectionId id, std::string_view reason, bool policy = true);
    /// Connections open now.
    [[nodiscard]] std::size_t connections() const;

    /// A connection passed the handshake: its id and its Origin header (empty without one).
    Signal<ConnectionId, const std::string& /*origin*/> opened;
    /// One whole binary message.
    Signal<ConnectionId, std::span<const std::uint8_t>> received;
    /// Once per opened connection, whoever closed it: the reason given (ours or the peer's), or
    /// "connection lost".
    Signal<ConnectionId, const std::string& /*reason*/> closed;

    /// The library's side (internal).
    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};
