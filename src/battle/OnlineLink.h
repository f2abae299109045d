#pragma once

#include "engine/core/Signal.h"

#include <cstdint>
#include <span>
#include <string>

/// The online client's connection to a versus server, as the client sees it: a WebSocket in the game
/// (OnlineSocketLink), a scripted one in tests. Polled once a frame on the main thread; its signals
/// are raised from `poll` only, and a handler must not destroy the link.
class OnlineLink {
public:
    enum class State { Connecting, Open, Closed };

    OnlineLink() = default;
    virtual ~OnlineLink() = default;
    OnlineLink(const OnlineLink&) = delete;
    OnlineLink& operator=(const OnlineLink&) = delete;

    /// Services the connection and raises what happened since the last poll; never blocks.
    virtual void poll() = 0;
    /// Queues one binary message; false unless Open.
    virtual bool send(std::span<const std::uint8_t> bytes) = 0;
    /// Closes normally; `closed` is not raised for it.
    virtual void close() = 0;
    [[nodiscard]] virtual State state() const = 0;

    Signal<> opened;
    Signal<std::span<const std::uint8_t>> received;
    /// The connection ended other than by `close`: it could not open, or the server closed or was lost.
    Signal<const std::string& /*reason*/> closed;
};
