#pragma once

#include "battle/OnlineMessage.h"
#include "engine/core/JsonFwd.h"
#include "engine/core/Object.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Engine;
class GameObject;
class Man;
class Preferences;
class VersusManager;

/// One online versus match on a server: two seats, each steered by its client's Input messages, and
/// the match itself run by the game's own Versus scene (its rules, rounds, clock and report) in an
/// engine of its own, a frame of 1/60 s at a time at the game's rate in real time.
///
/// The room waits for its second player, then plays. While a seat's client is gone the match is
/// frozen (no frame runs) and the other is told so each second; a client back within DROP_SECONDS
/// with its seat token takes its seat again, else its round and the match go to the other. Leaving
/// (Leave) gives the match up at once. A room waiting longer than `idleSeconds` for its second
/// player, or lasting longer than `maxSeconds`, ends. Nothing the room runs lasts: its store is a
/// temporary file, removed with it, so an online match earns no coins and changes no progress.
///
/// Connections are the transport's ids; the room sends and closes through the functions it is given.
/// A client steers only the seat its own connection holds.
class VersusRoom {
public:
    using ConnectionId = std::uint64_t;
    /// Real seconds a dropped client has to come back into its seat.
    static constexpr double DROP_SECONDS = 15;
    /// Frames of the match a second, as the game runs them.
    static constexpr int FRAME_RATE = 60;
    /// Frames a tick runs at most to catch up after a stall; the rest are dropped.
    static constexpr int MAX_CATCH_UP = 6;

    struct Options {
        double dropSeconds = DROP_SECONDS;
        double idleSeconds = 300;    ///< real seconds the room waits for its second player
        double maxSeconds = 1800;    ///< real seconds a room lasts at most
        std::filesystem::path store; ///< the run's temporary store, removed when the match ends
        std::uint64_t seed = 1;      ///< the match's random draws
    };
    struct Transport {
        std::function<void(ConnectionId, const OnlineMessage::Any&)> send;
        /// Closes the connection with a reason its client sees; the room has let go of it already.
        std::function<void(ConnectionId, const std::string& reason)> close;
    };

    /// How a round ended, as the server's report lists it.
    struct Round {
        int winner = -1; ///< 0, 1, -1 a draw
        bool timeUp = false;
        bool forfeit = false; ///< given to the one left when the other did not come back, or left
    };

    VersusRoom(std::string code, Options options, Transport transport);
    ~VersusRoom();
    VersusRoom(const VersusRoom&) = delete;
    VersusRoom& operator=(const VersusRoom&) = delete;

    [[nodiscard]] const std::string& code() const { return code_; }

    /// A new player fighting as `character` takes the free seat and is told so (Joined); with both
    /// seats taken the match starts. False when both seats are taken.
    bool join(ConnectionId connection, int character);
    /// The player holding `token` takes its seat back on `connection` (the earlier connection, if
    /// still there, is closed); false when no seat has that token.
    bool rejoin(ConnectionId connection, std::uint64_t token);
    /// The connection went without a word: its seat waits for it (DROP_SECONDS).
    void drop(ConnectionId connection);
    /// The connection's player leaves for good: the other takes the match.
    void leave(ConnectionId connection);
    /// The connection's steering; older or repeated sequence numbers are ignored.
    void input(ConnectionId connection, const OnlineMessage::Input& input);
    /// Whether `connection` holds a seat here.
    [[nodiscard]] bool holds(ConnectionId connection) const;

    /// Ends the room now, telling whoever is there why (the server stops).
    void close(const std::string& reason);
    /// Advances the room by `realSeconds`: frames of the match, the States (STATE_RATE a second),
    /// Waiting each second while frozen, the end.
    void tick(double realSeconds);
    [[nodiscard]] bool ended() const { return ended_; }

    /// Why it ended ("" while it runs) and who won the match (-1 nobody).
    [[nodiscard]] const std::string& endReason() const { return endReason_; }
    [[nodiscard]] int matchWinner() const { return matchWinner_; }
    [[nodiscard]] const std::vector<Round>& rounds() const { return rounds_; }
    /// The room's figures for the server's report: code, characters, rounds and winners, match
    /// winner, reason, real seconds it lasted and played, CPU seconds, frames.
    [[nodiscard]] Json report() const;
    /// The match's own run report (the Versus scene's figures), while the match exists.
    [[nodiscard]] Json matchFigures() const;

    /// Frames the match has run.
    [[nodiscard]] long frames() const { return frames_; }
    /// The Versus scene's manager, for tests; null before the match starts and after it ends.
    [[nodiscard]] VersusManager* manager() const;
    /// CPU seconds the room's ticks have taken.
    [[nodiscard]] double cpuSeconds() const { return cpuSeconds_; }

private:
    struct Seat {
        bool taken = false;
        std::optional<ConnectionId> connection; ///< none while dropped
        std::uint64_t token = 0;
        int character = 0;
        std::uint32_t lastSequence = 0;
        bool anyInput = false;
        float steerX = 0, steerY = 0;
        bool dragging = false;
        double droppedAt = 0; ///< room seconds
    };

    [[nodiscard]] int seatOf(ConnectionId connection) const;
    /// 0 or 1 for the match's fighters, -1 for any other.
    [[nodiscard]] int sideOf(const Man& man) const;
    [[nodiscard]] bool frozen() const;
    void send(int seat, const OnlineMessage::Any& message);
    void sendBoth(const OnlineMessage::Any& message);
    void startMatch();
    void sendStart(int seat);
    void runFrame();
    void sendStates();
    [[nodiscard]] OnlineMessage::State state() const;
    void watchMatch();
    void forfeit(int loser, const std::string& why);
    /// Ends the room: Ended to whoever is there, their connections closed, the match's run gone.
    void end(const std::string& reason, int winner);
    void teardown();

    class Events;

    std::string code_;
    Options options_;
    Transport transport_;
    std::array<Seat, 2> seats_;
    std::unique_ptr<Preferences> store_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<Events> events_; ///< the match's blows and falls, as they happen
    Ref<VersusManager> manager_;
    std::array<std::vector<Ref<GameObject>>, 2> bodies_; ///< each fighter's, VersusBodies order
    std::array<const Man*, 2> bodiesOf_{};               ///< the fighter `bodies_` were listed for
    std::vector<Round> rounds_;
    std::unique_ptr<Json> figures_; ///< the match's run report, kept when its run goes
    int matchWinner_ = -1;
    std::string endReason_;
    bool started_ = false;
    bool ended_ = false;
    bool decided_ = false;       ///< the match has a winner; it ends once the banner has shown
    double decidedAt_ = 0;       ///< room seconds
    double now_ = 0;             ///< real seconds since the room was made
    double startedAt_ = 0;       ///< room seconds
    double endedAt_ = 0;         ///< room seconds
    double frameDebt_ = 0;       ///< real seconds not yet run as frames
    double nextState_ = 0;       ///< room seconds
    double nextWaiting_ = 0;     ///< room seconds
    int roundSeen_ = 0;          ///< the manager's round last told
    std::size_t roundsSeen_ = 0; ///< the manager's rounds last told
    long frames_ = 0;
    std::uint32_t tick_ = 0;
    double cpuSeconds_ = 0;
};
