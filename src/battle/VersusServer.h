#pragma once

#include "battle/VersusRoom.h"
#include "engine/core/JsonFwd.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

/// The online versus server's rooms and what its clients say, apart from the sockets: the
/// transport (WebSocketServer in `stickfight --serve`, a test's fake) hands over each connection's
/// opening, messages and end, and is given what to send and what to close.
///
/// It trusts nothing a client sends: a message that does not decode, one a client has no business
/// sending (a server's message, a second Join, an Input before joining) closes that connection with a
/// reason; a client steers only its own seat. It holds at most `maxRooms` rooms of two seats. With
/// a directory, each room is claimed under this server's URL as it is made (and the claim refreshed
/// while it lives), and a Join for a room another server holds is sent there (Redirect).
class VersusServer {
public:
    using ConnectionId = std::uint64_t;

    struct Options {
        int maxRooms = 500;
        VersusRoom::Options room;      ///< for every room; `store` is made per room in `scratch`
        std::filesystem::path scratch; ///< where the rooms' temporary stores go
        std::string url;               ///< this server's address, as the directory gives it to clients
        int claimSeconds = 60;         ///< a directory claim's life; refreshed at a third of it
    };
    struct Transport {
        std::function<void(ConnectionId, std::span<const std::uint8_t>)> send;
        std::function<void(ConnectionId, const std::string& reason)> close;
    };
    /// The shared room directory (RoomDirectory with its URL bound), or none: one server alone.
    struct Directory {
        std::function<bool(std::string_view room, int ttlSeconds)> claim;
        std::function<std::optional<std::string>(std::string_view room)> holder;
        std::function<void(std::string_view room, int ttlSeconds)> refresh;
        std::function<void(std::string_view room)> release;
    };

    VersusServer(Options options, Transport transport, std::optional<Directory> directory = {});
    ~VersusServer();
    VersusServer(const VersusServer&) = delete;
    VersusServer& operator=(const VersusServer&) = delete;

    void received(ConnectionId connection, std::span<const std::uint8_t> bytes);
    /// The connection is gone (closed by either side, or lost).
    void closed(ConnectionId connection);
    /// Advances every room by `realSeconds`; rooms that ended go, into the report.
    void tick(double realSeconds);

    /// Ends every room, telling its players why; they go into the report.
    void shutdown(const std::string& reason);
    [[nodiscard]] std::size_t rooms() const { return rooms_.size(); }
    /// The room `code`, if this server holds it.
    [[nodiscard]] VersusRoom* room(std::string_view code) const;
    /// Every room's figures (ended and running) and the totals: rooms, matches decided, CPU seconds
    /// of the rooms, messages refused.
    [[nodiscard]] Json report() const;

private:
    void join(ConnectionId connection, const OnlineMessage::Join& join);
    void refuse(ConnectionId connection, const std::string& reason);
    void send(ConnectionId connection, const OnlineMessage::Any& message);
    VersusRoom* open(const std::string& code);

    Options options_;
    Transport transport_;
    std::optional<Directory> directory_;
    std::map<std::string, std::unique_ptr<VersusRoom>, std::less<>> rooms_;
    std::unordered_map<ConnectionId, std::string> seated_; ///< connection: its room's code
    std::vector<std::unique_ptr<Json>> ended_;             ///< the reports of the rooms gone
    double now_ = 0;                                       ///< real seconds since it started
    double nextRefresh_ = 0;
    std::uint64_t roomsMade_ = 0;
    std::uint64_t refused_ = 0;
    double endedCpu_ = 0;
};
