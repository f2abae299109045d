#include "engine/net/WebSocketClient.h"

struct WebSocketClient::Impl {
    std::string url;
    Options options;
    std::string reason;
};

WebSocketClient::WebSocketClient(std::string url) : WebSocketClient(std::move(url), Options{}) {}

WebSocketClient::WebSocketClient(std::string url, Options options)
    : impl_(std::make_unique<Impl>(Impl{std::move(url), options, "cannot reach the server (not built yet)"}))
{
}

WebSocketClient::~WebSocketClient() = default;

void WebSocketClient::poll() {}

bool WebSocketClient::send(std::span<const std::uint8_t> /*bytes*/)
{
    return false;
}

void WebSocketClient::close() {}

WebSocketClient::State WebSocketClient::state() const
{
    return State::Closed;
}

const std::string& WebSocketClient::closeReason() const
{
    return impl_->reason;
}

const std::string& WebSocketClient::url() const
{
    return impl_->url;
}
