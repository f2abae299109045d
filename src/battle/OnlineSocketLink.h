#pragma once

#include "battle/OnlineLink.h"
#include "engine/net/WebSocketClient.h"

#include <memory>
#include <string>

/// The online client's connection as a WebSocket (the desktop's libwebsockets, the browser's own in
/// the web build).
class OnlineSocketLink final : public OnlineLink {
public:
    explicit OnlineSocketLink(std::string url);
    /// A link to `url`, opening.
    [[nodiscard]] static std::unique_ptr<OnlineLink> open(const std::string& url);

    void poll() override { socket_.poll(); }
    bool send(std::span<const std::uint8_t> bytes) override { return socket_.send(bytes); }
    void close() override { socket_.close(); }
    [[nodiscard]] State state() const override;

private:
    WebSocketClient socket_;
    Connection opened_;
    Connection received_;
    Connection closed_;
};
