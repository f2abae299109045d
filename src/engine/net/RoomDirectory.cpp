#include "engine/net/RoomDirectory.h"

#include "engine/core/Log.h"

struct RoomDirectory::Impl {
    std::string url;
};

RoomDirectory::RoomDirectory(std::string url) : impl_(std::make_unique<Impl>(Impl{std::move(url)}))
{
    Log::warning("room directory: not available in this build");
}

RoomDirectory::~RoomDirectory() = default;

bool RoomDirectory::connected() const
{
    return false;
}

bool RoomDirectory::claim(std::string_view /*room*/, std::string_view /*serverUrl*/, int /*ttlSeconds*/)
{
    return false;
}

std::optional<std::string> RoomDirectory::holder(std::string_view /*room*/)
{
    return std::nullopt;
}

void RoomDirectory::refresh(std::string_view /*room*/, int /*ttlSeconds*/) {}

void RoomDirectory::release(std::string_view /*room*/) {}
