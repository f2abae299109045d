#pragma once

#include "engine/core/Math.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

/// The online client's picture of the fight: the server's state updates, kept in the order of the
/// server's ticks, and drawn a fixed delay behind the newest moment they tell of, interpolated
/// between the two updates around it. A client draws nothing it decides itself.
///
/// The local clock and the server's ticks are tied by the least delayed of the recent updates (its
/// arrival minus its moment), so jitter below the delay never leaves the drawn moment without an
/// update after it. Updates come over one ordered stream, but a reconnection can bring one again or
/// out of turn: an update for a tick already kept is a duplicate, one for a moment already drawn past
/// is late, and both are dropped, but for a late one newer than every other (it came after a gap),
/// which is the best picture of the moment drawn. When updates stop (a gap longer than the delay), the
/// newest is held, never extrapolated; once they come again, the drawing goes on from the moment the
/// delay behind the newest, and what the gap held back is skipped, not played back.
///
/// Events (blows, falls) are held with the moment of the newest update at their arrival and given out
/// once the drawn moment reaches it, so a blow's flash meets the contact drawn.
///
/// Times are the caller's clock in seconds (real seconds; tests pass their own).
class OnlineVersusBuffer {
public:
    /// One rigid body: world units and degrees.
    struct Body {
        Vec2 position;
        float angle = 0;
    };
    /// One state update as drawn.
    struct Snapshot {
        std::uint32_t tick = 0;            ///< the server's tick
        std::uint32_t inputApplied = 0;    ///< this client's last input sequence the server applied
        int phase = 0;                     ///< the server's round phase
        int round = 0;                     ///< from 1
        float secondsLeft = 0;             ///< of the round's clock
        std::array<int, 2> wins{0, 0};     ///< rounds taken, by seat
        std::array<float, 2> health{0, 0}; ///< hit points, by seat
        bool waiting = false;              ///< held for the other player
        std::vector<Body> bodies;          ///< both fighters' bodies in the agreed order
        std::size_t firstFighter = 0;      ///< bodies before this are player 1's, the rest player 2's
    };
    /// A moment of the fight that shows at once: a blow, a fall, a round's or the match's end.
    struct Event {
        int kind = 0;
        int side = 0;
        float value = 0;
        Vec2 at; ///< world units: where it happened
    };
    enum class Arrival { Kept, Duplicate, Late };

    /// `tickSeconds`: server seconds per tick; `delay`: seconds the drawn moment keeps behind.
    explicit OnlineVersusBuffer(double tickSeconds, double delay = DEFAULT_DELAY);

    /// Real seconds the drawn moment keeps behind the newest update, by default.
    static constexpr double DEFAULT_DELAY = 0.1;
    /// Recent arrivals that tie the clocks; about half a second of updates at 30 a second.
    static constexpr std::size_t CLOCK_SAMPLES = 16;

    /// Takes an update that arrived at `now`.
    Arrival add(Snapshot snapshot, double now);
    /// Takes an event that arrived at `now`.
    void addEvent(Event event, double now);
    /// The fight as drawn at `now`: interpolated between the updates around the drawn moment, or the
    /// newest held while none is after it. Nothing before the first update.
    [[nodiscard]] std::optional<Snapshot> at(double now);
    /// The events whose moment has been drawn by `now`, in their order; each given once.
    [[nodiscard]] std::vector<Event> takeEvents(double now);
    /// Forgets every update and event (a new match in the same room starts from nothing).
    void clear();

    /// Whether the last `at` held the newest update for want of a later one.
    [[nodiscard]] bool holding() const { return holding_; }
    /// Updates kept, duplicates and late ones dropped so far.
    [[nodiscard]] std::size_t kept() const { return kept_; }
    [[nodiscard]] std::size_t duplicates() const { return duplicates_; }
    [[nodiscard]] std::size_t late() const { return late_; }
    /// The highest input sequence the server has said it applied.
    [[nodiscard]] std::uint32_t inputApplied() const { return inputApplied_; }
    /// Seconds the drawn moment ran past the newest update at the last `at`: 0 while updates come.
    [[nodiscard]] double staleness() const { return staleness_; }

private:
    /// The server's moment of `tick`, in seconds.
    [[nodiscard]] double momentOf(std::uint32_t tick) const
    {
        return static_cast<double>(tick) * tickSeconds_;
    }
    /// The server moment drawn at `now`.
    [[nodiscard]] double drawnMoment(double now) const;

    double tickSeconds_;
    double delay_;
    std::deque<Snapshot> snapshots_;              ///< by tick, ascending
    std::deque<double> offsets_;                  ///< recent arrivals minus their moments
    std::deque<std::pair<double, Event>> events_; ///< with the moment they show at
    std::uint32_t inputApplied_ = 0;
    std::size_t kept_ = 0;
    std::size_t duplicates_ = 0;
    std::size_t late_ = 0;
    double staleness_ = 0;
    bool holding_ = false;
};
