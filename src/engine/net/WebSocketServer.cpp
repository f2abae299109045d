#include "engine/net/WebSocketServer.h"

#include "engine/core/Log.h"

struct WebSocketServer::Impl {
    Options options;
};

WebSocketServer::WebSocketServer(Options options) : impl_(std::make_unique<Impl>(Impl{std::move(options)}))
{
    Log::warning("websocket server: not available in this build");
}

WebSocketServer::~WebSocketServer() = default;

bool WebSocketServer::listening() const
{
    return false;
}

int WebSocketServer::port() const
{
    return 0;
}

void WebSocketServer::poll(int /*timeoutMs*/) {}

bool WebSocketServer::send(ConnectionId /*id*/, std::span<const std::uint8_t> /*bytes*/)
{
    return false;
}

void WebSocketServer::close(ConnectionId /*id*/, std::string_view /*reason*/, bool /*policy*/) {}

std::size_t WebSocketServer::connections() const
{
    return 0;
}
