// The server and the client talk over real sockets on 127.0.0.1; the web build has no server.
#ifndef __EMSCRIPTEN__

#include "engine/net/WebSocketClient.h"
#include "engine/net/WebSocketServer.h"

#include "LogCapture.h"
#include "support/LatencyProxy.h"
#include "support/PollUntil.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using ConnectionId = WebSocketServer::ConnectionId;

std::string urlOf(int port)
{
    return "ws://127.0.0.1:" + std::to_string(port) + "/";
}

/// What a server saw, connection by connection.
struct ServerLog {
    // An entry is made when `opened` is raised, even for an empty origin, so the map's size counts
    // the connections opened so far. Tests wait on that size before they use an id.
    std::map<ConnectionId, std::string> origins;
    // Looking up an id with [] adds an empty list for it, which is why idSending skips empty lists
    // and why the size of this map means "connections heard from" only where no test has looked
    // one up first.
    std::map<ConnectionId, std::vector<Bytes>> messages;
    // A list for each connection, not a flag, so that an end raised twice shows up as two reasons.
    std::map<ConnectionId, std::vector<std::string>> closes;
    // Kept for as long as the log lives. The handlers write through `this`, so the log may not
    // move; the fixture holds it by pointer.
    std::vector<Connection> connections;

    explicit ServerLog(WebSocketServer& server)
    {
        connections.push_back(server.opened.connect(
            [this](ConnectionId id, const std::string& origin) { origins[id] = origin; }));
        connections.push_back(
            server.received.connect([this](ConnectionId id, std::span<const std::uint8_t> bytes) {
                // The bytes are copied out of the span, so the log does not depend on how long the
                // buffer behind it lasts.
                messages[id].emplace_back(bytes.begin(), bytes.end());
            }));
        connections.push_back(server.closed.connect(
            [this](ConnectionId id, const std::string& reason) { closes[id].push_back(reason); }));
    }
};

/// What a client saw.
struct ClientLog {
    int opens = 0;
    std::vector<Bytes> messages;
    // Stays empty when the client closes itself; a close from the other side or a lost connection
    // adds one reason.
    std::vector<std::string> closes;
    std::vector<Connection> connections;

    explicit ClientLog(WebSocketClient& client)
    {
        connections.push_back(client.opened.connect([this] { ++opens; }));
        connections.push_back(client.received.connect([this](std::span<const std::uint8_t> bytes) {
            messages.emplace_back(bytes.begin(), bytes.end());
        }));
        connections.push_back(
            client.closed.connect([this](const std::string& reason) { closes.push_back(reason); }));
    }
};

/// A hand-made WebSocket client on a plain socket, for what the real client never does: text
/// frames, an Origin header, floods without waiting. Non-blocking; the test polls the server between.
class RawWebSocket {
public:
    // Connects and sends the upgrade request at once, without waiting for the answer; pump() picks
    // that up later. An empty `origin` leaves the header out altogether, as a client outside a
    // browser would.
    explicit RawWebSocket(int port, const std::string& origin = {})
    {
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        // Connecting happens while the socket still blocks, so the result is known here. The
        // system completes the TCP connection for a listening port by itself, so the server need
        // not be polled meanwhile. Non-blocking mode comes after, otherwise connect could return
        // before it was done and count as failed.
        connected_ = ::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::fcntl(socket_, F_SETFL, ::fcntl(socket_, F_GETFL) | O_NONBLOCK);
        // The key is the same for every connection, and the server's answer to it is not checked:
        // pump() looks at the status line alone.
        std::string request = "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                              "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                              "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n";
        if (!origin.empty()) {
            request += "Origin: " + origin + "\r\n";
        }
        request += "\r\n";
        put(request);
    }
    ~RawWebSocket() { ::close(socket_); }
    // The destructor closes the descriptor, so a copy would close it a second time, perhaps after
    // the number had been given to another socket. Tests also hand the address of the object to
    // the fixture.
    RawWebSocket(const RawWebSocket&) = delete;
    RawWebSocket& operator=(const RawWebSocket&) = delete;

    /// Reads what arrived; call between server polls.
    void pump()
    {
        char buffer[4096];
        // Reads until nothing is left. Zero means the peer ended the stream, and that is
        // remembered for good; a negative result is the usual "nothing yet" of a non-blocking
        // socket and changes nothing.
        for (;;) {
            const ssize_t got = ::recv(socket_, buffer, sizeof buffer, 0);
            if (got <= 0) {
                ended_ = ended_ || got == 0;
                break;
            }
            input_.append(buffer, static_cast<std::size_t>(got));
        }
        if (!upgraded_) {
            // The response can arrive in pieces, so nothing is parsed until the blank line that
            // ends its headers is there. What has come so far stays in input_ for the next call.
            const std::size_t end = input_.find("\r\n\r\n");
            if (end == std::string::npos) {
                return;
            }
            upgraded_ = input_.starts_with("HTTP/1.1 101");
            // Only the headers and their four-byte end mark go. Frames that came in the same read
            // stay and are parsed below.
            input_.erase(0, end + 4);
        }
        // Server frames are unmasked; only short ones (under 126 bytes) matter here.
        while (input_.size() >= 2) {
            const auto opcode = static_cast<std::uint8_t>(input_[0]) & 0x0f;
            // The low seven bits hold the length itself up to 125; 126 and 127 announce a longer
            // length field, which is not parsed here.
            const std::size_t length = static_cast<std::uint8_t>(input_[1]) & 0x7f;
            // An incomplete frame waits for the next pump. A frame of 126 bytes or more stays at
            // the front for good and hides what follows it, so a test that reads through this
            // class must keep the server's messages short.
            if (length >= 126 || input_.size() < 2 + length) {
                break;
            }
            const std::string payload = input_.substr(2, length);
            input_.erase(0, 2 + length);
            // A close frame carries a two-byte code, high byte first, and then the reason: 0x03
            // 0xF0 gives 3 * 256 + 240 = 1008. One without a code leaves closeCode_ at 0, and
            // closedByServer() then depends on the stream ending.
            if (opcode == 0x8 && payload.size() >= 2) {
                closeCode_ =
                    (static_cast<std::uint8_t>(payload[0]) << 8) | static_cast<std::uint8_t>(payload[1]);
                closeReason_ = payload.substr(2);
            }
        }
    }

    /// Sends one frame, masked as a client must; `last` false leaves the message open for more.
    void frame(std::uint8_t opcode, const std::string& payload, bool last = true)
    {
        std::string out;
        // The top bit marks the last frame of a message. A binary message in two parts therefore
        // starts with 0x02 and ends with 0x80, the continuation opcode 0 plus that bit; a whole
        // text message starts with 0x81.
        out += static_cast<char>((last ? 0x80 : 0) | opcode);
        if (payload.size() < 126) {
            out += static_cast<char>(0x80 | payload.size());
        } else {
            // From 126 bytes on, the marker 126 is followed by the length in two bytes, high byte
            // first: 300 becomes 0x01 0x2C. Two bytes reach to 65535, so a payload may not be
            // longer than that.
            out += static_cast<char>(0x80 | 126);
            out += static_cast<char>((payload.size() >> 8) & 0xff);
            out += static_cast<char>(payload.size() & 0xff);
        }
        const char mask[4] = {0x11, 0x22, 0x33, 0x44};
        out.append(mask, 4);
        // Byte i is combined with mask byte i % 4, so the fifth byte uses 0x11 again. The server
        // undoes it with the mask sent just before the payload; the value of the mask does not
        // matter to the result.
        for (std::size_t i = 0; i < payload.size(); ++i) {
            out += static_cast<char>(payload[i] ^ mask[i % 4]);
        }
        put(out);
    }
    void binary(const std::string& payload) { frame(0x2, payload); }
    void text(const std::string& payload) { frame(0x1, payload); }

    [[nodiscard]] bool upgraded() const { return upgraded_; }
    // True as soon as a close code has been read, even if the TCP connection is still up, or when
    // the stream ended without one. Both depend on pump() having run.
    [[nodiscard]] bool closedByServer() const { return closeCode_ != 0 || ended_; }
    [[nodiscard]] int closeCode() const { return closeCode_; }
    [[nodiscard]] const std::string& closeReason() const { return closeReason_; }

private:
    void put(const std::string& bytes)
    {
        std::size_t sent = 0;
        // A send may take part of the bytes, so the loop goes on from where it stopped. It gives
        // up on an error or a full socket buffer and drops the rest; nothing is sent at all if the
        // connection was never made.
        while (connected_ && sent < bytes.size()) {
            // Without MSG_NOSIGNAL, writing to a connection the server has already closed would
            // raise SIGPIPE and end the whole test process.
            const ssize_t put = ::send(socket_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (put <= 0) {
                break;
            }
            sent += static_cast<std::size_t>(put);
        }
    }

    int socket_ = -1;
    bool connected_ = false;
    bool upgraded_ = false;
    bool ended_ = false;
    std::string input_;
    int closeCode_ = 0;
    std::string closeReason_;
};

// Holds one server, an optional proxy in front of it and the clients, and moves them all forward
// in rounds through pollAll(). A test calls serve() first, then echo() or makes the proxy if it
// needs them, then connect(), and waits with until() for what it expects.
class WebSocketTest : public ::testing::Test {
protected:
    /// A server on a free port of 127.0.0.1, made with `options` (its address and port set here).
    WebSocketServer& serve(WebSocketServer::Options options = {})
    {
        options.bindAddress = "127.0.0.1";
        // Port 0 lets the system choose a free port, so tests that run side by side do not clash.
        // The chosen number is read back with port().
        options.port = 0;
        server_ = std::make_unique<WebSocketServer>(std::move(options));
        // The log is connected before the first poll, so no event of the server can be missed.
        serverLog_ = std::make_unique<ServerLog>(*server_);
        return *server_;
    }
    /// A client of the server, or of the proxy in front of it when there is one.
    WebSocketClient& connect(WebSocketClient::Options options = {})
    {
        // The proxy has to be in place before connect() is called; clients made earlier keep
        // talking to the server directly.
        const int port = proxy_ ? proxy_->port() : server_->port();
        clients_.push_back(std::make_unique<WebSocketClient>(urlOf(port), options));
        // A client and its log share an index in the two vectors, which logOf() relies on: whoever
        // removes one must remove the other. The returned reference survives later calls, since
        // the vector may move its pointers but not the clients.
        clientLogs_.push_back(std::make_unique<ClientLog>(*clients_.back()));
        return *clients_.back();
    }
    ClientLog& logOf(const WebSocketClient& client)
    {
        for (std::size_t i = 0; i < clients_.size(); ++i) {
            if (clients_[i].get() == &client) {
                return *clientLogs_[i];
            }
        }
        throw std::logic_error("not a client of this test");
    }
    void pollAll()
    {
        // The server is null before serve() and after a test has taken it away; the clients must
        // still be polled then to notice.
        if (server_) {
            server_->poll(1);
        }
        for (const auto& client : clients_) {
            client->poll();
        }
        for (RawWebSocket* raw : raws_) {
            raw->pump();
        }
    }
    // Polls everything until `done` holds, and gives false when the time runs out first. A test
    // can therefore also use it, with a short time, to show that something does not happen.
    bool until(const std::function<bool()>& done, double seconds = 10)
    {
        return pollUntil(
            done, [this] { pollAll(); }, seconds);
    }
    bool allOpen()
    {
        // Looks at the clients' side only: the server may not have raised `opened` yet, so tests
        // that need an id also wait for its log. With no clients it is true at once, and raw
        // sockets are not considered.
        for (const auto& client : clients_) {
            if (client->state() != WebSocketClient::State::Open) {
                return false;
            }
        }
        return true;
    }
    /// The server's id of the connection that sent `marker` as its first message.
    ConnectionId idSending(const Bytes& marker)
    {
        // Connections are not told apart by the order they were made in, so a test has each client
        // send a different first message and finds the id by it. An id of 0 stands for "not
        // arrived yet".
        for (const auto& [id, messages] : serverLog_->messages) {
            if (!messages.empty() && messages.front() == marker) {
                return id;
            }
        }
        return 0;
    }

    /// Has the server send every message back to its sender.
    void echo()
    {
        // Needs the server from serve(). The server's log is connected as well, so echoed messages
        // are recorded there too.
        echo_ = server_->received.connect(
            [this](ConnectionId id, std::span<const std::uint8_t> bytes) { server_->send(id, bytes); });
    }

    // Members are destroyed from the bottom up: the logs go before the clients and the server they
    // are connected to, and the proxy before the server it relays to. Keep that order when adding
    // one.
    LogCapture log_;
    std::unique_ptr<WebSocketServer> server_;
    std::unique_ptr<LatencyProxy> proxy_;
    Connection echo_;
    std::unique_ptr<ServerLog> serverLog_;
    std::vector<std::unique_ptr<WebSocketClient>> clients_;
    std::vector<std::unique_ptr<ClientLog>> clientLogs_;
    // Not owned. They point to locals of the test body, which are gone once it returns, so nothing
    // may call pollAll() after that.
    std::vector<RawWebSocket*> raws_;
};

TEST_F(WebSocketTest, ClientAndServerExchangeMessagesBothWaysInOrder)
{
    WebSocketServer& server = serve();
    ASSERT_TRUE(server.listening());
    ASSERT_GT(server.port(), 0);
    WebSocketClient& client = connect();
    // Both ends are awaited, because the client can be open a round before the server's event is
    // logged, or the other way round.
    ASSERT_TRUE(until([&] { return allOpen() && serverLog_->origins.size() == 1; }));
    EXPECT_EQ(logOf(client).opens, 1);
    const ConnectionId id = serverLog_->origins.begin()->first;
    EXPECT_EQ(serverLog_->origins.begin()->second, "") << "a desktop client sends no Origin";
    EXPECT_EQ(server.connections(), 1U);

    // Chosen for their edges: an empty message still has to arrive as one, 1000 bytes no longer
    // fit the short length form of a frame, and 0 and 255 are the ends of a byte's range.
    const std::vector<Bytes> up = {{1, 2, 3}, {}, Bytes(1000, 0xab), {0, 255}};
    for (const Bytes& message : up) {
        EXPECT_TRUE(client.send(message));
    }
    const std::vector<Bytes> down = {{9}, Bytes(40000, 0x5a), {7, 7}};
    for (const Bytes& message : down) {
        EXPECT_TRUE(server.send(id, message));
    }
    ASSERT_TRUE(until([&] {
        return serverLog_->messages[id].size() == up.size() && logOf(client).messages.size() == down.size();
    }));
    EXPECT_EQ(serverLog_->messages[id], up);
    EXPECT_EQ(logOf(client).messages, down);
    // Checked on the whole map and not on closes[id], since such a lookup would itself add an
    // entry.
    EXPECT_TRUE(serverLog_->closes.empty());
    EXPECT_TRUE(logOf(client).closes.empty());
}

// A room sends several updates a frame; they must not wait one poll each.
TEST_F(WebSocketTest, ManyMessagesQueuedAtOnceDrainInFewPolls)
{
    WebSocketServer::Options options;
    // Well above the 300 messages sent below, so that the flood limit does not close the
    // connection during the test.
    options.maxMessagesPerSecond = 1000;
    serve(options);
    WebSocketClient& client = connect();
    ASSERT_TRUE(until([&] { return allOpen() && serverLog_->origins.size() == 1; }));
    const ConnectionId id = serverLog_->origins.begin()->first;
    constexpr int count = 300;
    for (int i = 0; i < count; ++i) {
        // The fill byte tells the messages apart and wraps at 256: message 299 carries 43. The
        // comparison at the end wraps the same way.
        ASSERT_TRUE(server_->send(id, Bytes(100, static_cast<std::uint8_t>(i))));
        ASSERT_TRUE(client.send(Bytes(100, static_cast<std::uint8_t>(i))));
    }
    int rounds = 0;
    ASSERT_TRUE(until([&] {
        // The condition is evaluated as until() polls, so this counts rounds of polling.
        ++rounds;
        return logOf(client).messages.size() == count && serverLog_->messages[id].size() == count;
    }));
    // With one message a poll it would take about 300 rounds; fewer than 75 shows that a poll
    // handles several.
    EXPECT_LT(rounds, count / 4);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(logOf(client).messages[static_cast<std::size_t>(i)],
                  Bytes(100, static_cast<std::uint8_t>(i)));
    }
}

TEST_F(WebSocketTest, MessagesLargerThanOneReadArriveWhole)
{
    WebSocketServer::Options options;
    // Both ends have a limit of their own, and the message goes both ways, so both are raised
    // above its 150000 bytes.
    options.maxMessageBytes = 200000;
    serve(options);
    WebSocketClient::Options clientOptions;
    clientOptions.maxMessageBytes = 200000;
    WebSocketClient& client = connect(clientOptions);
    ASSERT_TRUE(until([&] { return allOpen() && serverLog_->origins.size() == 1; }));
    const ConnectionId id = serverLog_->origins.begin()->first;
    Bytes big(150000);
    for (std::size_t i = 0; i < big.size(); ++i) {
        // Neighbouring bytes differ (7, 38, 69 and so on), so a piece that is lost or shifted by a
        // byte makes the comparison fail, which a message of one repeated value would not show.
        big[i] = static_cast<std::uint8_t>(i * 31 + 7);
    }
    ASSERT_TRUE(client.send(big));
    ASSERT_TRUE(server_->send(id, big));
    ASSERT_TRUE(
        until([&] { return serverLog_->messages[id].size() == 1 && logOf(client).messages.size() == 1; }));
    EXPECT_EQ(serverLog_->messages[id].front(), big);
    EXPECT_EQ(logOf(client).messages.front(), big);
}

TEST_F(WebSocketTest, ManyClientsOfOneProcessAreAllServed)
{
    serve();
    constexpr int count = 60;
    for (int i = 0; i < count; ++i) {
        connect();
    }
    ASSERT_TRUE(until([&] { return allOpen() && serverLog_->origins.size() == count; }));
    for (int i = 0; i < count; ++i) {
        // Client i sends the single byte i. The answer is later matched by that byte, so it does
        // not matter in which order the server accepted the clients.
        ASSERT_TRUE(clients_[static_cast<std::size_t>(i)]->send(Bytes{static_cast<std::uint8_t>(i)}));
    }
    ASSERT_TRUE(until([&] { return serverLog_->messages.size() == count; }));
    // Each answers its sender only.
    for (const auto& [id, messages] : serverLog_->messages) {
        ASSERT_EQ(messages.size(), 1U);
        server_->send(id, messages.front());
    }
    ASSERT_TRUE(until([&] {
        for (const auto& log : clientLogs_) {
            // Exactly one message each: an answer sent to everybody would give a client more than
            // one, and the wait would fail.
            if (log->messages.size() != 1) {
                return false;
            }
        }
        return true;
    }));
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(clientLogs_[static_cast<std::size_t>(i)]->messages.front(),
                  Bytes{static_cast<std::uint8_t>(i)});
    }
}

// One way to break the server's rules: how the server is set up, what the culprit does once
// connected, and the reason it must be given.
struct Offence {
    // Also becomes part of the test's name, where GoogleTest accepts letters, digits and
    // underscores but no spaces.
    const char* name;
    WebSocketServer::Options options;
    std::string origin; ///< the culprit's Origin header; empty: none
    std::function<void(RawWebSocket&)> misbehave;
    const char* reason;
};

// GoogleTest finds this by its name and uses it to print the parameter; otherwise a failure would
// show the raw bytes of the struct.
void PrintTo(const Offence& offence, std::ostream* out)
{
    *out << offence.name;
}

class WebSocketOffenceTest : public WebSocketTest, public ::testing::WithParamInterface<Offence> {};

// The culprit is closed with the reason and the policy code; a well-behaved client on the same server
// goes on as before.
TEST_P(WebSocketOffenceTest, ClosesOnlyTheOffendingConnectionWithTheReason)
{
    const Offence& offence = GetParam();
    WebSocketServer::Options options = offence.options;
    // Set in every case, replacing whatever the case had. The innocent client sends no Origin and
    // must still be let in, so the list concerns those that name one.
    options.allowedOrigins = {"https://game.example"};
    serve(options);
    WebSocketClient& innocent = connect();
    RawWebSocket culprit(server_->port(), offence.origin);
    raws_.push_back(&culprit);
    // Even a culprit with a forbidden origin gets through the handshake first. Only then can it be
    // sent a close frame with the code and the reason checked below.
    ASSERT_TRUE(until([&] { return allOpen() && culprit.upgraded(); }));
    offence.misbehave(culprit);
    ASSERT_TRUE(until([&] { return culprit.closedByServer(); }));
    EXPECT_EQ(culprit.closeCode(), 1008);
    EXPECT_EQ(culprit.closeReason(), offence.reason);

    ASSERT_TRUE(innocent.send(Bytes{42}));
    // The innocent client is known on the server by its message alone; none of the culprits sends
    // the byte 42 first.
    ASSERT_TRUE(until([&] { return idSending(Bytes{42}) != 0; }));
    const ConnectionId innocentId = idSending(Bytes{42});
    ASSERT_TRUE(server_->send(innocentId, Bytes{43}));
    ASSERT_TRUE(until([&] { return logOf(innocent).messages.size() == 1; }));
    EXPECT_EQ(innocent.state(), WebSocketClient::State::Open);
    EXPECT_EQ(server_->connections(), 1U);
    EXPECT_EQ(serverLog_->closes.count(innocentId), 0U);
    // An opened culprit's end is raised once, with the reason it was given.
    for (const auto& [id, reasons] : serverLog_->closes) {
        // A loop and not a lookup by id: a culprit turned away before `opened` need not have an
        // entry, and the loop then has nothing to check.
        ASSERT_EQ(reasons.size(), 1U);
        EXPECT_EQ(reasons.front(), offence.reason);
    }
}

WebSocketServer::Options withCaps(std::size_t maxBytes, double perSecond)
{
    WebSocketServer::Options options;
    options.maxMessageBytes = maxBytes;
    options.maxMessagesPerSecond = perSecond;
    return options;
}

// Each case leaves the limits it is not about wide open, so that just one rule can fire: 65 bytes
// against a limit of 64, or 50 tiny messages against 5 a second. The origin case misbehaves by its
// header alone and does nothing afterwards.
INSTANTIATE_TEST_SUITE_P(
    Caps, WebSocketOffenceTest,
    ::testing::Values(Offence{"Oversized", withCaps(64, 120), "",
                              [](RawWebSocket& raw) { raw.binary(std::string(65, 'x')); },
                              "message too large"},
                      Offence{"OversizedInFragments", withCaps(64, 120), "",
                              [](RawWebSocket& raw) {
                                  // Two fragments of 40: each fits, the message does not.
                                  raw.frame(0x2, std::string(40, 'x'), false);
                                  // Opcode 0 continues the message begun above. Together they have
                                  // 80 bytes against a limit of 64, so the size has to be added up
                                  // over the fragments.
                                  raw.frame(0x0, std::string(40, 'y'));
                              },
                              "message too large"},
                      Offence{"Flooded", withCaps(1024, 5), "",
                              [](RawWebSocket& raw) {
                                  // Sent in one go with no polling between, so the server finds
                                  // far more than a second's allowance waiting.
                                  for (int i = 0; i < 50; ++i) {
                                      raw.binary("m");
                                  }
                              },
                              "too many messages"},
                      Offence{"Text", withCaps(1024, 120), "", [](RawWebSocket& raw) { raw.text("hello"); },
                              "binary messages only"},
                      Offence{"DisallowedOrigin", withCaps(1024, 120), "https://evil.example",
                              [](RawWebSocket&) {}, "origin not allowed"}),
    [](const ::testing::TestParamInfo<Offence>& param) { return std::string(param.param.name); });

TEST_F(WebSocketTest, AnAllowedOriginIsOpenedWithItsOrigin)
{
    WebSocketServer::Options options;
    options.allowedOrigins = {"https://game.example"};
    serve(options);
    RawWebSocket browser(server_->port(), "https://game.example");
    raws_.push_back(&browser);
    // allOpen() would be true at once here, as the raw socket is not among the clients, so the
    // wait is on the server's log.
    ASSERT_TRUE(until([&] { return serverLog_->origins.size() == 1; }));
    EXPECT_EQ(serverLog_->origins.begin()->second, "https://game.example");
    EXPECT_FALSE(browser.closedByServer());
}

TEST_F(WebSocketTest, TheRealClientSeesTheReasonItWasClosedFor)
{
    WebSocketServer::Options options;
    options.maxMessageBytes = 16;
    serve(options);
    WebSocketClient& client = connect();
    ASSERT_TRUE(until([&] { return allOpen(); }));
    // Round brackets matter: this is 17 bytes of value 1, one more than the limit, where braces
    // would make a message of the two bytes 17 and 1.
    ASSERT_TRUE(client.send(Bytes(17, 1)));
    ASSERT_TRUE(until([&] { return client.state() == WebSocketClient::State::Closed; }));
    EXPECT_EQ(client.closeReason(), "message too large");
    EXPECT_EQ(logOf(client).closes, std::vector<std::string>{"message too large"});
    EXPECT_FALSE(client.send(Bytes{1})) << "nothing is sent once closed";
    // The client may learn of the close before the server raises its own event, hence a second
    // wait.
    ASSERT_TRUE(until([&] { return serverLog_->closes.size() == 1; }));
    EXPECT_EQ(serverLog_->closes.begin()->second, std::vector<std::string>{"message too large"});
}

TEST_F(WebSocketTest, ACloseFromEitherSideIsSeenOnceWithItsReason)
{
    serve();
    WebSocketClient& leaving = connect();
    WebSocketClient& sent = connect();
    ASSERT_TRUE(until([&] { return allOpen() && serverLog_->origins.size() == 2; }));
    // The two bytes serve to find out which id belongs to which client, since either may have been
    // accepted first.
    ASSERT_TRUE(sent.send(Bytes{2}));
    ASSERT_TRUE(leaving.send(Bytes{1}));
    ASSERT_TRUE(until([&] { return idSending(Bytes{1}) != 0 && idSending(Bytes{2}) != 0; }));
    const ConnectionId leavingId = idSending(Bytes{1});
    const ConnectionId sentId = idSending(Bytes{2});

    // The server's close comes after what it queued before it.
    server_->send(sentId, Bytes{5});
    server_->close(sentId, "room closed", false);
    EXPECT_FALSE(server_->send(sentId, Bytes{6})) << "nothing is queued after a close";
    leaving.close();
    EXPECT_EQ(leaving.state(), WebSocketClient::State::Closed);
    EXPECT_FALSE(leaving.send(Bytes{1}));
    ASSERT_TRUE(until(
        [&] { return serverLog_->closes.size() == 2 && sent.state() == WebSocketClient::State::Closed; }));
    // The 5 queued before the close arrives and the 6 refused after it does not, so the close
    // neither overtakes nor drops what was sent earlier.
    EXPECT_EQ(logOf(sent).messages, std::vector<Bytes>{Bytes{5}});
    EXPECT_EQ(sent.closeReason(), "room closed");
    EXPECT_EQ(logOf(sent).closes, std::vector<std::string>{"room closed"});
    EXPECT_EQ(serverLog_->closes[sentId], std::vector<std::string>{"room closed"});
    // Just the number is checked: the reason the server gives when a client leaves is not fixed by
    // this test.
    EXPECT_EQ(serverLog_->closes[leavingId].size(), 1U);
    EXPECT_TRUE(logOf(leaving).closes.empty()) << "a client's own close raises nothing";
    EXPECT_EQ(server_->connections(), 0U);
}

TEST_F(WebSocketTest, ADestroyedClientEndsItsConnectionAndTheOthersStay)
{
    serve();
    connect();
    WebSocketClient& staying = connect();
    ASSERT_TRUE(until([&] { return allOpen() && serverLog_->origins.size() == 2; }));
    // Destroying the client is the whole action: it never calls close(). Its log goes from the
    // same index, so the remaining pair still matches, and `staying` stays valid because only its
    // pointer moves.
    clients_.erase(clients_.begin());
    clientLogs_.erase(clientLogs_.begin());
    ASSERT_TRUE(until([&] { return serverLog_->closes.size() == 1; }));
    EXPECT_EQ(server_->connections(), 1U);
    ASSERT_TRUE(staying.send(Bytes{3}));
    ASSERT_TRUE(until([&] { return idSending(Bytes{3}) != 0; }));
}

TEST_F(WebSocketTest, AServerThatGoesLeavesItsClientsClosed)
{
    serve();
    WebSocketClient& client = connect();
    ASSERT_TRUE(until([&] { return allOpen(); }));
    // The log is connected to the server's signals, so it goes first, as it would when the fixture
    // is destroyed. From here on pollAll() skips the server.
    serverLog_.reset();
    server_.reset();
    ASSERT_TRUE(until([&] { return client.state() == WebSocketClient::State::Closed; }));
    EXPECT_FALSE(client.closeReason().empty());
    EXPECT_EQ(logOf(client).closes.size(), 1U);
}

TEST_F(WebSocketTest, ConnectionsPastTheCapAreRefused)
{
    WebSocketServer::Options options;
    options.maxConnections = 2;
    serve(options);
    connect();
    connect();
    // Both places must be taken before the third client arrives; otherwise it would be chance
    // which of the three is refused.
    ASSERT_TRUE(until([&] { return allOpen(); }));
    WebSocketClient& third = connect();
    ASSERT_TRUE(until([&] { return third.state() == WebSocketClient::State::Closed; }));
    EXPECT_EQ(third.closeReason(), "server full");
    EXPECT_EQ(server_->connections(), 2U);
    // Removes the refused client, so that allOpen() speaks of the first two. `third` refers to
    // nothing after this and may not be used again.
    clients_.pop_back();
    clientLogs_.pop_back();
    EXPECT_TRUE(allOpen());
}

TEST_F(WebSocketTest, ASlowReadersQueueIsCapped)
{
    WebSocketServer::Options options;
    options.maxQueuedBytes = 4096;
    serve(options);
    connect();
    ASSERT_TRUE(until([&] { return allOpen() && serverLog_->origins.size() == 1; }));
    const ConnectionId id = serverLog_->origins.begin()->first;
    // Nothing drains without a poll, so the queue only grows.
    int queued = 0;
    // Four messages make 4000 bytes and fit under 4096; a fifth would bring the queue to 5000 and
    // is refused. The bound of 100 ends the loop if the limit does not hold.
    while (queued < 100 && server_->send(id, Bytes(1000, 1))) {
        ++queued;
    }
    EXPECT_EQ(queued, 4);
    EXPECT_FALSE(server_->send(id + 1000, Bytes{1})) << "an unknown connection";
}

TEST_F(WebSocketTest, AServerThatNeverAnswersTimesOut)
{
    // A socket that listens but never answers: the TCP connection opens, the handshake never ends.
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(silent, 4);
    // The port was left at 0 for bind to choose, so it has to be read back, and turned from
    // network byte order before it goes into the address.
    socklen_t length = sizeof address;
    ::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length);
    WebSocketClient::Options options;
    options.connectTimeoutSeconds = 0.3;
    WebSocketClient client(urlOf(ntohs(address.sin_port)), options);
    ClientLog log(client);
    // This client is not one of the fixture's, so it is polled here directly. The five seconds are
    // far above its timeout of 0.3, which is what must end the wait.
    ASSERT_TRUE(pollUntil([&] { return client.state() == WebSocketClient::State::Closed; },
                          [&] { client.poll(); }, 5));
    EXPECT_NE(client.closeReason().find("no answer in time"), std::string::npos) << client.closeReason();
    EXPECT_EQ(log.closes.size(), 1U);
    ::close(silent);
}

TEST_F(WebSocketTest, AServerThatCannotListenSaysSo)
{
    WebSocketServer& first = serve();
    ASSERT_TRUE(first.listening());
    WebSocketServer::Options taken;
    taken.bindAddress = "127.0.0.1";
    // `first` is still alive and keeps the port, so listening on it again must fail.
    taken.port = first.port();
    WebSocketServer::Options noSuchPort;
    // Above 65535, the highest port there is. It must be refused and not cut down to 16 bits,
    // where 70000 would become 4464.
    noSuchPort.port = 70000;
    WebSocketServer::Options noCertificate;
    noCertificate.certificate = "/nonexistent/server.pem";
    noCertificate.privateKey = "/nonexistent/server.key";
    for (const WebSocketServer::Options& options : {taken, noSuchPort, noCertificate}) {
        // A capture for each server, so that the count below covers the one error of this attempt
        // and not those before it.
        const LogCapture log;
        const WebSocketServer server(options);
        EXPECT_FALSE(server.listening());
        EXPECT_EQ(server.port(), 0);
        EXPECT_EQ(log.of(Log::Level::Error).size(), 1U);
    }
}

// The client tests' link: 150 ms round trip and 30 ms jitter.
TEST_F(WebSocketTest, TheProxyDelaysEachWayAndKeepsTheOrder)
{
    serve();
    echo();
    // Made after the server, whose port it needs, and before connect(), which then goes through
    // it. 75 ms each way add up to the 150 ms round trip checked below.
    proxy_ = std::make_unique<LatencyProxy>(server_->port(), LatencyProxy::Options{75, 15, 7});
    WebSocketClient& client = connect();
    ASSERT_TRUE(until([&] { return allOpen(); }));
    using Clock = std::chrono::steady_clock;
    for (std::uint8_t i = 0; i < 4; ++i) {
        const Clock::time_point sent = Clock::now();
        ASSERT_TRUE(client.send(Bytes{i}));
        ASSERT_TRUE(until([&] { return logOf(client).messages.size() == i + 1U; }));
        // Only the lower bound is checked; how much longer a round trip takes also depends on how
        // busy the machine is.
        EXPECT_GE(Clock::now() - sent, std::chrono::milliseconds(150)) << "round trip " << int(i);
    }
    // A burst comes back whole and in order, whatever each chunk's jitter.
    for (std::uint8_t i = 10; i < 40; ++i) {
        ASSERT_TRUE(client.send(Bytes{i, i}));
    }
    // Four single messages and a burst of thirty make 34. The burst starts at index 4, so the
    // message for i = 10 is found at i - 6.
    ASSERT_TRUE(until([&] { return logOf(client).messages.size() == 34; }));
    for (std::uint8_t i = 10; i < 40; ++i) {
        EXPECT_EQ(logOf(client).messages[i - 6U], (Bytes{i, i}));
    }
    EXPECT_EQ(proxy_->accepted(), 1);
    // 68 bytes is a low floor: the payloads alone are 4 + 60 = 64 bytes, and each of the 34 frames
    // adds at least two for its header.
    EXPECT_GT(proxy_->bytesUp(), 34U * 2);
    EXPECT_GT(proxy_->bytesDown(), 34U * 2);
}

TEST_F(WebSocketTest, TheProxyCutsEveryConnectionAndRelaysNewOnes)
{
    serve();
    echo();
    proxy_ = std::make_unique<LatencyProxy>(server_->port(), LatencyProxy::Options{});
    WebSocketClient& first = connect();
    WebSocketClient& second = connect();
    ASSERT_TRUE(until([&] { return allOpen() && serverLog_->origins.size() == 2; }));
    proxy_->cutAll();
    ASSERT_TRUE(until([&] {
        return first.state() == WebSocketClient::State::Closed &&
               second.state() == WebSocketClient::State::Closed && serverLog_->closes.size() == 2;
    }));
    // A cut connection ends without a close frame, so no reason comes from the other side and each
    // end supplies this one itself.
    EXPECT_EQ(first.closeReason(), "connection lost");
    EXPECT_EQ(logOf(second).closes, std::vector<std::string>{"connection lost"});
    for (const auto& [id, reasons] : serverLog_->closes) {
        EXPECT_EQ(reasons, std::vector<std::string>{"connection lost"});
    }
    WebSocketClient& again = connect();
    // allOpen() cannot be used any more: the two clients that were cut are still in the list and
    // stay closed.
    ASSERT_TRUE(until([&] { return again.state() == WebSocketClient::State::Open; }));
    ASSERT_TRUE(again.send(Bytes{1}));
    ASSERT_TRUE(until([&] { return logOf(again).messages.size() == 1; }));
}

TEST_F(WebSocketTest, AHeldProxyForwardsNothingUntilLetGo)
{
    serve();
    echo();
    proxy_ = std::make_unique<LatencyProxy>(server_->port(), LatencyProxy::Options{});
    WebSocketClient& client = connect();
    ASSERT_TRUE(until([&] { return allOpen(); }));
    proxy_->hold(true);
    ASSERT_TRUE(client.send(Bytes{1}));
    // Here the wait is meant to run out: for 0.3 seconds nothing may reach the server, although
    // everything is being polled.
    EXPECT_FALSE(until([&] { return !serverLog_->messages.empty(); }, 0.3));
    proxy_->hold(false);
    // The message is not sent again, so its echo shows that the proxy kept what it held back
    // instead of dropping it.
    ASSERT_TRUE(until([&] { return logOf(client).messages.size() == 1; }));
    EXPECT_EQ(client.state(), WebSocketClient::State::Open);
}

} // namespace

#endif
