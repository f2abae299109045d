/*
 * Adapts a WebSocket client to the link interface: the socket's three signals are re-raised as the
 * link's own, with incoming messages capped at the format's largest size.
 */
#include "battle/OnlineSocketLink.h"

#include "battle/OnlineMessage.h"

OnlineSocketLink::OnlineSocketLink(std::string url)
    : socket_(std::move(url), WebSocketClient::Options{.maxMessageBytes = OnlineMessage::MAX_BYTES})
{
    opened_ = socket_.opened.connect([this] { opened.raise(); });
    received_ =
        socket_.received.connect([this](std::span<const std::uint8_t> bytes) { received.raise(bytes); });
    closed_ = socket_.closed.connect([this](const std::string& reason) { closed.raise(reason); });
}

std::unique_ptr<OnlineLink> OnlineSocketLink::open(const std::string& url)
{
    return std::make_unique<OnlineSocketLink>(url);
}

OnlineLink::State OnlineSocketLink::state() const
{
    // With no default case, a state that is not listed leaves the switch and reads as Closed.
    switch (socket_.state()) {
    case WebSocketClient::State::Connecting:
        return State::Connecting;
    case WebSocketClient::State::Open:
        return State::Open;
    case WebSocketClient::State::Closed:
        break;
    }
    return State::Closed;
}
