/*
 * Joins a WebSocket server to a VersusServer and drives both from one loop until a signal raises a
 * flag. Incoming bytes and closed connections go from the sockets to the server, and its answers
 * come back through the send and close callbacks. These callbacks refer to local objects, so the
 * order of declaration matters: sockets and the room directory come before the server, the signal
 * connections after it, and destruction runs the other way round.
 */
#include "battle/VersusHost.h"

#ifndef __EMSCRIPTEN__

#include "battle/OnlineMessage.h"
#include "battle/VersusServer.h"
#include "engine/core/Context.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/net/RoomDirectory.h"
#include "engine/net/WebSocketServer.h"
#include "engine/platform/Report.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <system_error>

#include <unistd.h>

namespace {
// A signal handler may do very little, so it only sets this flag, of the type the standard allows
// it to write; the loop does the actual stopping.
volatile std::sig_atomic_t stopAsked = 0;

extern "C" void askStop(int)
{
    stopAsked = 1;
}
} // namespace

int VersusHost::run(const Options& options)
{
    // The server's own services (the characters' catalogue, its report); each room has its own.
    Context context;
    WebSocketServer::Options socketOptions;
    socketOptions.port = options.port;
    socketOptions.allowedOrigins = options.allowedOrigins;
    socketOptions.certificate = options.certificate;
    socketOptions.privateKey = options.privateKey;
    socketOptions.maxMessageBytes = OnlineMessage::MAX_BYTES;
    WebSocketServer sockets(socketOptions);
    if (!sockets.listening()) {
        std::fprintf(stderr, "stickfight: --serve: cannot listen on port %d\n", options.port);
        return 1;
    }
    const bool secure = !options.certificate.empty() && !options.privateKey.empty();
    // Built from the port actually bound, not the one asked for, so that asking for port 0 still
    // gives a URL with a real port number.
    const std::string url = options.publicUrl.value_or(std::string(secure ? "wss" : "ws") +
                                                       "://127.0.0.1:" + std::to_string(sockets.port()));

    std::error_code ec;
    // The process id in the name keeps servers running side by side on one machine out of each
    // other's folder.
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path(ec) / ("stickfight-serve-" + std::to_string(getpid()));
    std::filesystem::create_directories(scratch, ec);
    if (ec) {
        std::fprintf(stderr, "stickfight: --serve: no folder for the rooms' scratch files: %s\n",
                     ec.message().c_str());
        return 1;
    }

    std::unique_ptr<RoomDirectory> rooms;
    std::optional<VersusServer::Directory> directory;
    if (options.directory) {
        rooms = std::make_unique<RoomDirectory>(*options.directory);
        // A borrowed pointer for the callbacks; rooms keeps ownership and must live as long as the
        // server that calls them.
        RoomDirectory* d = rooms.get();
        directory = VersusServer::Directory{
            .claim = [d, url](std::string_view room, int ttl) { return d->claim(room, url, ttl); },
            .holder = [d](std::string_view room) { return d->holder(room); },
            .refresh = [d](std::string_view room, int ttl) { d->refresh(room, ttl); },
            .release = [d](std::string_view room) { d->release(room); },
        };
    }
    VersusServer::Options serverOptions;
    serverOptions.maxRooms = options.maxRooms;
    serverOptions.scratch = scratch;
    serverOptions.url = url;
    VersusServer server(serverOptions,
                        {.send = [&sockets](VersusServer::ConnectionId c,
                                            std::span<const std::uint8_t> bytes) { sockets.send(c, bytes); },
                         .close = [&sockets](VersusServer::ConnectionId c,
                                             const std::string& reason) { sockets.close(c, reason); }},
                        std::move(directory));
    const auto received = sockets.received.connect(
        [&server](WebSocketServer::ConnectionId c, std::span<const std::uint8_t> bytes) {
            server.received(c, bytes);
        });
    const auto closed = sockets.closed.connect(
        [&server](WebSocketServer::ConnectionId c, const std::string&) { server.closed(c); });

    std::signal(SIGINT, askStop);
    std::signal(SIGTERM, askStop);
    std::printf("stickfight: serving online versus on port %d (%s)\n", sockets.port(), url.c_str());
    std::fflush(stdout);

    using Clock = std::chrono::steady_clock;
    constexpr auto FRAME = std::chrono::microseconds(1'000'000 / VersusRoom::FRAME_RATE);
    auto last = Clock::now();
    while (!stopAsked) {
        const auto due = last + FRAME;
        // Cut down to whole milliseconds, so the poll ends slightly before the frame is due rather
        // than after it; the loop then comes round with a wait of 0 until the time is reached.
        // Traffic may also end a poll early, which is why the tick below tests the time again.
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now()).count();
        sockets.poll(static_cast<int>(std::max<long long>(0, wait)));
        const auto now = Clock::now();
        if (now >= due) {
            // The tick gets the real time since the last one. After a 50 ms stall there is one
            // tick of 0.05 s, not several to catch up.
            server.tick(std::chrono::duration<double>(now - last).count());
            last = now;
        }
    }
    Log::info("versus server: stopping");
    server.shutdown("the server has stopped");
    // What the rooms were last told goes out before the sockets close.
    for (int i = 0; i < 10; ++i) {
        sockets.poll(10);
    }
    int status = 0;
    if (options.report) {
        // Taken after the shutdown and the last polls, so it covers the whole run.
        Json report = server.report();
        report["server"] = {
            {"url", url}, {"port", sockets.port()}, {"directory", options.directory.value_or("")}};
        Report::figures() = std::move(report);
        status = Report::write(*options.report) ? 0 : 1;
    }
    std::filesystem::remove_all(scratch, ec);
    return status;
}

#else

int VersusHost::run(const Options&)
{
    return 1;
}

#endif
