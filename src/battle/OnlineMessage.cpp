/*
 * Turns the online game's messages into bytes and back. `encode` picks the `Encode` overload for
 * the message held, which writes a four-byte header and then the fields through `Writer`; `decode`
 * checks size and header, then has `decodeBody` read the same fields in the same order through
 * `Reader`. The two sides share no layout table, so a field added, moved or resized in one must
 * change in the other too. Encoding mends most out-of-range values, while decoding refuses the
 * whole message. Positions, angles, times and health travel as 16-bit steps, so they come back
 * rounded.
 */
#include "battle/OnlineMessage.h"

#include "battle/RoomCode.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {
using Type = OnlineMessage::Type;

/// Appends little-endian fields.
class Writer {
public:
    // Puts the header first, so the fields that follow start at byte 4: two magic bytes, the
    // version, the type. `headerVersion` and `decode` read them back by these positions.
    explicit Writer(Type type)
    {
        bytes_.reserve(64);
        u8(OnlineMessage::MAGIC[0]);
        u8(OnlineMessage::MAGIC[1]);
        u8(OnlineMessage::VERSION);
        u8(static_cast<std::uint8_t>(type));
    }
    void u8(std::uint8_t v) { bytes_.push_back(v); }
    void i8(std::int8_t v) { u8(static_cast<std::uint8_t>(v)); }
    // Low byte first, whatever the machine's own order: 0x1234 goes out as 34 12. The wider writes
    // are built on this one.
    void u16(std::uint16_t v)
    {
        u8(static_cast<std::uint8_t>(v & 0xff));
        u8(static_cast<std::uint8_t>(v >> 8));
    }
    void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
    void u32(std::uint32_t v)
    {
        u16(static_cast<std::uint16_t>(v & 0xffff));
        u16(static_cast<std::uint16_t>(v >> 16));
    }
    void u64(std::uint64_t v)
    {
        u32(static_cast<std::uint32_t>(v & 0xffffffffu));
        u32(static_cast<std::uint32_t>(v >> 32));
    }
    // NaN and infinity go out as 0, because `Reader::f32` refuses a message that holds them.
    void f32(float v)
    {
        if (!std::isfinite(v)) {
            v = 0;
        }
        std::uint32_t bits = 0;
        static_assert(sizeof bits == sizeof v);
        // Copies the bit pattern instead of converting the number, so a finite value arrives
        // exactly.
        std::memcpy(&bits, &v, sizeof bits);
        u32(bits);
    }
    // One length byte, then the characters without a terminator. The length is counted in bytes
    // and cut at MAX_TEXT, which therefore has to fit in 8 bits.
    void text(const std::string& s)
    {
        const std::size_t n = std::min(s.size(), OnlineMessage::MAX_TEXT);
        u8(static_cast<std::uint8_t>(n));
        bytes_.insert(bytes_.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
    }
    // Moves the buffer out, so it has to be the last call on a writer.
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
};

/// Reads little-endian fields; once anything runs past the end, `ok()` is false and every read
/// gives 0.
class Reader {
public:
    // Keeps a view and copies nothing: the bytes must outlive the reader.
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    // A read past the end leaves the position alone and only marks the failure. Decoders can
    // therefore read on without checking each field, as long as `done` is asked before the result
    // is used.
    std::uint8_t u8()
    {
        if (at_ >= bytes_.size()) {
            ok_ = false;
            return 0;
        }
        return bytes_[at_++];
    }
    std::int8_t i8() { return static_cast<std::int8_t>(u8()); }
    std::uint16_t u16()
    {
        // Two statements, because the order of two calls within one expression is not fixed and
        // the bytes could be swapped.
        const std::uint16_t lo = u8();
        const std::uint16_t hi = u8();
        return static_cast<std::uint16_t>(lo | (hi << 8));
    }
    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
    std::uint32_t u32()
    {
        const std::uint32_t lo = u16();
        const std::uint32_t hi = u16();
        return lo | (hi << 16);
    }
    std::uint64_t u64()
    {
        const std::uint64_t lo = u32();
        const std::uint64_t hi = u32();
        return lo | (hi << 32);
    }
    float f32()
    {
        const std::uint32_t bits = u32();
        float v = 0;
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isfinite(v)) {
            ok_ = false;
            return 0;
        }
        return v;
    }
    // Only 0 and 1 are accepted; a 2 fails the message instead of counting as true.
    bool flag()
    {
        const std::uint8_t v = u8();
        if (v > 1) {
            ok_ = false;
        }
        return v == 1;
    }
    std::string text(std::size_t max)
    {
        const std::size_t n = u8();
        // Compares with the bytes left rather than adding to the position, so nothing can wrap.
        // With 10 bytes and the position at 7, a length of 4 exceeds the 3 left and fails before
        // the buffer is touched.
        if (n > max || n > bytes_.size() - std::min(at_, bytes_.size())) {
            ok_ = false;
            return {};
        }
        std::string s(reinterpret_cast<const char*>(bytes_.data() + at_), n);
        at_ += n;
        // Texts are shown and logged: no control characters.
        if (std::any_of(s.begin(), s.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; })) {
            ok_ = false;
        }
        return s;
    }
    // For checks made outside the reader, such as the room code's: the message is then refused by
    // `done`.
    void fail() { ok_ = false; }
    /// Everything read, nothing over.
    [[nodiscard]] bool done() const { return ok_ && at_ == bytes_.size(); }

private:
    std::span<const std::uint8_t> bytes_;
    // Next byte to read; never beyond the size, as both places that advance it check first.
    std::size_t at_ = 0;
    // Once false it stays false, so an early failure cannot be hidden by later good reads.
    bool ok_ = true;
};

// Maps -range..range onto -32767..32767 and clamps what lies outside. With range 1, 0.5 gives
// 16383.5, rounded to 16384, which reads back as about 0.500015. `range` must be above 0 and the
// same on both sides.
std::int16_t quantise(float v, float range)
{
    if (!std::isfinite(v)) {
        return 0;
    }
    const float scaled = std::round(std::clamp(v / range, -1.0f, 1.0f) * 32767.0f);
    return static_cast<std::int16_t>(scaled);
}

// Undoes `quantise` to within about half a step, that is range / 65534.
float unquantise(std::int16_t q, float range)
{
    return static_cast<float>(q) / 32767.0f * range;
}

/// Degrees into -180..180, as a 16-bit fraction of a turn.
std::int16_t quantiseAngle(float degrees)
{
    if (!std::isfinite(degrees)) {
        return 0;
    }
    // The nearest whole turn is taken off first: 270 becomes -90, then -0.25 of a turn, and goes
    // out as -16384.
    float turn = std::remainder(degrees, 360.0f) / 360.0f; // -0.5..0.5
    const long q = std::lround(turn * 65536.0f);
    // Exactly 180 degrees gives 32768, one more than 16 bits hold; without the clamp it would turn
    // into -180. It goes out as 32767, about 179.995 degrees.
    return static_cast<std::int16_t>(std::clamp(q, -32768L, 32767L));
}

// 16384 gives 90 degrees; results run from -180 to just under 180.
float unquantiseAngle(std::int16_t q)
{
    return static_cast<float>(q) / 65536.0f * 360.0f;
}

/// A non-negative amount in units of 1/`per`, up to 65535 of them.
std::uint16_t fixed16(float v, float per)
{
    if (!std::isfinite(v) || v <= 0) {
        return 0;
    }
    // Capped before the cast, since converting a float too large for the type is undefined. At 10
    // per unit, 12.34 goes out as 123 and reads back as 12.3; the largest amount is 6553.5.
    return static_cast<std::uint16_t>(std::min(std::round(v * per), 65535.0f));
}

/// A room code as the wire holds it: its length (0 or RoomCode::LENGTH) and its characters.
void writeRoom(Writer& w, const std::string& room)
{
    // An invalid code goes out as an empty one. A Join still decodes with it, a Joined does not.
    if (RoomCode::valid(room)) {
        w.text(room);
    } else {
        w.u8(0);
    }
}

// Lets an empty code through and leaves it to the caller whether that is acceptable.
std::string readRoom(Reader& r)
{
    std::string room = r.text(RoomCode::LENGTH);
    if (!room.empty() && !RoomCode::valid(room)) {
        r.fail();
    }
    return room;
}

// Everything but 0 and 1 becomes -1, so the result passes `readSide`.
std::int8_t side(std::int8_t s)
{
    return s == 0 || s == 1 ? s : std::int8_t{-1};
}

// False for a value outside -1..1. A read past the end gives 0 and passes here; `done` catches it
// later.
bool readSide(Reader& r, std::int8_t& out)
{
    out = r.i8();
    return out >= -1 && out <= 1;
}

// Visitor with one overload per message type; a type added to `Any` without one does not compile.
struct Encode {
    std::vector<std::uint8_t> operator()(const OnlineMessage::Join& m) const
    {
        Writer w(Type::Join);
        // Written as the message holds it, unlike the header's version, which is the constant.
        // `decodeBody` refuses a Join where this differs from VERSION.
        w.u8(m.version);
        writeRoom(w, m.room);
        w.u64(m.seatToken);
        w.u16(m.character);
        return w.take();
    }
    std::vector<std::uint8_t> operator()(const OnlineMessage::Input& m) const
    {
        Writer w(Type::Input);
        w.u32(m.sequence);
        w.i16(quantise(m.steerX, 1));
        w.i16(quantise(m.steerY, 1));
        w.u8(m.dragging ? 1 : 0);
        return w.take();
    }
    std::vector<std::uint8_t> operator()(const OnlineMessage::Ping& m) const
    {
        Writer w(Type::Ping);
        w.u32(m.clientMs);
        return w.take();
    }
    std::vector<std::uint8_t> operator()(const OnlineMessage::Leave&) const
    {
        return Writer(Type::Leave).take();
    }
    std::vector<std::uint8_t> operator()(const OnlineMessage::Joined& m) const
    {
        Writer w(Type::Joined);
        writeRoom(w, m.room);
        w.u8(m.seat > 1 ? 1 : m.seat);
        w.u64(m.seatToken);
        return w.take();
    }
    std::vector<std::uint8_t> operator()(const OnlineMessage::Start& m) const
    {
        Writer w(Type::Start);
        w.u16(m.characters[0]);
        w.u16(m.characters[1]);
        w.u8(m.round);
        return w.take();
    }
    std::vector<std::uint8_t> operator()(const OnlineMessage::State& m) const
    {
        Writer w(Type::State);
        w.u32(m.tick);
        w.u32(m.lastInput);
        // An unknown phase goes out as 0, because the decoder drops the whole State for a number
        // above 3.
        w.u8(static_cast<std::uint8_t>(m.phase) <= 3 ? static_cast<std::uint8_t>(m.phase) : 0);
        w.u8(m.waiting ? 1 : 0);
        w.u8(m.round);
        w.u16(fixed16(m.secondsLeft, 10));
        w.u8(m.wins[0]);
        w.u8(m.wins[1]);
        w.u16(fixed16(m.health[0], 100));
        w.u16(fixed16(m.health[1], 100));
        // Each list is preceded by its count, and a pose takes six bytes. Poses past MAX_BODIES
        // are dropped from the end of the list.
        for (const std::vector<OnlineMessage::Pose>& bodies : m.bodies) {
            const std::size_t n = std::min(bodies.size(), OnlineMessage::MAX_BODIES);
            w.u8(static_cast<std::uint8_t>(n));
            for (std::size_t i = 0; i < n; ++i) {
                w.i16(quantise(bodies[i].x, OnlineMessage::POSITION_RANGE));
                w.i16(quantise(bodies[i].y, OnlineMessage::POSITION_RANGE));
                w.i16(quantiseAngle(bodies[i].angle));
            }
        }
        return w.take();
    }
    std::vector<std::uint8_t> operator()(const OnlineMessage::Event& m) const
    {
        Writer w(Type::Event);
        w.u8(static_cast<std::uint8_t>(m.kind) <= 3 ? static_cast<std::uint8_t>(m.kind) : 0);
        w.i8(side(m.side));
        w.f32(m.value);
        w.i16(quantise(m.x, OnlineMessage::POSITION_RANGE));
        w.i16(quantise(m.y, OnlineMessage::POSITION_RANGE));
        return w.take();
    }
    std::vector<std::uint8_t> operator()(const OnlineMessage::Pong& m) const
    {
        Writer w(Type::Pong);
        w.u32(m.clientMs);
        return w.take();
    }
    std::vector<std::uint8_t> operator()(const OnlineMessage::Waiting& m) const
    {
        Writer w(Type::Waiting);
        w.u8(m.secondsLeft);
        return w.take();
    }
    std::vector<std::uint8_t> operator()(const OnlineMessage::Ended& m) const
    {
        Writer w(Type::Ended);
        w.text(printable(m.reason));
        w.i8(side(m.winner));
        return w.take();
    }
    std::vector<std::uint8_t> operator()(const OnlineMessage::Redirect& m) const
    {
        Writer w(Type::Redirect);
        w.text(printable(m.url));
        return w.take();
    }

    /// Control characters become spaces, so the text decodes.
    static std::string printable(std::string s)
    {
        for (char& c : s) {
            // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative
            // there and be replaced as a control character.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
                c = ' ';
            }
        }
        return s;
    }
};

// Gives nothing for a value it refuses itself. Short or malformed reads are only marked in `r`, so
// a returned message counts only once `r.done()` is true.
std::optional<OnlineMessage::Any> decodeBody(Type type, Reader& r)
{
    switch (type) {
    case Type::Join: {
        OnlineMessage::Join m;
        m.version = r.u8();
        if (m.version != OnlineMessage::VERSION) {
            return std::nullopt;
        }
        m.room = readRoom(r);
        m.seatToken = r.u64();
        m.character = r.u16();
        return m;
    }
    case Type::Input: {
        OnlineMessage::Input m;
        m.sequence = r.u32();
        m.steerX = unquantise(r.i16(), 1);
        m.steerY = unquantise(r.i16(), 1);
        m.dragging = r.flag();
        return m;
    }
    case Type::Ping:
        return OnlineMessage::Ping{r.u32()};
    case Type::Leave:
        return OnlineMessage::Leave{};
    case Type::Joined: {
        OnlineMessage::Joined m;
        m.room = readRoom(r);
        if (m.room.empty()) {
            return std::nullopt;
        }
        m.seat = r.u8();
        if (m.seat > 1) {
            return std::nullopt;
        }
        m.seatToken = r.u64();
        return m;
    }
    case Type::Start: {
        OnlineMessage::Start m;
        m.characters[0] = r.u16();
        m.characters[1] = r.u16();
        m.round = r.u8();
        return m;
    }
    case Type::State: {
        OnlineMessage::State m;
        m.tick = r.u32();
        m.lastInput = r.u32();
        const std::uint8_t phase = r.u8();
        // Checked before the cast, so `phase` never holds a number without a meaning here.
        if (phase > 3) {
            return std::nullopt;
        }
        m.phase = static_cast<OnlineMessage::Phase>(phase);
        m.waiting = r.flag();
        m.round = r.u8();
        m.secondsLeft = static_cast<float>(r.u16()) / 10;
        m.wins[0] = r.u8();
        m.wins[1] = r.u8();
        m.health[0] = static_cast<float>(r.u16()) / 100;
        m.health[1] = static_cast<float>(r.u16()) / 100;
        for (std::vector<OnlineMessage::Pose>& bodies : m.bodies) {
            const std::size_t n = r.u8();
            // Checked before reserving, so the count byte cannot ask for more poses than the
            // limit.
            if (n > OnlineMessage::MAX_BODIES) {
                return std::nullopt;
            }
            bodies.reserve(n);
            for (std::size_t i = 0; i < n; ++i) {
                OnlineMessage::Pose p;
                p.x = unquantise(r.i16(), OnlineMessage::POSITION_RANGE);
                p.y = unquantise(r.i16(), OnlineMessage::POSITION_RANGE);
                p.angle = unquantiseAngle(r.i16());
                bodies.push_back(p);
            }
        }
        return m;
    }
    case Type::Event: {
        OnlineMessage::Event m;
        const std::uint8_t kind = r.u8();
        if (kind > 3 || !readSide(r, m.side)) {
            return std::nullopt;
        }
        m.kind = static_cast<OnlineMessage::EventKind>(kind);
        m.value = r.f32();
        m.x = unquantise(r.i16(), OnlineMessage::POSITION_RANGE);
        m.y = unquantise(r.i16(), OnlineMessage::POSITION_RANGE);
        return m;
    }
    case Type::Pong:
        return OnlineMessage::Pong{r.u32()};
    case Type::Waiting:
        return OnlineMessage::Waiting{r.u8()};
    case Type::Ended: {
        OnlineMessage::Ended m;
        m.reason = r.text(OnlineMessage::MAX_TEXT);
        if (!readSide(r, m.winner)) {
            return std::nullopt;
        }
        return m;
    }
    case Type::Redirect: {
        OnlineMessage::Redirect m;
        m.url = r.text(OnlineMessage::MAX_TEXT);
        if (m.url.rfind("ws://", 0) != 0 && m.url.rfind("wss://", 0) != 0) {
            return std::nullopt;
        }
        return m;
    }
    }
    // Reached when the type byte, cast unchecked by `decode`, matches no case.
    return std::nullopt;
}
} // namespace

std::vector<std::uint8_t> OnlineMessage::encode(const Any& message)
{
    return std::visit(Encode{}, message);
}

// Reports the version without judging it, so a caller can tell another version from bytes that are
// no message at all. The size test comes first because it guards the indexing.
std::optional<std::uint8_t> OnlineMessage::headerVersion(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < HEADER_BYTES || bytes[0] != MAGIC[0] || bytes[1] != MAGIC[1]) {
        return std::nullopt;
    }
    return bytes[2];
}

std::optional<OnlineMessage::Any> OnlineMessage::decode(std::span<const std::uint8_t> bytes)
{
    // An empty result is unequal to VERSION, so short input and wrong magic end here too. The
    // header bytes read below are then known to exist.
    if (bytes.size() > MAX_BYTES || headerVersion(bytes) != VERSION) {
        return std::nullopt;
    }
    Reader r(bytes.subspan(HEADER_BYTES));
    std::optional<Any> message = decodeBody(static_cast<Type>(bytes[3]), r);
    // Leftover bytes refuse the message just as missing ones do, so a body must match its layout
    // exactly.
    if (!message || !r.done()) {
        return std::nullopt;
    }
    return message;
}

const char* OnlineMessage::name(const Any& message)
{
    // Indexed by the position of the type in `Any`, so the order here must follow the declaration
    // there. A type added to `Any` without a name would leave a null pointer at the end.
    static constexpr std::array<const char*, std::variant_size_v<Any>> NAMES{
        "Join",  "Input", "Ping", "Leave",   "Joined", "Start",
        "State", "Event", "Pong", "Waiting", "Ended",  "Redirect"};
    return NAMES[message.index()];
}
