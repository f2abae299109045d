// Against a redis-server of the test's own; the web build has no directory.
#ifndef __EMSCRIPTEN__

#include "engine/net/RoomDirectory.h"

#include "LogCapture.h"
#include "support/Loopback.h"
#include "support/PollUntil.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the server
// inherits the test's environment.
extern char** environ;

namespace {

// A full path, because posix_spawn does not search PATH.
constexpr const char* redisServer = "/usr/bin/redis-server";

bool accepts(int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool connected = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(s);
    return connected;
}

/// A redis-server on a free port of 127.0.0.1 that keeps nothing on disk, stopped when the test ends.
class RoomDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping returns from SetUp and the test body does not run, but gtest still calls
        // TearDown, so stop has to cope with a server that was never started.
        if (!std::filesystem::exists(redisServer)) {
            GTEST_SKIP()
                << "redis-server is not installed (Debian's redis-server package): skipping the room "
                   "directory's tests";
        }
        // Chosen once per test, so a server started again after stop has the same url.
        port_ = Loopback::freePort();
        start();
    }
    void TearDown() override { stop(); }

    void start()
    {
        // Must outlive the spawn, since arguments keeps a pointer into it.
        const std::string port = std::to_string(port_);
        // Staying out of the background makes the server a direct child, so pid_ is its own id and
        // stop can kill and reap it. The list has to end with a null pointer.
        const char* arguments[] = {redisServer, "--port",     port.c_str(),   "--bind", "127.0.0.1",
                                   "--save",    "",           "--appendonly", "no",     "--daemonize",
                                   "no",        "--loglevel", "warning",      nullptr};
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        // Sends standard output and standard error to /dev/null in the child only; the test's own
        // output is untouched.
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        const int spawned =
            ::posix_spawn(&pid_, redisServer, &quiet, nullptr, const_cast<char**>(arguments), environ);
        posix_spawn_file_actions_destroy(&quiet);
        ASSERT_EQ(spawned, 0);
        // The spawn returns before the server listens, so a directory made at once could be
        // refused.
        ASSERT_TRUE(pollUntil([&] { return accepts(port_); }, [] {}, 10)) << "redis-server did not start";
    }
    void stop()
    {
        // With a pid of 0, kill would signal the test's whole process group. Waiting for the child
        // reaps it and makes sure it has ended before start uses the port again, and resetting
        // pid_ makes a second call do nothing.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = 0;
        }
    }
    [[nodiscard]] std::string url() const { return "redis://127.0.0.1:" + std::to_string(port_); }

    LogCapture log_;
    pid_t pid_ = 0;
    int port_ = 0;
};

TEST_F(RoomDirectoryTest, AClaimedRoomNamesItsHolderUntilReleased)
{
    RoomDirectory first(url());
    // Two directories stand for two game servers. Database 0 is Redis's default, so both urls lead
    // to the same claims.
    RoomDirectory second(url() + "/0");
    ASSERT_TRUE(first.connected());
    ASSERT_TRUE(second.connected());
    EXPECT_EQ(first.holder("ABC234"), std::nullopt);

    EXPECT_TRUE(first.claim("ABC234", "ws://one.example:7000/", 60));
    EXPECT_FALSE(second.claim("ABC234", "ws://two.example:7000/", 60)) << "held already";
    EXPECT_FALSE(first.claim("ABC234", "ws://one.example:7000/", 60)) << "even by its holder";
    EXPECT_EQ(second.holder("ABC234"), "ws://one.example:7000/");
    EXPECT_TRUE(second.claim("XYZ789", "ws://two.example:7000/", 60)) << "rooms are independent";

    // Only the holder lets go of a room.
    second.release("ABC234");
    second.refresh("ABC234", 1);
    EXPECT_EQ(first.holder("ABC234"), "ws://one.example:7000/");
    first.release("ABC234");
    EXPECT_EQ(second.holder("ABC234"), std::nullopt);
    EXPECT_TRUE(second.claim("ABC234", "ws://two.example:7000/", 60));
    EXPECT_EQ(first.holder("ABC234"), "ws://two.example:7000/");
    EXPECT_EQ(first.holder("XYZ789"), "ws://two.example:7000/");
}

TEST_F(RoomDirectoryTest, AClaimExpiresUnlessRefreshed)
{
    RoomDirectory one(url());
    RoomDirectory two(url());
    // Both rooms get the same short time and only KEPT is extended, so LAPSED shows the expiry and
    // KEPT the effect of refresh.
    ASSERT_TRUE(one.claim("LAPSED", "ws://one/", 1));
    ASSERT_TRUE(one.claim("KEPT", "ws://one/", 1));
    one.refresh("KEPT", 60);
    ASSERT_TRUE(pollUntil([&] { return !two.holder("LAPSED"); }, [] {}, 5)) << "the claim did not expire";
    EXPECT_EQ(two.holder("KEPT"), "ws://one/");

    // A lapsed room another server took stays that server's, whatever the first one's refreshes.
    ASSERT_TRUE(two.claim("LAPSED", "ws://two/", 60));
    one.refresh("LAPSED", 60);
    one.release("LAPSED");
    EXPECT_EQ(one.holder("LAPSED"), "ws://two/");
}

TEST_F(RoomDirectoryTest, RefusesRoomsAndTimesThatAreNotOnes)
{
    RoomDirectory directory(url());
    EXPECT_FALSE(directory.claim("", "ws://one/", 60));
    EXPECT_FALSE(directory.claim(std::string(65, 'A'), "ws://one/", 60));
    EXPECT_FALSE(directory.claim("ROOM", "ws://one/", 0));
    EXPECT_FALSE(directory.claim("ROOM", "ws://one/", -5));
    // The refused claims for ROOM must leave nothing behind.
    EXPECT_EQ(directory.holder("ROOM"), std::nullopt);
}

TEST_F(RoomDirectoryTest, ALostRedisFailsTheCallsAndIsFoundAgain)
{
    RoomDirectory directory(url());
    ASSERT_TRUE(directory.claim("ROOM", "ws://one/", 60));
    // Stops the server in the middle of the test. TearDown later stops the second one.
    stop();
    EXPECT_EQ(directory.holder("ROOM"), std::nullopt);
    EXPECT_FALSE(directory.connected());
    EXPECT_FALSE(directory.claim("OTHER", "ws://one/", 60));
    EXPECT_EQ(log_.of(Log::Level::Warning).size(), 1U) << "one line for the loss; tries again wait a second";

    // A new Redis on the same port (empty: it kept nothing) is found again.
    start();
    // The claim serves as its own probe: it fails until the directory is connected again and
    // succeeds once, since a room held already would be refused.
    ASSERT_TRUE(pollUntil([&] { return directory.claim("OTHER", "ws://one/", 60); }, [] {}, 5));
    EXPECT_TRUE(directory.connected());
    EXPECT_EQ(directory.holder("OTHER"), "ws://one/");
    EXPECT_EQ(directory.holder("ROOM"), std::nullopt) << "the lost Redis's claims went with it";
}

// Uses no fixture, so it runs even where redis-server is not installed.
TEST(RoomDirectoryAddressTest, AnAddressThatIsNotOneOrAnUnreachableRedisIsNotConnected)
{
    // Nothing listens on a port that was just found free, so connecting to it is refused.
    const int refused = Loopback::freePort();
    for (const std::string& url :
         {std::string(""), std::string("http://127.0.0.1:6379"), std::string("redis://"),
          std::string("redis://127.0.0.1:0"), std::string("redis://127.0.0.1:99999"),
          std::string("redis://127.0.0.1:6379/x"), "redis://127.0.0.1:" + std::to_string(refused)}) {
        SCOPED_TRACE(url);
        // Made before the directory, so it catches a warning from the constructor, and made anew
        // for each url, so the count of one belongs to that url.
        const LogCapture log;
        RoomDirectory directory(url);
        EXPECT_FALSE(directory.connected());
        EXPECT_EQ(log.of(Log::Level::Warning).size(), 1U);
        EXPECT_FALSE(directory.claim("ROOM", "ws://one/", 60));
        EXPECT_EQ(directory.holder("ROOM"), std::nullopt);
        // These two return nothing to compare; the test is that they come back without a
        // connection.
        directory.refresh("ROOM", 60);
        directory.release("ROOM");
    }
}

} // namespace

#endif
