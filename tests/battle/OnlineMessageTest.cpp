/*
 * Tests the binary messages of an online match and the room codes used to join one. Messages go
 * through encode and come back through decode, which returns an empty optional for bytes it
 * refuses. The two sides differ in strictness: encode clamps or blanks values that do not fit,
 * while decode turns down anything malformed. Tests of bad input therefore encode a valid message
 * first and then change its bytes.
 */
#include "battle/OnlineMessage.h"

#include "battle/RoomCode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {
using M = OnlineMessage;
using Bytes = std::vector<std::uint8_t>;

// Both body lists are filled to MAX_BODIES, so the size check meets a State with as many bodies as
// it can carry. The poses differ by index and side: body 2 of side 1 is at (-5, 0.5) with angle
// -150. lastInput is above the signed 32-bit maximum, so reading it as signed would show.
M::State fullState()
{
    M::State s;
    s.tick = 123456;
    s.lastInput = 4000000000u;
    s.phase = M::Phase::RoundOver;
    s.waiting = true;
    s.round = 3;
    s.secondsLeft = 42.5f;
    s.wins = {1, 2};
    s.health = {100, 12.25f};
    for (std::size_t side = 0; side < 2; ++side) {
        for (std::size_t i = 0; i < M::MAX_BODIES; ++i) {
            const float f = static_cast<float>(i);
            s.bodies[side].push_back({f * 0.5f - 6, -f * 0.25f + static_cast<float>(side), f * 15 - 180});
        }
    }
    return s;
}

/// One of every message, with every field away from its default.
std::vector<M::Any> everyMessage()
{
    // The long numbers in the first Join and in Ping consist of different bytes, so a swapped or
    // dropped byte cannot go unnoticed. The Join without a room and the State without bodies cover
    // the short forms.
    return {M::Join{M::VERSION, "ABC234", 0x0102030405060708ull, 7},
            M::Join{M::VERSION, "", 0, 0},
            M::Input{77, 0.5f, -1, true},
            M::Ping{0xfedcba98u},
            M::Leave{},
            M::Joined{"ZZ9988", 1, 42},
            M::Start{{3, 5}, 2},
            fullState(),
            M::State{},
            M::Event{M::EventKind::Blow, 1, 12.5f, 3.25f, -2},
            M::Event{M::EventKind::MatchOver, -1, 3, 0, 0},
            M::Pong{17},
            M::Waiting{15},
            M::Ended{"the other player left", 0},
            M::Redirect{"wss://two.example:9001/"}};
}

TEST(OnlineMessageTest, EveryMessageReadsBackAsWritten)
{
    for (const M::Any& message : everyMessage()) {
        SCOPED_TRACE(M::name(message));
        const Bytes bytes = M::encode(message);
        EXPECT_LE(bytes.size(), M::MAX_BYTES);
        const std::optional<M::Any> back = M::decode(bytes);
        ASSERT_TRUE(back.has_value());
        // Must hold before the std::get calls below, which throw when the variant holds another
        // type.
        ASSERT_EQ(back->index(), message.index());
        if (const auto* state = std::get_if<M::State>(&message)) {
            // Positions and angles come back within their quantisation step, the rest exactly.
            const auto& read = std::get<M::State>(*back);
            EXPECT_EQ(read.tick, state->tick);
            EXPECT_EQ(read.lastInput, state->lastInput);
            EXPECT_EQ(read.phase, state->phase);
            EXPECT_EQ(read.waiting, state->waiting);
            EXPECT_EQ(read.round, state->round);
            EXPECT_FLOAT_EQ(read.secondsLeft, state->secondsLeft);
            EXPECT_EQ(read.wins, state->wins);
            EXPECT_FLOAT_EQ(read.health[0], state->health[0]);
            EXPECT_FLOAT_EQ(read.health[1], state->health[1]);
            for (std::size_t side = 0; side < 2; ++side) {
                ASSERT_EQ(read.bodies[side].size(), state->bodies[side].size());
                for (std::size_t i = 0; i < read.bodies[side].size(); ++i) {
                    const M::Pose& a = read.bodies[side][i];
                    const M::Pose& b = state->bodies[side][i];
                    EXPECT_NEAR(a.x, b.x, M::POSITION_RANGE / 32767);
                    EXPECT_NEAR(a.y, b.y, M::POSITION_RANGE / 32767);
                    // The remainder brings the difference into -180 to 180, so -180 read back as
                    // 180 counts as equal. The tolerance is one step of a turn split into 65536
                    // parts, about 0.0055 degrees.
                    EXPECT_NEAR(std::remainder(a.angle - b.angle, 360.0f), 0, 360.0 / 65536);
                }
            }
        } else if (const auto* event = std::get_if<M::Event>(&message)) {
            const auto& read = std::get<M::Event>(*back);
            EXPECT_EQ(read.kind, event->kind);
            EXPECT_EQ(read.side, event->side);
            EXPECT_EQ(read.value, event->value);
            EXPECT_NEAR(read.x, event->x, 0.01);
            EXPECT_NEAR(read.y, event->y, 0.01);
        } else if (const auto* input = std::get_if<M::Input>(&message)) {
            const auto& read = std::get<M::Input>(*back);
            EXPECT_EQ(read.sequence, input->sequence);
            EXPECT_NEAR(read.steerX, input->steerX, 1.0 / 32767);
            EXPECT_NEAR(read.steerY, input->steerY, 1.0 / 32767);
            EXPECT_EQ(read.dragging, input->dragging);
        } else {
            // Messages of the other types are compared whole, because they carry nothing that is
            // rounded.
            EXPECT_EQ(*back, message);
        }
    }
}

// encode must repair bad values itself, since decode would refuse the message and the receiver
// would get nothing.
TEST(OnlineMessageTest, WhatCannotBeSaidIsClampedSoItStillReads)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    M::State s;
    s.secondsLeft = -5;
    s.health = {nan, 1e9f};
    // Infinity becomes 0 just as NaN does, while a finite 1e6 is cut to the end of the range.
    s.bodies[0] = {{nan, inf, nan}, {1e6f, -1e6f, 540}, {0, 0, -180}};
    s.bodies[1].resize(M::MAX_BODIES + 10);
    const auto state = M::decode(M::encode(s));
    ASSERT_TRUE(state.has_value());
    const auto& read = std::get<M::State>(*state);
    EXPECT_EQ(read.secondsLeft, 0);
    EXPECT_EQ(read.health[0], 0);
    EXPECT_FLOAT_EQ(read.health[1], M::HEALTH_RANGE + 0.35f);
    EXPECT_EQ(read.bodies[0][0], (M::Pose{0, 0, 0}));
    EXPECT_FLOAT_EQ(read.bodies[0][1].x, M::POSITION_RANGE);
    EXPECT_FLOAT_EQ(read.bodies[0][1].y, -M::POSITION_RANGE);
    // 540 degrees is one full turn plus 180. It may come back as 180 or -180, which are the same
    // direction, hence the absolute value.
    EXPECT_NEAR(std::abs(read.bodies[0][1].angle), 180, 0.01);
    EXPECT_EQ(read.bodies[1].size(), M::MAX_BODIES);

    const auto input = M::decode(M::encode(M::Input{1, 3, nan, false}));
    ASSERT_TRUE(input.has_value());
    EXPECT_FLOAT_EQ(std::get<M::Input>(*input).steerX, 1);
    EXPECT_EQ(std::get<M::Input>(*input).steerY, 0);

    // The line break becomes a space, the text is cut to MAX_TEXT, and 9, which is no side, is
    // sent as -1.
    const auto ended = M::decode(M::encode(M::Ended{"two\nlines " + std::string(500, 'x'), 9}));
    ASSERT_TRUE(ended.has_value());
    EXPECT_EQ(std::get<M::Ended>(*ended).reason.size(), M::MAX_TEXT);
    EXPECT_EQ(std::get<M::Ended>(*ended).reason.substr(0, 9), "two lines");
    EXPECT_EQ(std::get<M::Ended>(*ended).winner, -1);

    // A room code that is not one goes as "none" (a Joined needs one, so it does not read).
    const auto join = M::decode(M::encode(M::Join{M::VERSION, "abc", 1, 2}));
    ASSERT_TRUE(join.has_value());
    EXPECT_EQ(std::get<M::Join>(*join).room, "");
}

// decode must use up the message exactly. Every shorter prefix, down to no bytes at all, and one
// extra zero byte are refused.
TEST(OnlineMessageTest, EveryCutOrPaddedMessageIsRefused)
{
    for (const M::Any& message : everyMessage()) {
        SCOPED_TRACE(M::name(message));
        const Bytes bytes = M::encode(message);
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            EXPECT_FALSE(M::decode(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n))))
                << n << " bytes";
        }
        Bytes longer = bytes;
        longer.push_back(0);
        EXPECT_FALSE(M::decode(longer));
    }
}

/// A valid message with one byte changed.
Bytes changed(Bytes bytes, std::size_t at, std::uint8_t value)
{
    // at throws for an offset past the end, so a wrong offset in a test fails instead of writing
    // outside the message.
    bytes.at(at) = value;
    return bytes;
}
Bytes changed(const M::Any& message, std::size_t at, std::uint8_t value)
{
    // The change comes after encoding, because encode would correct a bad field before it reached
    // the bytes.
    return changed(M::encode(message), at, value);
}

TEST(OnlineMessageTest, MalformedMessagesAreRefused)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Bytes nanValue = M::encode(M::Event{M::EventKind::Blow, 0, 1, 0, 0});
    // The value starts at byte 6, after four header bytes, one for the kind and one for the side.
    std::memcpy(nanValue.data() + 6, &nan, sizeof nan);
    Bytes tooMany = M::encode(M::State{});
    tooMany.at(M::HEADER_BYTES + 19) = static_cast<std::uint8_t>(M::MAX_BODIES + 1);
    Bytes huge = M::encode(M::Ping{1});
    huge.resize(M::MAX_BYTES + 1);
    const Bytes redirect = M::encode(M::Redirect{"ws://a"});
    const Bytes roomOffset = M::encode(M::Join{M::VERSION, "ABCDEF", 1, 1}); // version, length, code

    // Offsets count from the end of the header. A text is a length byte followed by its
    // characters, so in a Joined the seat comes after 1 + 6 bytes, at 7. In a State, two 4-byte
    // numbers put the phase at 8 and the waiting flag at 9. The side byte 0xfe reads as -2 when
    // signed.
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"a header alone, of no type", {'S', 'F', M::VERSION, 0}},
        {"another magic", changed(M::Ping{1}, 0, 'X')},
        {"another version", changed(M::Ping{1}, 2, M::VERSION + 1)},
        {"an unknown type", changed(M::Ping{1}, 3, 99)},
        {"a Join of another version", changed(M::Join{}, M::HEADER_BYTES, M::VERSION + 1)},
        {"a room code of five", changed(roomOffset, M::HEADER_BYTES + 1, 5)},
        {"a room code with an O", changed(roomOffset, M::HEADER_BYTES + 2, 'O')},
        {"a room code in lower case", changed(roomOffset, M::HEADER_BYTES + 2, 'a')},
        {"a Joined with no room", M::encode(M::Joined{"", 0, 1})},
        {"a seat 2", changed(M::Joined{"ABCDEF", 1, 1}, M::HEADER_BYTES + 7, 2)},
        {"a dragging flag of 2", changed(M::Input{}, M::HEADER_BYTES + 8, 2)},
        {"a phase of 4", changed(M::State{}, M::HEADER_BYTES + 8, 4)},
        {"a waiting flag of 7", changed(M::State{}, M::HEADER_BYTES + 9, 7)},
        {"more bodies than a fighter has", tooMany},
        {"an event of an unknown kind", changed(M::Event{}, M::HEADER_BYTES, 4)},
        {"an event of side 2", changed(M::Event{}, M::HEADER_BYTES + 1, 2)},
        {"an event's value NaN", nanValue},
        {"an Ended of side -2", changed(M::Ended{"", 0}, M::HEADER_BYTES + 1, 0xfe)},
        {"a reason longer than it says", changed(M::Ended{"ab", 0}, M::HEADER_BYTES, 200)},
        {"a reason with a control character", changed(M::Ended{"ab", 0}, M::HEADER_BYTES + 1, '\n')},
        {"a Redirect to http", changed(redirect, M::HEADER_BYTES + 1, 'h')},
        {"longer than the cap", huge},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(M::decode(c.bytes)) << c.what;
    }
}

// Unlike decode, headerVersion reports a foreign version such as 9, so a caller can tell another
// version from noise. It still needs both magic bytes and a complete header: three bytes give
// nothing, although the version is among them.
TEST(OnlineMessageTest, HeaderVersionIsReadOnlyUnderTheMagic)
{
    EXPECT_EQ(M::headerVersion(changed(M::Leave{}, 2, 9)), std::uint8_t{9});
    EXPECT_EQ(M::headerVersion(M::encode(M::Leave{})), M::VERSION);
    EXPECT_FALSE(M::headerVersion(changed(M::Leave{}, 1, 'G')));
    EXPECT_FALSE(M::headerVersion(Bytes{'S', 'F', 1}));
}

TEST(RoomCodeTest, TypedCodesAreNormalised)
{
    // Spaces, hyphens and line breaks are dropped and letters are raised before the code is
    // judged. ABC10O has the right length but is refused for its characters. The entry with \x01
    // is split in two because a hex escape would otherwise take in the digits 23.
    const struct {
        const char* typed;
        std::optional<std::string> code;
    } cases[] = {
        {"ABC234", "ABC234"},
        {"abc234", "ABC234"},
        {" ab c-234 \n", "ABC234"},
        {"ABC-DEF", "ABCDEF"},
        {"ABC23", std::nullopt},
        {"ABC2345", std::nullopt},
        {"ABC10O", std::nullopt},
        {"ABCDEl", std::nullopt},
        {"ABCDEI", std::nullopt},
        {"ÄBCDEF", std::nullopt},
        {"", std::nullopt},
        {"ABC\x01"
         "23",
         std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoomCode::normalise(c.typed), c.code) << c.typed;
    }
}

TEST(RoomCodeTest, MadeCodesAreValidAndSpreadOverTheAlphabet)
{
    std::set<std::string> codes;
    std::set<char> seen;
    for (int i = 0; i < 400; ++i) {
        const std::string code = RoomCode::make();
        ASSERT_TRUE(RoomCode::valid(code)) << code;
        codes.insert(code);
        seen.insert(code.begin(), code.end());
    }
    // 400 draws of 31^6 codes: any repeat, or a character never drawn in 2400, is a broken source.
    EXPECT_EQ(codes.size(), 400u);
    EXPECT_EQ(seen.size(), RoomCode::ALPHABET.size());
    // Two calls in a row must differ, which a constant or a reseeded source would not manage.
    EXPECT_NE(RoomCode::secret(), RoomCode::secret());
}
} // namespace
