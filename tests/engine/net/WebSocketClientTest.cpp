// What the client does without a server, on the desktop and in the web build (under node, which has
// no WebSocket: the client cannot reach anything there).
#include "engine/net/WebSocketClient.h"

#include "LogCapture.h"
#include "support/Loopback.h"
#include "support/PollUntil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Records what one client raises. The handlers capture `this`, so the object must stay where it
// was made; the counters are declared before the connections and therefore exist before a handler
// can run.
struct Seen {
    int opens = 0;
    std::vector<std::string> closes;
    Connection onOpen, onClose;
    explicit Seen(WebSocketClient& client)
        : onOpen(client.opened.connect([this] { ++opens; })),
          onClose(client.closed.connect([this](const std::string& reason) { closes.push_back(reason); }))
    {
    }
};

TEST(WebSocketClientTest, AClientToAPortNobodyListensOnEndsClosedWithAReason)
{
    const LogCapture log;
    WebSocketClient::Options options;
    options.connectTimeoutSeconds = 3;
    const int port = Loopback::freePort();
    WebSocketClient client("ws://127.0.0.1:" + std::to_string(port), options);
    Seen seen(client);
    EXPECT_FALSE(client.send(Bytes{1})) << "nothing is sent before the connection opens";
    // The four seconds outlast the three-second connect timeout set above, so the client's own
    // limit ends the attempt before the test gives up.
    ASSERT_TRUE(pollUntil([&] { return client.state() == WebSocketClient::State::Closed; },
                          [&] { client.poll(); }, 4));
    EXPECT_NE(client.closeReason().find("cannot reach 127.0.0.1:" + std::to_string(port)), std::string::npos)
        << client.closeReason();
    // One more poll after the end: a close raised twice would make the list longer than the single
    // expected reason.
    client.poll();
    EXPECT_EQ(seen.closes, std::vector<std::string>{client.closeReason()});
    EXPECT_EQ(seen.opens, 0);
}

TEST(WebSocketClientTest, ABadAddressIsClosedAtOnceWithTheReason)
{
    const LogCapture log;
    // Ports run from 1 to 65535, so 0 and 65536 are the nearest values outside, and "8a" starts as
    // a number but does not end as one.
    for (const char* url : {"", "http://127.0.0.1:80/", "ws://", "ws://:80/", "ws://host:0/",
                            "ws://host:65536/", "ws://host:8a/", "ws://user@host/", "wss://"}) {
        SCOPED_TRACE(url);
        WebSocketClient client(url);
        Seen seen(client);
        EXPECT_EQ(client.state(), WebSocketClient::State::Closed);
        EXPECT_NE(client.closeReason().find("not a server address"), std::string::npos)
            << client.closeReason();
        // Seen connects after the constructor has already closed the client, so the signal must
        // wait for a poll to be heard.
        client.poll();
        EXPECT_EQ(seen.closes.size(), 1U);
        EXPECT_FALSE(client.send(Bytes{1}));
    }
}

} // namespace
