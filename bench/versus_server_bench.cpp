// What one online versus server's rooms cost: N matches at once, each a pair of clients steering
// their fighters at each other from the States they are sent (as a pilot would), on a transport
// that hands the bytes over in memory (the sockets' own cost is not in it). Each iteration is one
// server frame: every room advances 1/60 s, for a minute of matches. A room whose match is over is replaced
// by a new pair, so N stay running. Counters: CPU per match (the share of one core a match takes in real
// time), States sent per second, rooms finished, and the process's resident memory.

#include "Game.h"
#include "StatePilot.h"
#include "battle/OnlineMessage.h"
#include "battle/VersusServer.h"
#include "engine/core/Context.h"
#include "engine/core/Log.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

#include <time.h>

namespace {
using M = OnlineMessage;
constexpr double FRAME = 1.0 / 60.0;

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// Resident memory of the process, megabytes.
double residentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct Fake {
    struct Seat {
        int side = -1;
        std::string room;
        std::uint32_t sequence = 0;
        std::optional<M::State> state;
    };
    std::map<VersusServer::ConnectionId, Seat> seats;
    long states = 0;
    VersusServer::ConnectionId next = 1;
};

void BM_VersusServerRooms(benchmark::State& state)
{
    Log::setQuiet(true);
    Context context;
    Game::registerComponents();
    const auto scratch =
        std::filesystem::temp_directory_path() / ("stickfight-server-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(scratch);
    Fake fake;
    std::vector<VersusServer::ConnectionId> closing;
    VersusServer::Options options;
    options.scratch = scratch;
    options.maxRooms = 100000;
    VersusServer server(
        options,
        {.send =
             [&fake](VersusServer::ConnectionId c, std::span<const std::uint8_t> bytes) {
                 auto m = M::decode(bytes);
                 Fake::Seat& seat = fake.seats[c];
                 if (auto* s = m ? std::get_if<M::State>(&*m) : nullptr) {
                     ++fake.states;
                     seat.state = std::move(*s);
                 } else if (auto* j = m ? std::get_if<M::Joined>(&*m) : nullptr) {
                     seat.side = j->seat;
                     seat.room = j->room;
                 }
             },
         .close = [&closing](VersusServer::ConnectionId c, const std::string&) { closing.push_back(c); }});
    const auto pair = [&] {
        const auto one = fake.next++;
        const auto two = fake.next++;
        server.received(one, M::encode(M::Join{M::VERSION, "", 0, static_cast<std::uint16_t>(one % 8)}));
        server.received(two, M::encode(M::Join{M::VERSION, fake.seats[one].room, 0,
                                               static_cast<std::uint16_t>(two % 8)}));
    };
    const auto rooms = static_cast<std::size_t>(state.range(0));
    for (std::size_t i = 0; i < rooms; ++i) {
        pair();
    }
    double cpu = 0;
    long frames = 0;
    long finished = 0;
    const long statesBefore = fake.states;
    for (auto _ : state) {
        // Each client steers at the other fighter's first body, as the States show it.
        for (auto& [c, seat] : fake.seats) {
            if (!seat.state) {
                continue;
            }
            if (const auto steer = StatePilot::steer(*seat.state, seat.side)) {
                server.received(c, M::encode(M::Input{++seat.sequence, steer->x, steer->y, true}));
            }
        }
        const double start = threadSeconds();
        server.tick(FRAME);
        cpu += threadSeconds() - start;
        ++frames;
        for (const auto c : closing) {
            server.closed(c);
            fake.seats.erase(c);
        }
        closing.clear();
        while (server.rooms() < rooms) {
            ++finished;
            pair();
        }
    }
    const double simulated = static_cast<double>(frames) * FRAME;
    state.counters["cpuPerMatch"] = cpu / simulated / static_cast<double>(rooms);
    state.counters["statesPerSecond"] = static_cast<double>(fake.states - statesBefore) / simulated;
    state.counters["finished"] = static_cast<double>(finished);
    state.counters["residentMB"] = residentMegabytes();
    server.shutdown("done");
    std::filesystem::remove_all(scratch);
}
BENCHMARK(BM_VersusServerRooms)->Arg(1)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(3600);
} // namespace

BENCHMARK_MAIN();
