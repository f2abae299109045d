/*
 * Turns the bytes of each connection into calls on a match room and passes the rooms' answers back
 * to the transport. A message enters through received, which finds the sender's room through
 * seated_ before acting on it. A join finds or opens a room in rooms_, consulting the directory if
 * there is one, and fills seated_ once the room has accepted the player. Time moves through tick,
 * which also takes out ended rooms and keeps their reports; shutdown relies on that same pass.
 * Rooms call back through the functions set in open, which change seated_ but not rooms_.
 */
#include "battle/VersusServer.h"

#include "battle/RoomCode.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "services/CharacterManager.h"

#include <variant>

namespace {
using M = OnlineMessage;
/// Tries at a code of its own before a server gives up making a room.
constexpr int CODE_TRIES = 8;
} // namespace

VersusServer::VersusServer(Options options, Transport transport, std::optional<Directory> directory)
    : options_(std::move(options)), transport_(std::move(transport)), directory_(std::move(directory))
{
}

VersusServer::~VersusServer()
{
    // Rooms that ended were released by tick, so only those still in rooms_ have a claim to give
    // back here.
    if (directory_) {
        for (const auto& [code, room] : rooms_) {
            directory_->release(code);
        }
    }
}

VersusRoom* VersusServer::room(std::string_view code) const
{
    // The map's transparent comparison finds a string_view without building a string. The pointer
    // is good only until tick erases the room, so it must not be kept across ticks.
    const auto at = rooms_.find(code);
    return at == rooms_.end() ? nullptr : at->second.get();
}

void VersusServer::send(ConnectionId connection, const OnlineMessage::Any& message)
{
    if (transport_.send) {
        // The transport gets a view of this local buffer, so it has to copy the bytes if it sends
        // them after the call returns.
        const std::vector<std::uint8_t> bytes = M::encode(message);
        transport_.send(connection, bytes);
    }
}

void VersusServer::refuse(ConnectionId connection, const std::string& reason)
{
    ++refused_;
    // Its seat, if it has one, waits for it as for any dropped client (told nothing more).
    if (const auto seated = seated_.find(connection); seated != seated_.end()) {
        if (VersusRoom* in = room(seated->second)) {
            in->drop(connection);
        }
        // Erased before the transport closes the connection, so a closed call that follows finds
        // no entry and does not drop the seat a second time.
        seated_.erase(seated);
    }
    if (transport_.close) {
        transport_.close(connection, reason);
    }
}

void VersusServer::received(ConnectionId connection, std::span<const std::uint8_t> bytes)
{
    const std::optional<M::Any> message = M::decode(bytes);
    if (!message) {
        // The header is read on its own only after decoding has failed, to tell a client of
        // another protocol version from a garbled message. The Ended goes out before refuse,
        // because refuse closes the connection.
        const std::optional<std::uint8_t> version = M::headerVersion(bytes);
        if (version && *version != M::VERSION) {
            Log::info("versus server: a client of protocol version " + std::to_string(*version) + " refused");
            send(connection, M::Ended{"this server plays another version of the game", -1});
            refuse(connection, "another version of the game");
        } else {
            refuse(connection, "malformed message");
        }
        return;
    }
    const auto seated = seated_.find(connection);
    VersusRoom* in = seated == seated_.end() ? nullptr : room(seated->second);
    if (in && !in->holds(connection)) {
        // The room let go of it (it ended, or the seat was taken back elsewhere).
        in = nullptr;
    }
    if (const auto* join = std::get_if<M::Join>(&*message)) {
        if (in) {
            refuse(connection, "joined twice");
            return;
        }
        this->join(connection, *join);
    } else if (const auto* input = std::get_if<M::Input>(&*message)) {
        if (!in) {
            refuse(connection, "join a room first");
            return;
        }
        in->input(connection, *input);
    } else if (const auto* ping = std::get_if<M::Ping>(&*message)) {
        // Needs no seat: a client can measure its delay before it joins, as its own clientMs comes
        // straight back.
        send(connection, M::Pong{ping->clientMs});
    } else if (std::holds_alternative<M::Leave>(*message)) {
        if (in) {
            in->leave(connection);
        }
        // Unless the room closed it already (the match it gave up has ended).
        if (seated_.erase(connection) > 0 && transport_.close) {
            transport_.close(connection, "left");
        }
    } else {
        refuse(connection, std::string("unexpected message ") + M::name(*message));
    }
}

void VersusServer::closed(ConnectionId connection)
{
    const auto seated = seated_.find(connection);
    if (seated == seated_.end()) {
        return;
    }
    if (VersusRoom* in = room(seated->second)) {
        in->drop(connection);
    }
    // Only the link from connection to room goes; the room keeps the seat, and a Join with its
    // token from a new connection can take it back.
    seated_.erase(seated);
}

VersusRoom* VersusServer::open(const std::string& code)
{
    VersusRoom::Options o = options_.room;
    o.store = options_.scratch / (code + ".db");
    o.seed = RoomCode::secret();
    auto room = std::make_unique<VersusRoom>(
        code, std::move(o),
        VersusRoom::Transport{
            .send = [this](ConnectionId c, const OnlineMessage::Any& m) { send(c, m); },
            .close =
                [this](ConnectionId c, const std::string& reason) {
                    seated_.erase(c);
                    if (transport_.close) {
                        transport_.close(c, reason);
                    }
                },
        });
    ++roomsMade_;
    // Taken before the move, which hands over ownership but leaves the room where it is. The
    // caller must have checked that the code is free: emplace does not replace an existing entry,
    // so this pointer would then be left dangling.
    VersusRoom* made = room.get();
    rooms_.emplace(code, std::move(room));
    return made;
}

void VersusServer::join(ConnectionId connection, const OnlineMessage::Join& join)
{
    const std::size_t characters = CharacterManager::getAllCharacter().size();
    // Ids count from 0: with 12 characters, 11 passes and 12 is refused. The check comes before
    // the token is looked at, so a returning player must send a valid character too.
    if (join.character >= characters) {
        send(connection, M::Ended{"no such character", -1});
        refuse(connection, "no such character");
        return;
    }
    VersusRoom* target = join.room.empty() ? nullptr : room(join.room);
    if (!target) {
        if (join.seatToken != 0) {
            // Its room is gone: ended, or held by a server that went.
            send(connection, M::Ended{"the match is over", -1});
            refuse(connection, "no such room");
            return;
        }
        // The limit counts only when a room has to be made; a join to a room already here gets
        // past a full server. An ended room still counts until the next tick removes it.
        if (rooms_.size() >= static_cast<std::size_t>(options_.maxRooms)) {
            send(connection, M::Ended{"the server is full; try again later", -1});
            refuse(connection, "server full");
            return;
        }
        const bool asked = !join.room.empty();
        std::string code;
        // Only drawn codes use the further tries. A code the client asked for is known to be
        // absent from rooms_, so its first pass either claims it, redirects the client or serves
        // it unclaimed.
        for (int attempt = 0; attempt < CODE_TRIES && code.empty(); ++attempt) {
            const std::string tried = asked ? join.room : RoomCode::make();
            if (room(tried)) {
                continue;
            }
            if (!directory_ || directory_->claim(tried, options_.claimSeconds)) {
                code = tried;
                break;
            }
            const std::optional<std::string> url = directory_->holder(tried);
            if (url && *url != options_.url) {
                if (asked) {
                    // Another server holds it: the client joins it there.
                    send(connection, M::Redirect{*url});
                    seated_.erase(connection);
                    if (transport_.close) {
                        transport_.close(connection, "the room is on " + *url);
                    }
                    return;
                }
                continue; // a code made here that another server holds: draw again
            }
            // Held by no one (the directory cannot be reached) or by this server's earlier room of
            // that code: this server serves it.
            if (!url) {
                Log::warning("versus server: room " + tried + " could not be claimed; serving it unlisted");
            }
            code = tried;
        }
        if (code.empty()) {
            send(connection, M::Ended{"no room could be made; try again", -1});
            refuse(connection, "no room could be made");
            return;
        }
        target = open(code);
        Log::info("versus server: room " + code + " made");
    }
    // A token of 0 means a new player. The room decides before seated_ is written, so a refused
    // join leaves no new entry behind.
    const bool seated = join.seatToken != 0 ? target->rejoin(connection, join.seatToken)
                                            : target->join(connection, join.character);
    if (!seated) {
        send(connection, M::Ended{join.seatToken != 0 ? "that seat is not yours" : "the room is full", -1});
        refuse(connection, join.seatToken != 0 ? "not this room's seat" : "room full");
        return;
    }
    seated_[connection] = target->code();
}

void VersusServer::tick(double realSeconds)
{
    now_ += realSeconds;
    for (auto at = rooms_.begin(); at != rooms_.end();) {
        VersusRoom& r = *at->second;
        // Ticking a room may make it close connections, which edits seated_ but leaves this
        // iterator over rooms_ valid.
        r.tick(realSeconds);
        if (!r.ended()) {
            ++at;
            continue;
        }
        // The report, figures, CPU time and code are all read before the erase below destroys the
        // room.
        Json report = r.report();
        report["match"] = r.matchFigures();
        endedCpu_ += r.cpuSeconds();
        ended_.push_back(std::make_unique<Json>(std::move(report)));
        if (directory_) {
            directory_->release(at->first);
        }
        at = rooms_.erase(at);
    }
    if (directory_ && now_ >= nextRefresh_) {
        // With claimSeconds at 60 the claims are renewed every 20 s, so one late renewal does not
        // let them lapse. As nextRefresh_ starts at 0, the first tick renews too.
        nextRefresh_ = now_ + options_.claimSeconds / 3.0;
        for (const auto& [code, room] : rooms_) {
            directory_->refresh(code, options_.claimSeconds);
        }
    }
}

void VersusServer::shutdown(const std::string& reason)
{
    for (const auto& [code, r] : rooms_) {
        r->close(reason);
    }
    // A tick of no time moves the rooms just closed into ended_ and releases their claims without
    // advancing the clock.
    tick(0);
}

Json VersusServer::report() const
{
    Json rooms = Json::array();
    int decided = 0;
    // Starts from the CPU time of rooms already gone, then adds the open ones, so the total does
    // not fall when tick removes a room.
    double cpu = endedCpu_;
    for (const auto& r : ended_) {
        // A null winner marks a match nobody won; open rooms are not counted as decided.
        decided += (*r)["winner"].is_null() ? 0 : 1;
        rooms.push_back(*r);
    }
    for (const auto& [code, r] : rooms_) {
        Json open = r->report();
        open["running"] = true;
        cpu += r->cpuSeconds();
        rooms.push_back(std::move(open));
    }
    return {{"rooms", std::move(rooms)},
            {"totals",
             {{"rooms", roomsMade_},
              {"running", rooms_.size()},
              {"decided", decided},
              {"cpuSeconds", cpu},
              {"refused", refused_},
              {"seconds", now_}}}};
}
