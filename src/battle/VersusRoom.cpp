/*
 * Runs one online match for two connections: it seats them, steps an engine of its own through the
 * versus scene, turns their steering into drags on the fighters and sends back what happens. The
 * second join starts the match; from then on tick drives it, running fixed frames while both seats
 * are connected and otherwise holding the match still until the missing player returns or
 * forfeits. After a frame, watchMatch announces what is new in the manager. Deadlines are measured
 * on now_, the sum of the seconds given to tick. The room finishes through end, which tells and
 * closes the connections, and teardown, which keeps the figures and drops the engine.
 */
#include "battle/VersusRoom.h"

#include "battle/RoomCode.h"
#include "battle/VersusBodies.h"
#include "battle/VersusManager.h"
#include "battle/VersusSetup.h"
#include "engine/core/ContextScope.h"
#include "engine/core/Engine.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Report.h"
#include "fight/Man.h"
#include "fight/ManPlayer.h"
#include "services/EventService.h"
#include "services/EventSubscription.h"
#include "services/MessageImp.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <system_error>

namespace {
using M = OnlineMessage;
// The fixed step in seconds of every frame, whatever time passes between ticks; about 0.0167 at 60
// frames a second.
constexpr double FRAME = 1.0 / VersusRoom::FRAME_RATE;
constexpr std::array<const char*, 2> SHOWN_NAME{"PLAYER 1", "PLAYER 2"};
constexpr std::array<const char*, 2> REPORT_NAME{"player1", "player2"};

// A winner of -1 (a draw or no result) becomes an empty Json value, so the array is never indexed
// with it.
Json sideName(int side)
{
    return side == 0 || side == 1 ? Json(REPORT_NAME[static_cast<std::size_t>(side)]) : Json();
}

/// CPU seconds of the process so far; the server runs on one thread.
double cpuNow()
{
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// Clamps before narrowing, since a plain cast would wrap: 300 goes out as 255, not 44, and -1 as
// 0.
std::uint8_t byte(int v)
{
    return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}
} // namespace

/// The match's blows and falls, passed on to both clients as they happen (they show them); the
/// rules never wait on them.
class VersusRoom::Events {
public:
    // Subscribes to whichever event service is current, so it has to be built while the match
    // engine's scope is open, as startMatch does.
    explicit Events(VersusRoom& room) : room_(room)
    {
        blows_ = EventService::Instance().GetEvent<Man::BLOW_DEALT>().Subscribe(this, &Events::onBlow);
        falls_ = EventService::Instance().GetEvent<MessageImp::DIE_MAN>().Subscribe(this, &Events::onFall);
    }

private:
    void onBlow(const Man::Blow& blow)
    {
        const int side = room_.sideOf(blow.striker);
        // Blows struck by a man who is neither player's fighter are not passed on.
        if (side >= 0) {
            room_.sendBoth(M::Event{M::EventKind::Blow, static_cast<std::int8_t>(side), blow.damage,
                                    blow.hitPos.x, blow.hitPos.y});
        }
    }
    void onFall(Man& man)
    {
        const int side = room_.sideOf(man);
        if (side >= 0) {
            // A fall has no damage figure, so 0 goes in its place, with the fighter's position
            // where a blow has its hit point.
            const Vec3 at = man.gameObject().position();
            room_.sendBoth(M::Event{M::EventKind::Fall, static_cast<std::int8_t>(side), 0, at.x, at.y});
        }
    }

    VersusRoom& room_;
    EventSubscription blows_;
    EventSubscription falls_;
};

VersusRoom::VersusRoom(std::string code, Options options, Transport transport)
    : code_(std::move(code)), options_(std::move(options)), transport_(std::move(transport))
{
}

VersusRoom::~VersusRoom()
{
    teardown();
}

// An empty seat has no connection value and so equals no id; -1 means the connection sits nowhere
// here.
int VersusRoom::seatOf(ConnectionId connection) const
{
    for (std::size_t i = 0; i < seats_.size(); ++i) {
        if (seats_[i].connection == connection) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Compares addresses with the manager's current fighters, so a man from an earlier round matches
// neither side once he has been replaced, and nobody matches before the manager exists.
int VersusRoom::sideOf(const Man& man) const
{
    const VersusManager* m = manager();
    if (!m) {
        return -1;
    }
    for (int side = 0; side < 2; ++side) {
        if (m->fighter(side) == &man) {
            return side;
        }
    }
    return -1;
}

bool VersusRoom::holds(ConnectionId connection) const
{
    return seatOf(connection) >= 0;
}

VersusManager* VersusRoom::manager() const
{
    return manager_.get();
}

// Before the start the room counts as frozen. Once decided it never does, even with an empty seat,
// so the winner's banner can run out for whoever stayed. In between, one missing connection is
// enough to stop the match.
bool VersusRoom::frozen() const
{
    if (!started_ || decided_) {
        return !started_;
    }
    return !seats_[0].connection || !seats_[1].connection;
}

// A message to an empty seat is simply not sent, so callers can address both seats without
// checking who is connected. The seat must be 0 or 1, or at() throws.
void VersusRoom::send(int seat, const OnlineMessage::Any& message)
{
    const Seat& s = seats_.at(static_cast<std::size_t>(seat));
    if (s.connection && transport_.send) {
        transport_.send(*s.connection, message);
    }
}

void VersusRoom::sendBoth(const OnlineMessage::Any& message)
{
    send(0, message);
    send(1, message);
}

bool VersusRoom::join(ConnectionId connection, int character)
{
    // Refusing a connection that already has a seat keeps one client from filling both.
    if (ended_ || holds(connection)) {
        return false;
    }
    const auto free = std::find_if(seats_.begin(), seats_.end(), [](const Seat& s) { return !s.taken; });
    if (free == seats_.end()) {
        return false;
    }
    const int seat = static_cast<int>(free - seats_.begin());
    *free = Seat{};
    free->taken = true;
    free->connection = connection;
    free->character = character;
    // Draws again until the token differs from the other seat's, because rejoin finds a seat by
    // its token alone.
    do {
        free->token = RoomCode::secret();
    } while (seats_[static_cast<std::size_t>(1 - seat)].token == free->token);
    // Goes out before the match can start, so the client knows its seat and token by the time
    // Start arrives.
    send(seat, M::Joined{code_, static_cast<std::uint8_t>(seat), free->token});
    if (seats_[0].taken && seats_[1].taken) {
        startMatch();
    } else {
        send(seat, M::Waiting{255});
    }
    return true;
}

// Gives a taken seat to a new connection that shows the seat's token. The character, the token and
// the match itself are untouched; the next tick runs frames again if the other seat is connected
// too.
bool VersusRoom::rejoin(ConnectionId connection, std::uint64_t token)
{
    if (ended_ || token == 0 || holds(connection)) {
        return false;
    }
    const auto held = std::find_if(seats_.begin(), seats_.end(),
                                   [token](const Seat& s) { return s.taken && s.token == token; });
    if (held == seats_.end()) {
        return false;
    }
    const int seat = static_cast<int>(held - seats_.begin());
    if (held->connection && transport_.close) {
        // A client that comes back before its old connection was seen to go.
        const ConnectionId old = *held->connection;
        // Emptied before the close, so if closing leads to a drop for the old id, seatOf finds
        // nothing and the returning player is not marked as gone.
        held->connection.reset();
        transport_.close(old, "the seat was taken back by a new connection");
    }
    held->connection = connection;
    // A new connection counts its inputs from the start again.
    held->lastSequence = 0;
    // Lets the new connection's first input through whatever its sequence, even 0, which the
    // comparison with lastSequence would refuse.
    held->anyInput = false;
    held->dragging = false;
    send(seat, M::Joined{code_, static_cast<std::uint8_t>(seat), held->token});
    if (started_) {
        // The client may have missed the round's Start while away, so it gets the characters and
        // round number again.
        sendStart(seat);
    } else {
        send(seat, M::Waiting{255});
    }
    Log::info("room " + code_ + ": player " + std::to_string(seat + 1) + " is back");
    return true;
}

void VersusRoom::drop(ConnectionId connection)
{
    const int seat = seatOf(connection);
    if (seat < 0) {
        return;
    }
    Seat& s = seats_[static_cast<std::size_t>(seat)];
    s.connection.reset();
    // Once the match is decided frames go on without this player, so the drag must end here or the
    // fighter would keep being steered.
    s.dragging = false;
    // The player has dropSeconds from this moment to come back; setting nextWaiting_ to now makes
    // the next frozen tick tell the other player at once.
    s.droppedAt = now_;
    nextWaiting_ = now_;
    if (!started_) {
        // Nobody is waiting on a room's only player: the room goes with it.
        end("", -1);
        return;
    }
    Log::info("room " + code_ + ": player " + std::to_string(seat + 1) + " dropped");
}

void VersusRoom::leave(ConnectionId connection)
{
    const int seat = seatOf(connection);
    if (seat < 0) {
        return;
    }
    // Leaving after the decision only empties the seat: the result stands and the other player
    // still sees the banner. Leaving before the start ends the room.
    if (!started_ || decided_) {
        seats_[static_cast<std::size_t>(seat)].connection.reset();
        if (!started_) {
            end("", -1);
        }
        return;
    }
    // Unlike a dropped connection, leaving on purpose gets no waiting time and loses the match at
    // once.
    forfeit(seat, std::string(SHOWN_NAME[static_cast<std::size_t>(seat)]) + " LEFT THE MATCH");
}

// Only stores the newest steering; runFrame applies it, so several inputs between two frames leave
// just the last in effect. With 7 as the last sequence, another 7 or a late 5 is ignored and 8 is
// taken.
void VersusRoom::input(ConnectionId connection, const OnlineMessage::Input& input)
{
    const int seat = seatOf(connection);
    if (seat < 0) {
        return;
    }
    Seat& s = seats_[static_cast<std::size_t>(seat)];
    // Late and repeated ones say what a newer one has already said.
    if (s.anyInput && input.sequence <= s.lastSequence) {
        return;
    }
    s.anyInput = true;
    s.lastSequence = input.sequence;
    s.steerX = input.steerX;
    s.steerY = input.steerY;
    s.dragging = input.dragging;
}

// Builds the match in a fixed order: the engine, then in its context the store, the seed and the
// characters, then the event subscriptions, and the scene last, since loading it uses what was set
// before.
void VersusRoom::startMatch()
{
    started_ = true;
    startedAt_ = now_;
    Context& outer = Context::current();
    {
        // The match's engine stays out of the way but in its own scopes.
        const ContextScope keep(outer);
        engine_ = std::make_unique<Engine>();
    }
    {
        const ContextScope scope(engine_->context());
        std::error_code ec;
        // A file left at this path would otherwise be loaded as the match's preferences; the error
        // code keeps a missing file from throwing.
        std::filesystem::remove(options_.store, ec);
        store_ = std::make_unique<Preferences>(options_.store);
        Preferences::setCurrent(store_.get());
        Random::seed(options_.seed);
        engine_->scenes().registerScene(VersusManager::SCENE_NAME, VersusManager::build);
        VersusSetup& setup = VersusSetup::begin(*engine_);
        // The setup takes its choices in turn, so seat 0 has to choose first to be player 1.
        setup.choose(seats_[0].character);
        setup.choose(seats_[1].character);
        // Subscribed before the scene loads, so nothing the match raises from its first moment is
        // missed.
        events_ = std::make_unique<Events>(*this);
        engine_->scenes().loadSceneNow(VersusManager::SCENE_NAME);
        manager_ = engine_->findObjectOfType<VersusManager>();
    }
    if (!manager_) {
        end("the match could not be set up", -1);
        return;
    }
    Log::info("room " + code_ + ": the match starts");
    // Announces the first round straight away, without waiting for a frame.
    watchMatch();
}

void VersusRoom::sendStart(int seat)
{
    const VersusManager* m = manager();
    if (!m) {
        return;
    }
    send(seat, M::Start{{static_cast<std::uint16_t>(seats_[0].character),
                         static_cast<std::uint16_t>(seats_[1].character)},
                        byte(m->round())});
}

// Takes one of four paths: waiting for a second player, out of time, frozen, or playing. An ending
// found on the way only sets ended_; the engine is torn down at the bottom, never in the middle of
// one of its frames.
void VersusRoom::tick(double realSeconds)
{
    if (ended_) {
        return;
    }
    const double cpuBefore = cpuNow();
    realSeconds = std::max(0.0, realSeconds);
    now_ += realSeconds;
    if (!started_) {
        if (now_ >= options_.idleSeconds) {
            end("nobody joined the room in time", -1);
        }
    } else if (now_ - startedAt_ >= options_.maxSeconds) {
        end("the match ran out of time", -1);
    } else if (frozen()) {
        // Time spent frozen is not owed to the match, so play resumes without a burst of frames.
        frameDebt_ = 0;
        for (int seat = 0; seat < 2 && !ended_; ++seat) {
            const Seat& s = seats_[static_cast<std::size_t>(seat)];
            if (!s.connection && now_ - s.droppedAt >= options_.dropSeconds) {
                const Seat& other = seats_[static_cast<std::size_t>(1 - seat)];
                if (other.connection) {
                    forfeit(seat,
                            std::string(SHOWN_NAME[static_cast<std::size_t>(seat)]) + " DID NOT COME BACK");
                } else {
                    // The first seat to run out ends the room even if the other still has time.
                    // With dropSeconds 30 and drops at 10 and 20, the room ends at 40, not 50.
                    end("both players left", -1);
                }
            }
        }
        if (!ended_ && now_ >= nextWaiting_) {
            nextWaiting_ = now_ + 1;
            for (int seat = 0; seat < 2; ++seat) {
                const Seat& gone = seats_[static_cast<std::size_t>(1 - seat)];
                if (!gone.connection) {
                    // Rounded up so the count reaches 0 only when the time is gone: with 30
                    // allowed and 12.4 gone, 17.6 is sent as 18.
                    const double left = std::ceil(options_.dropSeconds - (now_ - gone.droppedAt));
                    send(seat, M::Waiting{byte(static_cast<int>(left))});
                }
            }
        }
        // No frames run while frozen, so states are paced by the clock here instead of by the tick
        // count.
        if (!ended_ && now_ >= nextState_) {
            nextState_ = now_ + 1.0 / M::STATE_RATE;
            sendStates();
        }
    } else {
        // Unspent time carries over: at 60 frames a second, 0.02 s runs one frame and leaves about
        // 0.0033. The cap drops the rest of a long stall, so one tick runs at most MAX_CATCH_UP
        // frames.
        frameDebt_ = std::min(frameDebt_ + realSeconds, MAX_CATCH_UP * FRAME);
        // The tiny margin keeps rounding in the sums from putting off a frame that is due.
        while (frameDebt_ >= FRAME - 1e-9 && !ended_) {
            frameDebt_ -= FRAME;
            runFrame();
        }
    }
    // Adds just this call's share, because the clock covers the whole process.
    cpuSeconds_ += cpuNow() - cpuBefore;
    if (ended_) {
        teardown();
    }
}

void VersusRoom::runFrame()
{
    {
        const ContextScope scope(engine_->context());
        VersusManager* m = manager();
        for (int side = 0; m && side < 2; ++side) {
            ManPlayer* man = m->fighter(side);
            const Seat& s = seats_[static_cast<std::size_t>(side)];
            if (!man) {
                continue;
            }
            // Repeats the drag on every frame while the input holds. A zero direction counts as
            // letting go, and dragEnd is called only if the fighter still has a drag direction.
            if (s.dragging && (s.steerX != 0 || s.steerY != 0)) {
                man->drag({s.steerX, s.steerY, 0});
            } else if (man->dragDirection.length() != 0) {
                man->dragEnd();
            }
        }
        engine_->frame(FRAME);
    }
    ++frames_;
    ++tick_;
    watchMatch();
    // Every other frame: STATE_RATE a second at the game's 60.
    if (!ended_ && tick_ % (FRAME_RATE / M::STATE_RATE) == 0) {
        sendStates();
    }
    // The match keeps running for the banner's time, measured in the room's seconds, before the
    // room ends, so both clients see how it finished.
    if (!ended_ && decided_ && now_ - decidedAt_ >= VersusManager::BANNER_SECONDS) {
        const int w = matchWinner_;
        end(std::string(SHOWN_NAME[static_cast<std::size_t>(w)]) + " WINS THE MATCH", w);
    }
}

// Compares the manager with what has been announced and sends the difference once, so calling it
// again without a change sends nothing. A round's end goes out before the match's.
void VersusRoom::watchMatch()
{
    const VersusManager* m = manager();
    if (!m) {
        return;
    }
    const ContextScope scope(engine_->context());
    if (m->round() != roundSeen_) {
        roundSeen_ = m->round();
        sendStart(0);
        sendStart(1);
    }
    const std::vector<VersusManager::Round>& played = m->rounds();
    // A loop rather than a single test, so no finished round is skipped. The event carries the
    // round's number from 1: index 0 is sent as 1.
    for (; roundsSeen_ < played.size(); ++roundsSeen_) {
        const VersusManager::Round& r = played[roundsSeen_];
        rounds_.push_back({r.winner, r.timeUp, false});
        sendBoth(M::Event{M::EventKind::RoundOver, static_cast<std::int8_t>(r.winner),
                          static_cast<float>(roundsSeen_ + 1), 0, 0});
    }
    if (const std::optional<int> w = m->winner(); w && !decided_) {
        decided_ = true;
        decidedAt_ = now_;
        matchWinner_ = *w;
        sendBoth(M::Event{M::EventKind::MatchOver, static_cast<std::int8_t>(*w),
                          static_cast<float>(m->round()), 0, 0});
    }
}

OnlineMessage::State VersusRoom::state() const
{
    M::State s;
    s.tick = tick_;
    s.waiting = frozen();
    const VersusManager* m = manager();
    if (!m) {
        return s;
    }
    // A room that ends by a forfeit reads as decided.
    s.phase = decided_ ? M::Phase::MatchOver : static_cast<M::Phase>(static_cast<int>(m->phase()));
    s.round = byte(m->round());
    s.secondsLeft = static_cast<float>(m->secondsLeft());
    for (std::size_t side = 0; side < 2; ++side) {
        s.wins[side] = byte(m->wins(static_cast<int>(side)));
        if (const ManPlayer* man = m->fighter(static_cast<int>(side))) {
            // The last blow can take HP below zero; clients get 0.
            s.health[side] = std::max(0.0f, man->HP);
        }
        for (const Ref<GameObject>& body : bodies_[side]) {
            if (const GameObject* o = body.get()) {
                const Vec3 p = o->position();
                s.bodies[side].push_back({p.x, p.y, o->rotation()});
            }
        }
    }
    return s;
}

void VersusRoom::sendStates()
{
    if (!engine_) {
        return;
    }
    const ContextScope scope(engine_->context());
    if (VersusManager* m = manager()) {
        // Each fighter's bodies listed once, as it comes: the client lists its puppet's the same way.
        for (std::size_t side = 0; side < 2; ++side) {
            ManPlayer* man = m->fighter(static_cast<int>(side));
            if (man != bodiesOf_[side]) {
                bodiesOf_[side] = man;
                bodies_[side].clear();
                if (man) {
                    for (GameObject* o : VersusBodies::of(man->gameObject())) {
                        bodies_[side].emplace_back(o);
                    }
                }
            }
        }
    }
    // Built once for both seats; only lastInput differs, telling each client which of its own
    // inputs the server had received last.
    M::State s = state();
    for (int seat = 0; seat < 2; ++seat) {
        s.lastInput = seats_[static_cast<std::size_t>(seat)].lastSequence;
        send(seat, s);
    }
}

// Gives the match to the other side (loser 0 makes winner 1) whatever the rounds say. The manager
// knows nothing of it, so the forfeited round and both closing events are made here, before end
// empties the seats.
void VersusRoom::forfeit(int loser, const std::string& why)
{
    const int winner = 1 - loser;
    const VersusManager* m = manager();
    rounds_.push_back({winner, false, true});
    matchWinner_ = winner;
    decided_ = true;
    sendBoth(M::Event{M::EventKind::RoundOver, static_cast<std::int8_t>(winner),
                      static_cast<float>(m ? m->round() : 1), 0, 0});
    sendBoth(M::Event{M::EventKind::MatchOver, static_cast<std::int8_t>(winner),
                      static_cast<float>(m ? m->round() : 1), 0, 0});
    end(why + ": " + SHOWN_NAME[static_cast<std::size_t>(winner)] + " WINS THE MATCH", winner);
}

void VersusRoom::close(const std::string& reason)
{
    // A close during the winner's banner keeps the decided winner; before that the match has none.
    end(reason, decided_ ? matchWinner_ : -1);
    teardown();
}

void VersusRoom::end(const std::string& reason, int winner)
{
    // The first ending stands; later calls change neither the reason nor the winner and send
    // nothing twice.
    if (ended_) {
        return;
    }
    ended_ = true;
    endedAt_ = now_;
    endReason_ = reason;
    matchWinner_ = winner;
    Log::info("room " + code_ + ": ends" + (reason.empty() ? "" : ": " + reason));
    for (Seat& s : seats_) {
        if (s.connection) {
            const ConnectionId c = *s.connection;
            // Emptied before sending and closing, so a drop or leave that comes back from the
            // transport finds no seat. The id is copied first because the reset clears it.
            s.connection.reset();
            if (transport_.send) {
                transport_.send(c, M::Ended{reason, static_cast<std::int8_t>(winner)});
            }
            if (transport_.close) {
                transport_.close(c, reason.empty() ? "the room has ended" : reason);
            }
        }
    }
}

// Can be called repeatedly: tick, close and the destructor all reach it, and once the engine is
// gone the kept figures are not overwritten.
void VersusRoom::teardown()
{
    // The match's figures are kept for the report before its run goes.
    if (engine_) {
        {
            const ContextScope scope(engine_->context());
            figures_ = std::make_unique<Json>(Report::figures());
        }
        // References and subscriptions into the match are let go while its engine still exists,
        // and the store outlives the engine that uses it.
        manager_ = {};
        bodies_ = {};
        events_.reset();
        engine_.reset();
    }
    store_.reset();
    if (!options_.store.empty()) {
        // The store and whatever the store keeps beside it (its journal, a good copy).
        std::error_code ec;
        const std::string name = options_.store.filename().string();
        for (const auto& entry : std::filesystem::directory_iterator(options_.store.parent_path(), ec)) {
            if (entry.path().filename().string().starts_with(name)) {
                std::filesystem::remove(entry.path(), ec);
            }
        }
    }
}

// Reads the live figures while the engine runs and the copy kept by teardown afterwards; a room
// whose match never started gives an empty object.
Json VersusRoom::matchFigures() const
{
    if (engine_) {
        const ContextScope scope(engine_->context());
        return Report::figures();
    }
    return figures_ ? *figures_ : Json::object();
}

Json VersusRoom::report() const
{
    Json rounds = Json::array();
    for (std::size_t i = 0; i < rounds_.size(); ++i) {
        const Round& r = rounds_[i];
        rounds.push_back({{"round", static_cast<int>(i) + 1},
                          {"winner", sideName(r.winner)},
                          {"timeUp", r.timeUp},
                          {"forfeit", r.forfeit}});
    }
    // Fixed at the ending, so a report asked for later gives the same times. playedSeconds
    // includes time spent frozen and is 0 if the match never started.
    const double until = ended_ ? endedAt_ : now_;
    return {{"room", code_},
            {"characters", {seats_[0].character, seats_[1].character}},
            {"rounds", std::move(rounds)},
            {"winner", sideName(matchWinner_)},
            {"reason", endReason_},
            {"seconds", until},
            {"playedSeconds", started_ ? until - startedAt_ : 0.0},
            {"frames", frames_},
            {"cpuSeconds", cpuSeconds_}};
}
