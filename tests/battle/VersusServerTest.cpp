/*
 * Plays whole matches against the versus server with no network and no real time. A test hands the
 * server encoded messages, which it answers at once through a fake transport into `inbox`, and
 * `run` ticks it in fixed frames to move the matches. Closes are queued and reported back only
 * after a tick, so the server meets them in the order a real transport gives. Fighters are felled
 * directly through the match's own engine, inside its context. The tests then compare what each
 * client was told with the server's report.
 */
#include "battle/VersusServer.h"
#include "LogCapture.h"
#include "ScratchDir.h"

#include "battle/BattleComponents.h"
#include "battle/OnlineMessage.h"
#include "battle/VersusBodies.h"
#include "battle/VersusManager.h"
#include "battle/VersusRoom.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/ContextScope.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "fight/FightComponents.h"
#include "fight/ManPlayer.h"
#include "widgets/WidgetComponents.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {
using M = OnlineMessage;
using Id = VersusServer::ConnectionId;

/// A server with clients on a fake transport: what each connection was sent, decoded, and why it
/// was closed. A close reaches the server as the transport's `closed` at the next tick, as the real
/// one raises it at a later poll.
class VersusServerTest : public ::testing::Test {
protected:
    static constexpr double FRAME = 1.0 / 60;

    VersusServerTest()
    {
        ComponentRegistry& registry = ComponentRegistry::instance();
        registerWidgetComponents(registry);
        registerFightComponents(registry);
        registerBattleComponents(registry);
        makeServer({});
    }

    // Replaces the server, the old one being destroyed before the new one is built. The inbox and
    // the closes are kept, so call it before any client has spoken. The scratch directory in
    // `options` is overwritten with the fixture's.
    void makeServer(VersusServer::Options options, std::optional<VersusServer::Directory> directory = {})
    {
        server.reset();
        options.scratch = scratch.path;
        server = std::make_unique<VersusServer>(
            options,
            VersusServer::Transport{.send =
                                        [this](Id c, std::span<const std::uint8_t> bytes) {
                                            // Every send in every test passes this check: once a
                                            // connection is closed or cut, one more message to it
                                            // is a failure.
                                            ASSERT_FALSE(closedWith.contains(c)) << "sent after closing";
                                            const auto m = M::decode(bytes);
                                            ASSERT_TRUE(m.has_value());
                                            inbox[c].push_back(*m);
                                        },
                                    .close =
                                        [this](Id c, const std::string& reason) {
                                            // Only the first close of a connection counts. Its
                                            // reason is kept, and a repeat queues nothing, so the
                                            // server hears `closed` once for it.
                                            if (closedWith.emplace(c, reason).second) {
                                                pendingCloses.push_back(c);
                                            }
                                        }},
            std::move(directory));
    }

    // The server handles the message inside this call, so a direct answer such as Joined can be
    // read right after it, without a tick.
    void say(Id c, const M::Any& message) { server->received(c, M::encode(message)); }
    /// The client's connection is cut, without a word.
    void cut(Id c)
    {
        // Marks the connection as gone before the server hears of it, so a message sent to it from
        // within `closed` is caught, and a close the server asks for later is not queued.
        closedWith.emplace(c, "cut");
        server->closed(c);
    }
    void run(double seconds)
    {
        // Any positive time runs at least one tick: `run(FRAME)` gives one, `run(FRAME * 2)` two.
        for (double t = 0; t < seconds; t += FRAME) {
            server->tick(FRAME);
            // Drained after the tick and not inside it, so the server is never called back in the
            // middle of its own work. The loop also takes closes that `closed` itself brings
            // about.
            while (!pendingCloses.empty()) {
                const Id c = pendingCloses.front();
                pendingCloses.pop_front();
                server->closed(c);
            }
        }
    }
    /// Runs until `done` holds, up to `limit` seconds; whether it came.
    template <class F> bool runUntil(F done, double limit = 60)
    {
        // The condition is tested before each frame, so one that already holds costs no time, and
        // once more after the last frame.
        for (double t = 0; t < limit; t += FRAME) {
            if (done()) {
                return true;
            }
            run(FRAME);
        }
        return done();
    }

    template <class T> std::vector<T> received(Id c) const
    {
        std::vector<T> out;
        // `find` and not `[]`, as the method is const; a connection that was sent nothing gives an
        // empty list.
        if (const auto at = inbox.find(c); at != inbox.end()) {
            for (const M::Any& m : at->second) {
                if (const auto* t = std::get_if<T>(&m)) {
                    out.push_back(*t);
                }
            }
        }
        return out;
    }
    template <class T> std::optional<T> last(Id c) const
    {
        const auto all = received<T>(c);
        return all.empty() ? std::nullopt : std::optional<T>(all.back());
    }

    /// Client 1 makes a room and client 2 joins it: both have their seats and the match is on.
    std::string pair(Id one = 1, Id two = 2)
    {
        // The maker plays character 1 and the joiner character 3, which the tests look for in
        // Start as {1, 3}.
        say(one, M::Join{M::VERSION, "", 0, 1});
        const auto made = last<M::Joined>(one);
        EXPECT_TRUE(made.has_value());
        // Without a room there is no code to join with; the empty result lets the caller's own
        // checks fail instead of reading an empty optional.
        if (!made) {
            return "";
        }
        EXPECT_EQ(made->seat, 0);
        say(two, M::Join{M::VERSION, made->room, 0, 3});
        const auto joined = last<M::Joined>(two);
        EXPECT_TRUE(joined.has_value());
        // 9 is no seat, so a missing Joined fails the comparison instead of being read.
        EXPECT_EQ(joined ? joined->seat : 9, 1);
        return made->room;
    }
    /// The events but blows the client was sent.
    [[nodiscard]] std::vector<M::Event> told(Id c) const
    {
        // How many blows land depends on the fight. Without them a round that ends in a fall
        // leaves exactly two events, Fall and RoundOver, which the tests can count.
        std::vector<M::Event> out;
        for (const M::Event& e : received<M::Event>(c)) {
            if (e.kind != M::EventKind::Blow) {
                out.push_back(e);
            }
        }
        return out;
    }
    [[nodiscard]] VersusManager* match(const std::string& code) const
    {
        VersusRoom* room = server->room(code);
        return room ? room->manager() : nullptr;
    }
    /// Player `side`'s fighter of the room's match falls.
    void fells(const std::string& code, int side)
    {
        VersusManager* m = match(code);
        ASSERT_NE(m, nullptr);
        // Must be in force before the fighter is touched: the match lives in its own engine, and
        // the test stands outside it.
        const ContextScope scope(m->engine().context());
        ManPlayer* man = m->fighter(side);
        ASSERT_NE(man, nullptr);
        man->onDamage(*man, man->HP + 1);
    }
    // False also for a room that has ended or has no match yet, which makes it fit for `runUntil`.
    [[nodiscard]] bool fighting(const std::string& code) const
    {
        const VersusManager* m = match(code);
        return m && m->phase() == VersusManager::Phase::Fight;
    }

    LogCapture log;
    ScratchDir scratch{"stickfight-versus-server"};
    std::map<Id, std::vector<M::Any>> inbox;
    std::map<Id, std::string> closedWith;
    std::deque<Id> pendingCloses;
    // Last of the members and so destroyed first: the transport callbacks write to the three
    // containers above, which must still be there.
    std::unique_ptr<VersusServer> server;
};

TEST_F(VersusServerTest, APairPlaysAWholeMatchAndTheReportsAgree)
{
    const std::string code = pair();
    ASSERT_EQ(server->rooms(), 1u);
    EXPECT_EQ(last<M::Waiting>(1), M::Waiting{255}); // until the friend came
    for (const Id c : {1, 2}) {
        // Both clients hear the same Start: the characters in seat order and round 1.
        EXPECT_EQ(last<M::Start>(c), (M::Start{{1, 3}, 1}));
    }
    ASSERT_TRUE(runUntil([&] { return fighting(code); }));
    run(1);
    // About STATE_RATE a second, each fighter's bodies in the agreed order.
    const auto states = received<M::State>(1);
    // The count takes in the states sent before the fight began as well as those of the second
    // just run, hence the wide bounds.
    ASSERT_GE(states.size(), 70u);
    EXPECT_LE(states.size(), 100u);
    const M::State& s = states.back();
    EXPECT_EQ(s.phase, M::Phase::Fight);
    EXPECT_FALSE(s.waiting);
    EXPECT_EQ(s.round, 1);
    EXPECT_GT(s.secondsLeft, VersusManager::ROUND_SECONDS - 2);
    {
        VersusManager* m = match(code);
        const ContextScope scope(m->engine().context());
        // Both sides are compared body by count, and by the place of the first one. The tolerance
        // is there because the state may be a little older than the fighter it is held against.
        for (int side = 0; side < 2; ++side) {
            const std::vector<GameObject*> bodies = VersusBodies::of(m->fighter(side)->gameObject());
            ASSERT_EQ(s.bodies[static_cast<std::size_t>(side)].size(), bodies.size());
            EXPECT_NEAR(s.bodies[static_cast<std::size_t>(side)][0].x, bodies[0]->position().x, 0.5);
        }
    }

    // Player 2 falls in two rounds.
    for (int round = 1; round <= 2; ++round) {
        // Waits for the round by number, since the fight of round 1 may still be showing just
        // after the fall.
        ASSERT_TRUE(runUntil([&] { return fighting(code) && match(code)->round() == round; }));
        fells(code, 1);
        // Two events a round: at least 2 after the first fall and 4 after the second. MatchOver
        // makes a fifth, which is not waited for here.
        ASSERT_TRUE(runUntil([&] { return told(1).size() >= static_cast<std::size_t>(round) * 2; }));
    }
    // The room goes only after the match is settled, so from here on the clients have been told
    // everything and the report is written.
    ASSERT_TRUE(runUntil([&] { return server->rooms() == 0; }));
    for (const Id c : {1, 2}) {
        const std::vector<M::Event> told = this->told(c);
        // Fall and RoundOver for each of two rounds, then MatchOver: 2 + 2 + 1.
        ASSERT_EQ(told.size(), 5u);
        EXPECT_EQ(told[0].kind, M::EventKind::Fall);
        EXPECT_EQ(told[0].side, 1);
        EXPECT_EQ(told[1], (M::Event{M::EventKind::RoundOver, 0, 1, 0, 0}));
        EXPECT_EQ(told[3], (M::Event{M::EventKind::RoundOver, 0, 2, 0, 0}));
        EXPECT_EQ(told[4], (M::Event{M::EventKind::MatchOver, 0, 2, 0, 0}));
        // The last Start is that of round 2; none follows for a third, as two rounds won decide
        // the match.
        EXPECT_EQ(last<M::Start>(c), (M::Start{{1, 3}, 2}));
        EXPECT_EQ(last<M::Ended>(c), (M::Ended{"PLAYER 1 WINS THE MATCH", 0}));
        EXPECT_EQ(closedWith[c], "PLAYER 1 WINS THE MATCH");
    }
    const Json report = server->report();
    ASSERT_EQ(report["rooms"].size(), 1u);
    const Json& room = report["rooms"][0];
    EXPECT_EQ(room["room"], code);
    EXPECT_EQ(room["winner"], "player1");
    ASSERT_EQ(room["rounds"].size(), 2u);
    EXPECT_EQ(room["rounds"][1]["winner"], "player1");
    // At 60 frames a second, 300 frames are five seconds of play.
    EXPECT_GT(room["frames"].get<long>(), 300);
    EXPECT_GT(room["cpuSeconds"].get<double>(), 0);
    // The match's own report, as a local match writes it, says the same.
    EXPECT_EQ(room["match"]["winner"], "player1");
    EXPECT_EQ(room["match"]["roundWins"]["player1"], 2);
    EXPECT_EQ(room["match"]["coins"], 0);
    EXPECT_EQ(report["totals"]["decided"], 1);
    // Nothing of the match is left behind.
    EXPECT_TRUE(std::filesystem::is_empty(scratch.path));
}

TEST_F(VersusServerTest, InputSteersOnlyItsOwnSeatAndOlderSequencesAreIgnored)
{
    const std::string code = pair();
    ASSERT_TRUE(runUntil([&] { return fighting(code); }));
    // Returns a copy of the direction, so the value can be used after the context scope has
    // closed.
    const auto steering = [&](int side) {
        VersusManager* m = match(code);
        const ContextScope scope(m->engine().context());
        return m->fighter(side)->dragDirection;
    };
    // Sequence 5, full right, held. Starting above 1 leaves room for an older number to arrive
    // late.
    say(1, M::Input{5, 1, 0, true});
    run(FRAME * 2);
    EXPECT_FLOAT_EQ(steering(0).x, 1);
    EXPECT_EQ(steering(1).length(), 0);
    const struct {
        const char* what;
        M::Input input;
        float expectX;
    } cases[] = {
        {"a late one", {3, -1, 0, true}, 1},
        {"a repeat", {5, 0, 1, true}, 1},
        {"a newer one", {9, -1, 0, true}, -1},
        {"let go", {10, 0.3f, 0, false}, 0},
    };
    // The cases build on one another and must keep their order. Sequences 3 and 5 are not newer
    // than 5 and leave x at 1; 9 turns it to -1; 10 lets go, which gives 0 even though the message
    // still carries 0.3.
    for (const auto& c : cases) {
        say(1, c.input);
        run(FRAME * 2);
        EXPECT_FLOAT_EQ(steering(0).x, c.expectX) << c.what;
        EXPECT_EQ(steering(1).length(), 0) << c.what;
    }
    // Time for another State to go out after the last input.
    run(0.1);
    // Each client is told the newest sequence accepted from itself: 10 for the one that steered, 0
    // for the one that sent nothing.
    EXPECT_EQ(last<M::State>(1)->lastInput, 10u);
    EXPECT_EQ(last<M::State>(2)->lastInput, 0u);
}

TEST_F(VersusServerTest, ADroppedPlayerTakesItsSeatBackWithItsTokenWhileTheMatchWaits)
{
    const std::string code = pair();
    const std::uint64_t token = last<M::Joined>(2)->seatToken;
    ASSERT_TRUE(runUntil([&] { return fighting(code); }));
    cut(2);
    // Taken right after the cut, before any tick, so even a single frame run during the wait would
    // show.
    const long frames = server->room(code)->frames();
    run(3);
    // Frozen: no frame ran; player 1 is told who it waits for and how long.
    EXPECT_EQ(server->room(code)->frames(), frames);
    EXPECT_TRUE(last<M::State>(1)->waiting);
    ASSERT_TRUE(last<M::Waiting>(1).has_value());
    // Of a wait of about 15 seconds 3 have passed, so 12 are left, or 13 by rounding.
    EXPECT_GE(last<M::Waiting>(1)->secondsLeft, 12);
    EXPECT_LE(last<M::Waiting>(1)->secondsLeft, 13);
    EXPECT_FALSE(closedWith.contains(1));

    // Someone else's token takes no seat; the right one does, on a new connection.
    say(3, M::Join{M::VERSION, code, token + 1, 0});
    // The seat is vacant and the code is right, yet a wrong token closes the connection rather
    // than seating a stranger.
    EXPECT_EQ(closedWith[3], "not this room's seat");
    say(4, M::Join{M::VERSION, code, token, 0});
    EXPECT_EQ(last<M::Joined>(4), (M::Joined{code, 1, token}));
    // The join asked for character 0, but the seat keeps the 3 it was taken with: coming back does
    // not change the fighter.
    EXPECT_EQ(last<M::Start>(4), (M::Start{{1, 3}, 1}));
    run(1);
    // A second holds some 60 frames; more than 50 shows the match running again and allows for a
    // slow start.
    EXPECT_GT(server->room(code)->frames(), frames + 50);
    EXPECT_FALSE(last<M::State>(4)->waiting);
    // The new connection steers player 2, counting its sequence afresh.
    say(4, M::Input{1, -1, 0, true});
    run(FRAME * 2);
    VersusManager* m = match(code);
    const ContextScope scope(m->engine().context());
    EXPECT_FLOAT_EQ(m->fighter(1)->dragDirection.x, -1);
}

TEST_F(VersusServerTest, APlayerGoneForGoodGivesTheOtherTheMatch)
{
    const std::string code = pair();
    ASSERT_TRUE(runUntil([&] { return fighting(code); }));
    cut(2);
    // One second short of the limit the room must still stand; the next run carries it half a
    // second past.
    run(VersusRoom::DROP_SECONDS - 1);
    EXPECT_EQ(server->rooms(), 1u);
    run(1.5);
    EXPECT_EQ(server->rooms(), 0u);
    const std::string message = "PLAYER 2 DID NOT COME BACK: PLAYER 1 WINS THE MATCH";
    EXPECT_EQ(last<M::Ended>(1), (M::Ended{message, 0}));
    EXPECT_EQ(closedWith[1], message);
    const auto events = received<M::Event>(1);
    ASSERT_GE(events.size(), 2u);
    // A forfeit is told like a win: the round goes to side 0 and then the match, both after one
    // round and without waiting for a second.
    EXPECT_EQ(events[events.size() - 2], (M::Event{M::EventKind::RoundOver, 0, 1, 0, 0}));
    EXPECT_EQ(events.back(), (M::Event{M::EventKind::MatchOver, 0, 1, 0, 0}));
    const Json room = server->report()["rooms"][0];
    EXPECT_EQ(room["winner"], "player1");
    EXPECT_EQ(room["reason"], message);
    ASSERT_EQ(room["rounds"].size(), 1u);
    // Marks the round as given up, so the report tells it from one won by a fall.
    EXPECT_EQ(room["rounds"][0]["forfeit"], true);

    // Leaving says so at once.
    const std::string next = pair(5, 6);
    ASSERT_TRUE(runUntil([&] { return fighting(next); }));
    say(5, M::Leave{});
    // Read without a tick in between: a player who leaves gets no time to come back, and the other
    // wins within the same call.
    EXPECT_EQ(last<M::Ended>(6), (M::Ended{"PLAYER 1 LEFT THE MATCH: PLAYER 2 WINS THE MATCH", 1}));
}

TEST_F(VersusServerTest, WhatAClientHasNoBusinessSendingClosesOnlyItsConnection)
{
    const std::string code = pair();
    ASSERT_TRUE(runUntil([&] { return fighting(code); }));
    std::vector<std::uint8_t> otherVersion = M::encode(M::Ping{1});
    // An otherwise valid ping with only its version byte changed, so nothing but the version can
    // be the reason.
    otherVersion[2] = M::VERSION + 1;
    const struct {
        const char* what;
        std::vector<std::vector<std::uint8_t>> bytes;
        const char* reason;
    } cases[] = {
        {"bytes of nothing", {{1, 2, 3, 4, 5}}, "malformed message"},
        {"another version", {otherVersion}, "another version of the game"},
        {"a server's message", {M::encode(M::State{})}, "unexpected message State"},
        {"steering before joining", {M::encode(M::Input{1, 1, 0, true})}, "join a room first"},
        {"a character there is not", {M::encode(M::Join{M::VERSION, "", 0, 99})}, "no such character"},
        {"a full room", {M::encode(M::Join{M::VERSION, code, 0, 0})}, "room full"},
        {"a room gone, by token", {M::encode(M::Join{M::VERSION, "ZZZZZZ", 77, 0})}, "no such room"},
        {"joining twice",
         {M::encode(M::Join{M::VERSION, "", 0, 0}), M::encode(M::Join{M::VERSION, "", 0, 0})},
         "joined twice"},
    };
    // Numbers well away from the 1 and 2 of the running match; each case gets a connection of its
    // own.
    Id c = 100;
    for (const auto& k : cases) {
        ++c;
        for (const auto& bytes : k.bytes) {
            // Handed over raw and not through `say`, which could not produce the broken messages.
            server->received(c, bytes);
        }
        EXPECT_EQ(closedWith[c], k.reason) << k.what;
        // Lets the server hear of the close before the next client speaks.
        run(FRAME);
    }
    // A room made by the one that joined twice goes with it; the match played on.
    run(0.5);
    EXPECT_EQ(server->rooms(), 1u);
    EXPECT_FALSE(closedWith.contains(1));
    EXPECT_FALSE(closedWith.contains(2));
    EXPECT_FALSE(last<M::State>(1)->waiting);
    // One refusal for each of the eight cases, the double join counting once.
    EXPECT_EQ(server->report()["totals"]["refused"], 8);
    // A ping before joining is answered.
    say(200, M::Ping{42});
    EXPECT_EQ(last<M::Pong>(200), M::Pong{42});
}

TEST_F(VersusServerTest, RoomsAreBoundedAndARoomNobodyJoinsEnds)
{
    VersusServer::Options options;
    // With room for one only, the second request to make a room must be turned away while the
    // first still waits for a friend.
    options.maxRooms = 1;
    options.room.idleSeconds = 5;
    makeServer(options);
    say(1, M::Join{M::VERSION, "", 0, 0});
    say(2, M::Join{M::VERSION, "", 0, 0});
    // The -1 stands where a winner's seat would: nobody won.
    EXPECT_EQ(last<M::Ended>(2), (M::Ended{"the server is full; try again later", -1}));
    EXPECT_EQ(server->rooms(), 1u);
    // Just past the five idle seconds set above; a room with a single player counts as idle.
    run(5.1);
    EXPECT_EQ(server->rooms(), 0u);
    EXPECT_EQ(last<M::Ended>(1), (M::Ended{"nobody joined the room in time", -1}));
    // A room asked for by its code is made with that code.
    say(3, M::Join{M::VERSION, "ABCDEF", 0, 0});
    EXPECT_EQ(last<M::Joined>(3)->room, "ABCDEF");
    // A server that stops says so to every room.
    server->shutdown("the server has stopped");
    EXPECT_EQ(server->rooms(), 0u);
    EXPECT_EQ(last<M::Ended>(3), (M::Ended{"the server has stopped", -1}));
    // The room that ran out of time and the one that was shut down. Client 2 never had a room and
    // leaves no entry.
    EXPECT_EQ(server->report()["rooms"].size(), 2u);
}

TEST_F(VersusServerTest, WithADirectoryRoomsAreClaimedAndARoomHeldElsewhereIsJoinedThere)
{
    // Plays the directory shared between servers, with one room already held by another.
    // `std::less<>` allows a lookup by string_view without building a string.
    std::map<std::string, std::string, std::less<>> held{{"HXYZ22", "ws://other:9000"}};
    // `claim` succeeds only for a room nobody holds, as `emplace` leaves an existing entry alone.
    // `release` erases the entry it finds, so it may be called only for a room that is held.
    VersusServer::Directory directory{
        .claim = [&](std::string_view room,
                     int) { return held.emplace(std::string(room), "ws://here:9000").second; },
        .holder = [&](std::string_view room) -> std::optional<std::string> {
            const auto at = held.find(room);
            return at == held.end() ? std::nullopt : std::optional<std::string>(at->second);
        },
        .refresh = [](std::string_view, int) {},
        .release = [&](std::string_view room) { held.erase(held.find(room)); },
    };
    VersusServer::Options options;
    options.url = "ws://here:9000";
    makeServer(options, directory);
    say(1, M::Join{M::VERSION, "HXYZ22", 0, 0});
    // The claim fails, so the client is sent to the holder's address and closed, and no room is
    // made here.
    EXPECT_EQ(last<M::Redirect>(1), M::Redirect{"ws://other:9000"});
    EXPECT_EQ(closedWith[1], "the room is on ws://other:9000");
    EXPECT_EQ(server->rooms(), 0u);

    const std::string code = pair(2, 3);
    // Making the room has put its code in the directory under this server's address.
    EXPECT_EQ(held[code], "ws://here:9000");
    cut(2);
    cut(3);
    // With both players gone nobody is left to win; once the wait is over the room ends and its
    // claim is given back.
    run(VersusRoom::DROP_SECONDS + 1);
    EXPECT_EQ(server->rooms(), 0u);
    EXPECT_FALSE(held.contains(code));
}
} // namespace
