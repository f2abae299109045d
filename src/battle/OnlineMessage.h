#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

/// The messages of an online versus match between a client and the server, and their wire format.
///
/// Every message is one binary WebSocket message: a 4-byte header (the magic "SF", the protocol
/// version, the message type), then the type's fields, little-endian and of fixed size; texts and
/// lists are preceded by their length (one byte). Positions are quantised to 16 bits over
/// +-POSITION_RANGE world units, angles to 16 bits over a full turn, steering to 16 bits over -1..1.
/// A message is at most MAX_BYTES long.
///
/// `decode` gives no message for anything malformed: too short or too long for its type, another
/// magic or version, an unknown type, a count over its cap, a room code outside the alphabet, a
/// flag other than 0 or 1, a side out of range, a number that is not finite. `encode` clamps what
/// it is given into the ranges the format holds, so what it writes always decodes.
///
/// Clients send Join, Input, Ping and Leave; the server sends Joined, Start, State (STATE_RATE a
/// second), Event, Pong, Waiting, Ended and Redirect.
class OnlineMessage {
public:
    /// The format's version; a peer of another version is refused (see `headerVersion`).
    static constexpr std::uint8_t VERSION = 1;
    static constexpr std::array<std::uint8_t, 2> MAGIC{'S', 'F'};
    static constexpr std::size_t HEADER_BYTES = 4;
    /// The largest message either side sends or accepts.
    static constexpr std::size_t MAX_BYTES = 1024;
    /// Bodies per fighter a State carries at most.
    static constexpr std::size_t MAX_BODIES = 24;
    /// Bytes of a reason, a URL: at most.
    static constexpr std::size_t MAX_TEXT = 200;
    /// World units either way of the origin a position can say; beyond, it is clamped.
    static constexpr float POSITION_RANGE = 128;
    /// States a second the server sends.
    static constexpr int STATE_RATE = 30;

    enum class Type : std::uint8_t {
        Join = 1,
        Input = 2,
        Ping = 3,
        Leave = 4,
        Joined = 16,
        Start = 17,
        State = 18,
        Event = 19,
        Pong = 20,
        Waiting = 21,
        Ended = 22,
        Redirect = 23,
    };

    // Client to server.

    /// Asks for a seat. An empty room code creates a room; a seat token of 0 asks for a new seat,
    /// another one takes back the seat it was given (after a drop).
    struct Join {
        std::uint8_t version = VERSION; ///< the format's version the client speaks
        std::string room;               ///< "" or a normalised room code (RoomCode)
        std::uint64_t seatToken = 0;
        std::uint16_t character = 0; ///< the character id the client fights with
        bool operator==(const Join&) const = default;
    };
    /// The client's steering this frame: the drag pad's vector, each axis -1..1.
    struct Input {
        std::uint32_t sequence = 0; ///< one more every message; the server applies the newest only
        float steerX = 0;
        float steerY = 0;
        bool dragging = false;
        bool operator==(const Input&) const = default;
    };
    struct Ping {
        std::uint32_t clientMs = 0; ///< the client's clock, milliseconds, echoed in the Pong
        bool operator==(const Ping&) const = default;
    };
    /// The client leaves for good: its seat is given up at once.
    struct Leave {
        bool operator==(const Leave&) const = default;
    };

    // Server to client.

    struct Joined {
        std::string room;            ///< the room's code
        std::uint8_t seat = 0;       ///< 0 player 1, 1 player 2
        std::uint64_t seatToken = 0; ///< keep it to take the seat back after a drop
        bool operator==(const Joined&) const = default;
    };
    /// A round begins (both seats taken): the fighters to spawn.
    struct Start {
        std::array<std::uint16_t, 2> characters{}; ///< character ids, player 1's first
        std::uint8_t round = 1;                    ///< from 1
        bool operator==(const Start&) const = default;
    };
    /// Where the match stands.
    enum class Phase : std::uint8_t { Intro = 0, Fight = 1, RoundOver = 2, MatchOver = 3 };
    /// One body's world pose.
    struct Pose {
        float x = 0, y = 0; ///< world units
        float angle = 0;    ///< degrees, -180..180
        bool operator==(const Pose&) const = default;
    };
    /// The match as it is after a server tick.
    struct State {
        std::uint32_t tick = 0;      ///< the room's frames so far
        std::uint32_t lastInput = 0; ///< the receiving client's newest Input sequence applied
        Phase phase = Phase::Intro;
        bool waiting = false; ///< frozen until the other player is back
        std::uint8_t round = 1;
        float secondsLeft = 0; ///< game seconds of the round's clock, tenths kept
        std::array<std::uint8_t, 2> wins{};
        std::array<float, 2> health{}; ///< hit points, hundredths kept, 0..HEALTH_RANGE
        /// Each fighter's bodies in VersusBodies order; empty while it has none.
        std::array<std::vector<Pose>, 2> bodies;
        bool operator==(const State&) const = default;
    };
    static constexpr float HEALTH_RANGE = 655;
    static constexpr float SECONDS_RANGE = 6553;

    enum class EventKind : std::uint8_t { Blow = 0, Fall = 1, RoundOver = 2, MatchOver = 3 };
    /// Something that happened, for what shows and sounds. Blow: `side` struck, `value` the damage;
    /// Fall: `side` fell; RoundOver and MatchOver: `side` won (-1 a draw), `value` the round.
    struct Event {
        EventKind kind = EventKind::Blow;
        std::int8_t side = -1; ///< 0, 1 or -1
        float value = 0;
        float x = 0, y = 0; ///< world units: where a blow landed or a fighter fell
        bool operator==(const Event&) const = default;
    };
    struct Pong {
        std::uint32_t clientMs = 0; ///< the Ping's
        bool operator==(const Pong&) const = default;
    };
    /// The other seat is empty or dropped; the match is frozen.
    struct Waiting {
        std::uint8_t secondsLeft = 0; ///< before a dropped player's round is awarded; 255: no limit
        bool operator==(const Waiting&) const = default;
    };
    /// The match or the connection ends; the server closes after it.
    struct Ended {
        std::string reason;      ///< shown to the player
        std::int8_t winner = -1; ///< 0, 1, -1 none
        bool operator==(const Ended&) const = default;
    };
    /// The room is held by another server: join it there.
    struct Redirect {
        std::string url; ///< ws:// or wss://
        bool operator==(const Redirect&) const = default;
    };

    using Any =
        std::variant<Join, Input, Ping, Leave, Joined, Start, State, Event, Pong, Waiting, Ended, Redirect>;

    /// The message as bytes, at most MAX_BYTES (texts cut to MAX_TEXT, bodies to MAX_BODIES).
    [[nodiscard]] static std::vector<std::uint8_t> encode(const Any& message);
    /// The message in `bytes`, or none if it is malformed in any way.
    [[nodiscard]] static std::optional<Any> decode(std::span<const std::uint8_t> bytes);
    /// The version in a header with this format's magic, so a peer of another version can be told
    /// so rather than "malformed".
    [[nodiscard]] static std::optional<std::uint8_t> headerVersion(std::span<const std::uint8_t> bytes);
    /// The message's type, for logs.
    [[nodiscard]] static const char* name(const Any& message);
};
