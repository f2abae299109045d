#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

/// Which server holds which room, shared by several server processes: one Redis key per room
/// (hiredis, synchronous, each command bounded by a short time-out; desktop only). A key expires
/// unless its holder refreshes it, so a server that dies frees its rooms.
///
/// A lost connection logs one line and is tried again at the next call, at most once a second; until
/// then the calls fail (no claim, no holder).
class RoomDirectory {
public:
    /// redis://HOST:PORT[/DB]; `connected()` is false and one log line says why if it cannot connect.
    explicit RoomDirectory(std::string url);
    ~RoomDirectory();
    RoomDirectory(const RoomDirectory&) = delete;
    RoomDirectory& operator=(const RoomDirectory&) = delete;

    [[nodiscard]] bool connected() const;
    /// Takes `room` for `serverUrl` for `ttlSeconds` (SET NX EX); false if another holds it or Redis
    /// cannot be reached.
    bool claim(std::string_view room, std::string_view serverUrl, int ttlSeconds);
    /// The URL of the server holding `room`, if any.
    [[nodiscard]] std::optional<std::string> holder(std::string_view room);
    /// Extends a claim this directory made; a room since taken by another server is left alone.
    void refresh(std::string_view room, int ttlSeconds);
    /// Gives up a claim this directory made; a room since taken by another server is left alone.
    void release(std::string_view room);

    /// The connection's side (internal).
    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};
