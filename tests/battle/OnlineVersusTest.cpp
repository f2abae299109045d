/*
 * Plays the client's side of an online match in one process: the versus scene runs with its own
 * HUD and fighters, while a scripted server stands in behind the link interface. A test queues
 * messages or a drop on the newest link, and they reach the client when a frame polls that link.
 * What the client sends back is decoded and kept for the test to read. Steps run in a fixed order:
 * open the scene, seat the client and start round 1, then stream States, because a State is sized
 * from fighters that exist only after the start.
 */
#include "battle/OnlineVersus.h"
#include "LevelBattleFixture.h"

#include "battle/OnlineLink.h"
#include "battle/OnlineMessage.h"
#include "battle/OnlinePuppet.h"
#include "battle/OnlineVersusSetup.h"
#include "battle/VersusBodies.h"
#include "battle/VersusManager.h"
#include "engine/core/Json.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Report.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

using Message = OnlineMessage;

/// The server's end of the client's links: what the client sent, and what to send it.
struct FakeServer {
    class Link;
    // Read when a link is polled while still connecting, so changing it decides later connections
    // and leaves open ones alone.
    bool reachable = true;
    std::vector<Message::Any> received; ///< from every link, in order
    std::vector<Link*> links;           ///< live, the newest last
    // Counts connection attempts, failed ones included. It never goes down, unlike the size of
    // `links`, so tests use it to count retries.
    int made = 0;

    /// Sends `message` down the newest link at its next poll.
    void send(const Message::Any& message);
    /// The newest link closes at its next poll, with `reason`.
    void drop(const std::string& reason);
    // Picks the messages of type M out of `received`, oldest first. Links share that list, so
    // after a reconnection the first Join and the second both show up here.
    template <class M> [[nodiscard]] std::vector<M> sent() const
    {
        std::vector<M> found;
        for (const Message::Any& m : received) {
            if (const auto* typed = std::get_if<M>(&m)) {
                found.push_back(*typed);
            }
        }
        return found;
    }
};

/// Keeps the server it talks to: the versus scene, and so its links, may outlive the test's own.
class FakeServer::Link final : public OnlineLink {
public:
    // `server_` is bound to what `owner_` holds, so `owner_` has to be initialised first; the
    // order of the member declarations sees to that.
    explicit Link(std::shared_ptr<FakeServer> server) : owner_(std::move(server)), server_(*owner_)
    {
        server_.links.push_back(this);
    }
    // Runs before the members are destroyed, so `server_` is still valid even if this link is the
    // last owner of the server.
    ~Link() override { std::erase(server_.links, this); }

    void poll() override
    {
        // The first poll settles the connection. On refusal it returns at once, so queued messages
        // are not delivered.
        if (state_ == State::Connecting) {
            state_ = server_.reachable ? State::Open : State::Closed;
            if (state_ == State::Open) {
                opened.raise();
            } else {
                closed.raise("cannot reach 127.0.0.1:1");
                return;
            }
        }
        // The queue is swapped out before it is walked, so a message queued by a handler waits for
        // the next poll instead of growing the vector under the loop. The state is tested for each
        // message because a handler may close the link, and the remainder is then dropped.
        for (const auto& bytes : std::exchange(inbox_, {})) {
            if (state_ == State::Open) {
                received.raise(bytes);
            }
        }
        // Comes after the inbox, so messages queued before a drop still arrive ahead of the close.
        // The test of a decided match relies on this order.
        if (closing_ && state_ == State::Open) {
            state_ = State::Closed;
            closed.raise(*closing_);
        }
    }
    bool send(std::span<const std::uint8_t> bytes) override
    {
        if (state_ != State::Open) {
            return false;
        }
        // Decoding the client's bytes checks its encoding too. A malformed message fails the test
        // and is not recorded, yet the call still returns true.
        auto decoded = Message::decode(bytes);
        EXPECT_TRUE(decoded.has_value()) << "the client sent a malformed message";
        if (decoded) {
            server_.received.push_back(*decoded);
        }
        return true;
    }
    // Raises no `closed` signal: that one reports a refused connection or a drop by the server,
    // not the client's own closing.
    void close() override { state_ = State::Closed; }
    [[nodiscard]] State state() const override { return state_; }

    std::vector<std::vector<std::uint8_t>> inbox_;
    // Once set, the link closes at the end of its next poll with this text as the reason.
    std::optional<std::string> closing_;

private:
    std::shared_ptr<FakeServer> owner_;
    FakeServer& server_;
    State state_ = State::Connecting;
};

// Encodes the message, so the client has to decode real bytes. With no live link the assertion
// leaves the function before `back()` is reached.
void FakeServer::send(const Message::Any& message)
{
    ASSERT_FALSE(links.empty());
    links.back()->inbox_.push_back(Message::encode(message));
}

void FakeServer::drop(const std::string& reason)
{
    ASSERT_FALSE(links.empty());
    links.back()->closing_ = reason;
}

/// An online match of the real versus HUD and fighter templates against a scripted server, in room
/// "ABCDEF", the client's clock driven by hand.
class OnlineVersusTest : public LevelBattleFixture {
protected:
    static constexpr int FIRST = 1;
    static constexpr int SECOND = 3;
    static constexpr std::uint64_t TOKEN = 77;

    OnlineVersusTest()
    {
        hudName = "VersusHud";
        engine.scenes().registerScene(VersusManager::SCENE_NAME, OnlineVersus::buildVersus);
        // An empty home scene, enough for the test that ends up there to load it by name.
        engine.scenes().registerScene(std::string(Constants::Scene::SCENE_HOME), [](Engine&) {});
    }

    /// Opens the versus scene online; `room` "" creates one.
    void open(const std::string& room = "ABCDEF")
    {
        OnlineVersusSetup& setup = OnlineVersusSetup::begin(engine, "ws://127.0.0.1:1", room, FIRST);
        // Must be replaced before the scene loads, so that the scene connects to the fake. The
        // attempt is counted before its outcome is known.
        setup.connect = [this](const std::string&) {
            ++server.made;
            return std::make_unique<FakeServer::Link>(server_);
        };
        ASSERT_TRUE(engine.scenes().loadSceneNow(VersusManager::SCENE_NAME));
        // One frame polls the new link, so when this returns the connection has been opened or
        // refused.
        engine.frame(FRAME);
    }
    /// Seats the client in seat 0 and starts round 1.
    void seatAndStart()
    {
        // Both messages go out in one poll, in this order: the seat first, then the start.
        server.send(Message::Joined{"ABCDEF", 0, TOKEN});
        server.send(Message::Start{{FIRST, SECOND}, 1});
        engine.frame(FRAME);
    }
    /// The body count of each fighter.
    [[nodiscard]] std::array<std::size_t, 2> bodyCounts() const
    {
        // Counted on the client's own fighters, so both must exist: call this only after a Start
        // has been handled.
        return {VersusBodies::of(versus().fighter(0)->gameObject()).size(),
                VersusBodies::of(versus().fighter(1)->gameObject()).size()};
    }
    /// A State for `tick` whose every body of seat 0 stands at x = tick / 100, of seat 1 at -x.
    [[nodiscard]] Message::State state(std::uint32_t tick, std::uint8_t round = 1) const
    {
        Message::State s;
        s.tick = tick;
        s.round = round;
        s.phase = Message::Phase::Fight;
        s.secondsLeft = 80;
        s.health = {90, 70};
        const auto counts = bodyCounts();
        // Position encodes time: tick 30 puts seat 0 at 0.30 and seat 1 at -0.30, so a drawn x
        // tells which tick is shown.
        const float x = static_cast<float>(tick) / 100;
        s.bodies[0].assign(counts[0], Message::Pose{x, 1, 0});
        s.bodies[1].assign(counts[1], Message::Pose{-x, 1, 0});
        return s;
    }
    /// Frames of the server sending a State every second frame from `tick` on, the client's clock
    /// ticking with it; the next tick. `fallen`: seat 0's fighter has been taken off.
    std::uint32_t stream(std::uint32_t tick, int frames, std::uint8_t round = 1, bool fallen = false)
    {
        for (int i = 0; i < frames; ++i, ++tick) {
            // Odd ticks send nothing: 60 frames from tick 0 send 30 States, for ticks 0 to 58.
            if (tick % 2 == 0) {
                Message::State s = state(tick, round);
                if (fallen) {
                    s.bodies[0].clear();
                }
                server.send(s);
            }
            engine.frame(FRAME);
        }
        return tick;
    }

    [[nodiscard]] OnlineVersus& versus() const
    {
        auto* m = engine.findObjectOfType<OnlineVersus>();
        EXPECT_NE(m, nullptr);
        return *m;
    }

    std::shared_ptr<FakeServer> server_ = std::make_shared<FakeServer>();
    // Bound to `server_`, so it has to be declared after it.
    FakeServer& server = *server_;
};

TEST_F(OnlineVersusTest, JoinsWithItsCharacterAndShowsTheRoomCodeUntilTheMatchStarts)
{
    open("");
    const auto joins = server.sent<Message::Join>();
    ASSERT_EQ(joins.size(), 1U);
    EXPECT_EQ(joins[0].room, "");
    // A first join carries token 0; a client coming back sends the token it was given.
    EXPECT_EQ(joins[0].seatToken, 0U);
    EXPECT_EQ(joins[0].character, FIRST);

    server.send(Message::Joined{"QRST23", 0, TOKEN});
    engine.frame(FRAME);
    EXPECT_EQ(versus().stage(), OnlineVersus::Stage::Lobby);
    EXPECT_NE(versus().lobbyText().find("QRST23"), std::string::npos) << versus().lobbyText();
    EXPECT_NE(versus().lobbyText().find("Waiting for your friend"), std::string::npos);
    ASSERT_TRUE(Data::getOnlineSeat().has_value());
    EXPECT_EQ(Data::getOnlineSeat()->token, TOKEN) << "the seat is kept for a restart";

    server.send(Message::Start{{FIRST, SECOND}, 1});
    engine.frame(FRAME);
    EXPECT_EQ(versus().stage(), OnlineVersus::Stage::Playing);
    EXPECT_EQ(versus().lobbyText(), "");
    ASSERT_NE(versus().fighter(0), nullptr);
    ASSERT_NE(versus().fighter(1), nullptr);
    EXPECT_EQ(versus().fighter(1)->character->id, SECOND);
    EXPECT_FALSE(versus().fighter(0)->gameObject().getComponent<Rigidbody>()->enabled())
        << "a puppet is not simulated";
}

TEST_F(OnlineVersusTest, DrawsTheServersFightTheDelayBehindAndSendsItsSteeringEveryFrame)
{
    open();
    seatAndStart();
    Input::feedSteerKey(SteerKey::D, true);
    // A second of streaming first, so the drawn moment is well past the start of the match.
    std::uint32_t tick = stream(0, 60);
    for (int i = 0; i < 30; ++i) {
        tick = stream(tick, 1);
        // Drawn 0.1 s (6 ticks) behind the newest State, never older.
        const float x = versus().fighter(0)->gameObject().position().x;
        // `tick` is already the next one. With tick 62 the last frame was 61, rounded down to the
        // even 60, so the newest State stands at 0.60 and the body is expected near 0.54. The
        // tolerance of about two ticks covers frames that bring no new State.
        const float newest = static_cast<float>((tick - 1) & ~1U) / 100;
        EXPECT_NEAR(x, newest - 0.06f, 0.021f) << "tick " << tick;
        EXPECT_NEAR(versus().fighter(1)->gameObject().position().x, -x, 1e-3);
    }
    EXPECT_FLOAT_EQ(versus().fighter(1)->HP, 70);
    EXPECT_EQ(OnlineVersus::figures().maxStaleness, 0) << "an update always after the drawn moment";
    // No frame runs between this release and the checks below, so the last Input still has the key
    // held.
    Input::feedSteerKey(SteerKey::D, false);

    const auto inputs = server.sent<Message::Input>();
    ASSERT_GT(inputs.size(), 80U) << "one Input a frame";
    for (std::size_t i = 1; i < inputs.size(); ++i) {
        // Numbers rise by exactly one, with no gap and no repeat.
        EXPECT_EQ(inputs[i].sequence, inputs[i - 1].sequence + 1);
    }
    EXPECT_TRUE(inputs.back().dragging);
    EXPECT_NEAR(inputs.back().steerX, 1, 1e-3) << "D steers right";
    EXPECT_NEAR(inputs.back().steerY, 0, 1e-3);
    EXPECT_FALSE(server.sent<Message::Ping>().empty());
}

TEST_F(OnlineVersusTest, ANewRoundsFightersComeInWhenTheDrawingReachesIt)
{
    open();
    seatAndStart();
    std::uint32_t tick = stream(0, 30);
    // Ticks 30 to 59 come without bodies for seat 0, long enough for the drawing to reach the
    // fall.
    tick = stream(tick, 30, 1, true);
    ManPlayer* fallen = versus().fighter(0);
    ASSERT_NE(fallen, nullptr);
    EXPECT_FALSE(fallen->gameObject().activeSelf()) << "taken off by the server";
    server.send(Message::Start{{FIRST, SECOND}, 2});
    // Round 2 begins at tick 60, but the drawing is about 6 ticks behind and so still shows round
    // 1. The new Start alone must not replace the fighters.
    tick = stream(tick, 2, 2);
    EXPECT_EQ(versus().fighter(0), fallen) << "the drawing is still in round 1";
    tick = stream(tick, 20, 2);
    ManPlayer* fresh = versus().fighter(0);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, fallen);
    EXPECT_TRUE(fresh->gameObject().activeInHierarchy());
    // After 20 more frames `tick` is 82 and the newest State is 80; less the 6 ticks of delay that
    // is 74, or x = 0.74.
    EXPECT_NEAR(fresh->gameObject().position().x, static_cast<float>(tick - 8) / 100, 0.03f);
}

TEST_F(OnlineVersusTest, ADroppedClientComesBackIntoItsSeatWithItsToken)
{
    open();
    seatAndStart();
    std::uint32_t tick = stream(0, 30);
    server.drop("lost");
    engine.frame(FRAME);
    EXPECT_EQ(versus().stage(), OnlineVersus::Stage::Reconnecting);
    EXPECT_NE(versus().lobbyText().find("reconnecting"), std::string::npos);
    // Just past one retry interval, so exactly one new link is expected.
    runReal(OnlineVersus::RETRY_SECONDS + 0.1);
    ASSERT_EQ(server.made, 2);
    const auto joins = server.sent<Message::Join>();
    ASSERT_EQ(joins.size(), 2U);
    EXPECT_EQ(joins[1].seatToken, TOKEN);
    EXPECT_EQ(joins[1].room, "ABCDEF");
    server.send(Message::Joined{"ABCDEF", 0, TOKEN});
    // The ticks jump ahead by 60, as in a match that went on while the client was away.
    tick = stream(tick + 60, 10);
    EXPECT_EQ(versus().stage(), OnlineVersus::Stage::Playing);
    EXPECT_EQ(OnlineVersus::figures().reconnections, 1);
    EXPECT_EQ(versus().lobbyText(), "");
}

TEST_F(OnlineVersusTest, AServerThatClosesOnceTheMatchIsDecidedHasEndedIt)
{
    open();
    seatAndStart();
    stream(0, 10);
    // The result and the close are delivered in the same poll, the result first, so the client
    // knows the match is decided when the link goes.
    server.send(Message::Event{Message::EventKind::MatchOver, 1, 2, 0, 0});
    server.drop("closed");
    engine.frame(FRAME);
    EXPECT_EQ(versus().stage(), OnlineVersus::Stage::Ended) << "no reconnecting to a match that is over";
    EXPECT_EQ(OnlineVersus::figures().winner, 1);
    EXPECT_EQ(server.made, 1);
    EXPECT_EQ(OnlineVersus::exitStatus(), 0);
}

// The link stays open here and simply brings nothing, so the client has to notice the silence by
// itself.
TEST_F(OnlineVersusTest, ASilentServerIsADrop)
{
    open();
    seatAndStart();
    stream(0, 10);
    // The buffered delay covers the first part of this second; the newest update is held for the
    // rest.
    runReal(1);
    EXPECT_NEAR(OnlineVersus::figures().maxStaleness, 1 - OnlineVersusBuffer::DEFAULT_DELAY, 0.05)
        << "the newest update held, and the report says for how long";
    runReal(OnlineVersus::STALL_SECONDS);
    EXPECT_EQ(versus().stage(), OnlineVersus::Stage::Reconnecting);
}

TEST_F(OnlineVersusTest, AServerGoneForGoodIsConnectionLostAndHomeWithProgressUntouched)
{
    Data::updateCoins(120);
    const int coins = Data::getCoins();
    open();
    seatAndStart();
    stream(0, 10);
    // Set before the drop, so each retry is refused at its first poll and the client runs out of
    // time.
    server.reachable = false;
    server.drop("lost");
    runReal(OnlineVersus::RECONNECT_SECONDS + 0.5);
    EXPECT_EQ(versus().stage(), OnlineVersus::Stage::Lost);
    EXPECT_NE(versus().lobbyText().find(OnlineVersus::LOST_TEXT), std::string::npos) << versus().lobbyText();
    EXPECT_GT(server.made, 10) << "a try every second";
    EXPECT_EQ(OnlineVersus::exitStatus(), 1);
    runReal(OnlineVersus::LOST_SECONDS + 0.1);
    EXPECT_EQ(engine.scenes().activeSceneName(), Constants::Scene::SCENE_HOME);
    EXPECT_EQ(Data::getCoins(), coins);
    EXPECT_EQ(OnlineVersusSetup::find(engine), nullptr);
}

TEST_F(OnlineVersusTest, AServerThatCannotBeReachedIsSaidAndFailsTheRun)
{
    // Set before opening, so the very first link is refused within the frame that `open` runs.
    server.reachable = false;
    open();
    EXPECT_EQ(versus().stage(), OnlineVersus::Stage::Lost);
    EXPECT_NE(OnlineVersus::figures().failure.find("cannot reach the versus server ws://127.0.0.1:1"),
              std::string::npos)
        << OnlineVersus::figures().failure;
    EXPECT_EQ(OnlineVersus::exitStatus(), 1);
    EXPECT_EQ(server.made, 1) << "no seat to get back to: no second try";
}

TEST_F(OnlineVersusTest, WaitsWhileTheServerHoldsTheMatchForTheOtherPlayer)
{
    open();
    seatAndStart();
    std::uint32_t tick = stream(0, 20);
    server.send(Message::Waiting{12});
    // The notice and a State flagged as waiting arrive together, in one poll.
    Message::State held = state(tick);
    held.waiting = true;
    server.send(held);
    engine.frame(FRAME);
    EXPECT_NE(versus().lobbyText().find(OnlineVersus::WAITING_TEXT), std::string::npos)
        << versus().lobbyText();
}

TEST_F(OnlineVersusTest, TheServersEndShowsAndTheReportHasItsRoundsAndThePings)
{
    open();
    seatAndStart();
    // Carries a time 150 ms before the engine's clock, so the client measures a round trip of
    // about 150 ms. It is the single Pong sent, so the median rests on it.
    server.send(Message::Pong{static_cast<std::uint32_t>(engine.realTime() * 1000) - 150});
    std::uint32_t tick = stream(0, 10);
    using Kind = Message::EventKind;
    // Each pair is the winning side and the round. The 20 frames after each event let the drawing,
    // 6 ticks behind, reach it before the next one.
    for (const auto& [side, round] : {std::pair{0, 1}, {1, 2}, {0, 3}}) {
        server.send(
            Message::Event{Kind::RoundOver, static_cast<std::int8_t>(side), static_cast<float>(round), 0, 0});
        tick = stream(tick, 20);
    }
    server.send(Message::Event{Kind::MatchOver, 0, 3, 0, 0});
    tick = stream(tick, 20);
    server.send(Message::Ended{"PLAYER 1 WINS THE MATCH", 0});
    engine.frame(FRAME);
    EXPECT_EQ(versus().stage(), OnlineVersus::Stage::Ended);
    EXPECT_TRUE(shown("resultPanel"));
    EXPECT_FALSE(shown("resultPanel/window/buttons/replay")) << "the server makes matches";
    EXPECT_FALSE(Data::getOnlineSeat().has_value());

    OnlineVersus::reportFigures();
    const Json& report = Report::figures();
    ASSERT_EQ(report["rounds"].size(), 3U);
    EXPECT_EQ(report["rounds"][0]["winner"], "player1");
    EXPECT_EQ(report["rounds"][1]["winner"], "player2");
    EXPECT_EQ(report["rounds"][2]["winner"], "player1");
    EXPECT_EQ(report["winner"], "player1");
    EXPECT_EQ(report["coins"], 0);
    const Json& online = report["online"];
    EXPECT_EQ(online["server"], "ws://127.0.0.1:1");
    EXPECT_EQ(online["room"], "ABCDEF");
    EXPECT_NEAR(online["ping"]["median"].get<double>(), 150, 20);
    // `tick` ends at 90, which makes 45 States, for the even ticks 0 to 88.
    EXPECT_EQ(online["updatesReceived"].get<long>(), static_cast<long>(tick / 2));
    EXPECT_EQ(online["reconnections"], 0);
}

} // namespace
