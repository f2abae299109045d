// The versus server on the real transport, on 127.0.0.1: clients of the game's own WebSocket client
// join, play, drop and come back, and clients sending nonsense, too much or too often are closed alone.
// The web build has no server.
#ifndef __EMSCRIPTEN__
#include "LogCapture.h"
#include "ScratchDir.h"
#include "battle/VersusServer.h"
#include "support/PollUntil.h"

#include "battle/BattleComponents.h"
#include "battle/OnlineMessage.h"
#include "battle/VersusManager.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/ContextScope.h"
#include "engine/core/Json.h"
#include "engine/net/WebSocketClient.h"
#include "engine/net/WebSocketServer.h"
#include "fight/FightComponents.h"
#include "fight/ManPlayer.h"
#include "widgets/WidgetComponents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {
using M = OnlineMessage;

/// One player's client: what it was sent, decoded.
struct Client {
    // The handler holds `this`, so a Client must stay at one address for as long as it listens;
    // the fixture keeps each one on the heap for that.
    explicit Client(const std::string& url) : socket(url)
    {
        got = socket.received.connect([this](std::span<const std::uint8_t> bytes) {
            if (const auto m = M::decode(bytes)) {
                inbox.push_back(*m);
            } else {
                // Counted rather than dropped silently, so the test can demand at its end that
                // every message to a surviving client could be read.
                ++undecodable;
            }
        });
    }
    void say(const M::Any& message) { socket.send(M::encode(message)); }
    template <class T> [[nodiscard]] std::optional<T> last() const
    {
        // Searched from the newest back, so a later message of the same type hides the earlier
        // ones. The result is a copy and stays good while the inbox grows.
        for (auto at = inbox.rbegin(); at != inbox.rend(); ++at) {
            if (const auto* t = std::get_if<T>(&*at)) {
                return *t;
            }
        }
        return std::nullopt;
    }
    [[nodiscard]] bool open() const { return socket.state() == WebSocketClient::State::Open; }
    [[nodiscard]] bool closed() const { return socket.state() == WebSocketClient::State::Closed; }

    WebSocketClient socket;
    std::vector<M::Any> inbox;
    int undecodable = 0;
    // Declared last and so destroyed first, before the inbox and the counter its handler writes
    // to.
    Connection got;
};

class VersusServerSocketTest : public ::testing::Test {
protected:
    static WebSocketServer::Options localOptions()
    {
        WebSocketServer::Options o;
        o.bindAddress = "127.0.0.1";
        // The transport itself enforces the protocol's limit; a message one byte longer is refused
        // before the server sees it.
        o.maxMessageBytes = M::MAX_BYTES;
        return o;
    }

    VersusServerSocketTest()
    {
        ComponentRegistry& registry = ComponentRegistry::instance();
        registerWidgetComponents(registry);
        registerFightComponents(registry);
        registerBattleComponents(registry);
        VersusServer::Options options;
        options.scratch = scratch.path;
        // The server knows nothing of sockets: it sends and closes through these two callbacks,
        // and hears of traffic through the two connections made below.
        server = std::make_unique<VersusServer>(
            options, VersusServer::Transport{
                         .send = [this](VersusServer::ConnectionId c,
                                        std::span<const std::uint8_t> bytes) { sockets.send(c, bytes); },
                         .close = [this](VersusServer::ConnectionId c,
                                         const std::string& reason) { sockets.close(c, reason); }});
        received =
            sockets.received.connect([this](WebSocketServer::ConnectionId c,
                                            std::span<const std::uint8_t> b) { server->received(c, b); });
        // Runs for each connection that ends, whichever side ended it. The reason is noted before
        // the server is told, so `reasons` keeps the order of the closes.
        closed = sockets.closed.connect([this](WebSocketServer::ConnectionId c, const std::string& reason) {
            reasons.push_back(reason);
            server->closed(c);
        });
        url = "ws://127.0.0.1:" + std::to_string(sockets.port());
    }

    /// The server's loop, a frame of the rooms per pass; the clients poll too.
    void pass()
    {
        // One thread plays every part in turn: the server's sockets, then the clients, then the
        // rooms. An answer may therefore take several passes to arrive.
        sockets.poll(1);
        for (Client* c : clients) {
            c->socket.poll();
        }
        // A fixed step however long the pass really took, so match time counts passes and not the
        // clock on the wall.
        server->tick(1.0 / 60);
    }
    // Waits have to go through here, since nothing else in the fixture moves the sockets, the
    // clients or the rooms.
    template <class F> bool until(F done, double seconds = 20)
    {
        return pollUntil(
            done, [this] { pass(); }, seconds);
    }
    // Returns before the handshake is done: wait for `open()` before sending. The reference
    // survives later calls, as a growing `owned` moves only the pointers.
    Client& connect()
    {
        owned.push_back(std::make_unique<Client>(url));
        clients.push_back(owned.back().get());
        return *owned.back();
    }
    // Null when the room is gone or has no match yet, so callers look it up afresh on each pass
    // instead of keeping the pointer.
    [[nodiscard]] VersusManager* match(const std::string& code) const
    {
        VersusRoom* room = server->room(code);
        return room ? room->manager() : nullptr;
    }

    LogCapture log;
    ScratchDir scratch{"stickfight-versus-socket"};
    // Declared before `server`, so it outlives it and the server's send and close callbacks still
    // have sockets to reach while it is destroyed.
    WebSocketServer sockets{localOptions()};
    std::unique_ptr<VersusServer> server;
    Connection received;
    Connection closed;
    std::string url;
    std::vector<std::string> reasons; ///< each connection's close, as the server saw it
    std::vector<std::unique_ptr<Client>> owned;
    std::vector<Client*> clients;
};

TEST_F(VersusServerSocketTest, TwoClientsPlayAMatchWithADropBetweenAndBadClientsAreClosedAlone)
{
    ASSERT_TRUE(sockets.listening());
    Client& one = connect();
    Client& two = connect();
    ASSERT_TRUE(until([&] { return one.open() && two.open(); }));
    // An empty code with token 0 asks for a new room; the code to share comes back in Joined.
    one.say(M::Join{M::VERSION, "", 0, 2});
    ASSERT_TRUE(until([&] { return one.last<M::Joined>().has_value(); }));
    const std::string code = one.last<M::Joined>()->room;
    two.say(M::Join{M::VERSION, code, 0, 5});
    ASSERT_TRUE(until([&] { return one.last<M::Start>() && two.last<M::Start>(); }));
    // The characters stand in seat order, 2 from the room's maker and 5 from the one who joined,
    // followed by the round.
    EXPECT_EQ(two.last<M::Start>(), (M::Start{{2, 5}, 1}));
    const std::uint64_t token = two.last<M::Joined>()->seatToken;
    ASSERT_TRUE(until([&] {
        const auto s = one.last<M::State>();
        return s && s->phase == M::Phase::Fight;
    }));

    // Nonsense from a third client closes it, and only it.
    Client& bad = connect();
    ASSERT_TRUE(until([&] { return bad.open(); }));
    // The version byte is right, so the refusal is for what follows it and not for another version
    // of the game.
    bad.socket.send(std::vector<std::uint8_t>{'S', 'F', M::VERSION, 99, 0});
    ASSERT_TRUE(until([&] { return bad.closed(); }));
    EXPECT_EQ(bad.socket.closeReason(), "malformed message");
    Client& big = connect();
    Client& flood = connect();
    ASSERT_TRUE(until([&] { return big.open() && flood.open(); }));
    big.socket.send(std::vector<std::uint8_t>(M::MAX_BYTES + 1, 0));
    // Each ping is valid by itself; it is their number in one burst that closes the connection.
    for (int i = 0; i < 400; ++i) {
        flood.say(M::Ping{static_cast<std::uint32_t>(i)});
    }
    ASSERT_TRUE(until([&] { return big.closed() && flood.closed() && reasons.size() == 3; }));
    // (A client still sending when the server closes may see the connection lost instead.)
    EXPECT_EQ(reasons,
              (std::vector<std::string>{"malformed message", "message too large", "too many messages"}));
    EXPECT_TRUE(one.open() && two.open());

    // Player 2's client dies; player 1 is told to wait; a new client takes the seat back.
    two.socket.close();
    // The limit of 15 tells this wait from the one for a friend to join, which is announced with
    // 255 seconds.
    ASSERT_TRUE(until([&] { return one.last<M::Waiting>() && one.last<M::Waiting>()->secondsLeft <= 15; }));
    EXPECT_TRUE(one.last<M::State>()->waiting);
    Client& back = connect();
    ASSERT_TRUE(until([&] { return back.open(); }));
    // The token, not the code alone, gives the seat back: with token 0 this would be a newcomer's
    // request.
    back.say(M::Join{M::VERSION, code, token, 5});
    ASSERT_TRUE(until([&] { return back.last<M::Start>().has_value(); }));
    EXPECT_EQ(back.last<M::Joined>(), (M::Joined{code, 1, token}));
    ASSERT_TRUE(until([&] {
        const auto s = one.last<M::State>();
        return s && !s->waiting;
    }));

    // Player 2 falls twice: player 1 takes the match, and both hear it the same.
    for (int round = 1; round <= 2; ++round) {
        // The round is checked along with the phase, so the second blow cannot land in what is
        // left of round 1.
        ASSERT_TRUE(until([&] {
            const VersusManager* m = match(code);
            return m && m->round() == round && m->phase() == VersusManager::Phase::Fight;
        }));
        VersusManager* m = match(code);
        // The match has an engine of its own; its context must be the current one while its
        // objects are touched from outside.
        const ContextScope scope(m->engine().context());
        ManPlayer* man = m->fighter(1);
        // One point more than the fighter has left, so a single blow fells it whatever it lost
        // before.
        man->onDamage(*man, man->HP + 1);
    }
    ASSERT_TRUE(until([&] { return one.closed() && back.closed(); }, 60));
    for (const Client* c : {&one, &back}) {
        EXPECT_EQ(c->last<M::Ended>(), (M::Ended{"PLAYER 1 WINS THE MATCH", 0}));
        EXPECT_EQ(c->socket.closeReason(), "PLAYER 1 WINS THE MATCH");
        EXPECT_EQ(c->undecodable, 0);
    }
    EXPECT_EQ(server->report()["rooms"][0]["winner"], "player1");
}
} // namespace

#endif
