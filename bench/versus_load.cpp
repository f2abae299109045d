// The load client of an online versus server over its real transport: N client pairs in this
// process (all on the one libwebsockets context the clients share), each pair making a room, joining
// it and playing its match to the end with pilots that steer from the States they are sent; a pair
// whose match is over is replaced, so N stay running. tools/qa/versus_load.py starts a server and
// this, and reads the server's CPU.
//
//   versus_load --server URL [--join-server URL] [--pairs N] [--warm-up S] [--seconds S]
//               [--matches M] [--out FILE]
//
// The second client of each pair joins through --join-server (default the same server) and follows
// a Redirect to the server that holds the room. With --matches M, M pairs are made in all (N at a
// time) and the run ends when the last one's match is over. At the end it writes one JSON object (to
// FILE or standard output): the pairs, the matches held (sampled ten times a second in the measured
// window), finished and failed, the States received, the redirects followed, the errors, and
// histograms in tenths of a millisecond, each with its median and 95th percentile:
// - `lateness`: how late each State arrives against the room's schedule (a State of frame T is due
//   T/60 s after the room's first frame), beyond the earliest one of its connection in the window
//   (the warm-up's rush of new rooms may have cost a room frames): the delay the server's loop, the
//   transport and this process add to an update;
// - `halfRoundTrip`: half a Ping's round trip to its Pong, under the same load;
// - `replacement`: from a match's end to the start of the match of the pair made in its place.
// Exit code 0 when no error was seen, 1 when one was, 2 for a bad command line.

#include "StatePilot.h"
#include "battle/OnlineMessage.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/net/WebSocketClient.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {
using M = OnlineMessage;
using Clock = std::chrono::steady_clock;

const Clock::time_point started = Clock::now();

/// Real seconds since the program started.
double now()
{
    return std::chrono::duration<double>(Clock::now() - started).count();
}

double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

/// Counts in bins of a tenth of a millisecond; the last bin takes everything beyond.
struct Histogram {
    static constexpr std::size_t BINS = 10000; // a second
    std::vector<std::uint64_t> counts = std::vector<std::uint64_t>(BINS, 0);
    std::uint64_t total = 0;

    void add(double seconds)
    {
        const double tenths = std::max(0.0, seconds) * 1e4;
        const auto bin =
            tenths >= static_cast<double>(BINS - 1) ? BINS - 1 : static_cast<std::size_t>(tenths);
        ++counts[bin];
        ++total;
    }
    /// Milliseconds below which `share` of the samples lie (a bin's upper edge); none when empty.
    [[nodiscard]] std::optional<double> quantile(double share) const
    {
        if (total == 0) {
            return std::nullopt;
        }
        const auto wanted = static_cast<std::uint64_t>(std::ceil(share * static_cast<double>(total)));
        std::uint64_t seen = 0;
        for (std::size_t bin = 0; bin < BINS; ++bin) {
            seen += counts[bin];
            if (seen >= std::max<std::uint64_t>(wanted, 1)) {
                return static_cast<double>(bin + 1) / 10.0;
            }
        }
        return static_cast<double>(BINS) / 10.0;
    }
    [[nodiscard]] Json json() const
    {
        // Only the bins that hold something: [bin, count] pairs.
        Json bins = Json::array();
        for (std::size_t bin = 0; bin < BINS; ++bin) {
            if (counts[bin] != 0) {
                bins.push_back({bin, counts[bin]});
            }
        }
        const auto ms = [](std::optional<double> v) { return v ? Json(*v) : Json(nullptr); };
        return {{"samples", total},
                {"median", ms(quantile(0.5))},
                {"p95", ms(quantile(0.95))},
                {"binMs", 0.1},
                {"bins", std::move(bins)}};
    }
};

struct Settings {
    std::string server;
    std::string joinServer;
    int pairs = 20;
    double warmUp = 3;
    double seconds = 10;
    long matches = 0; ///< 0: no limit
    std::string out;
};

struct Tally {
    double windowStart = 0, windowEnd = 0;
    long pairsMade = 0;
    long finished = 0;         ///< matches decided
    long finishedInWindow = 0; ///< of those, decided in the measured window
    long failed = 0;           ///< pairs that ended in an error
    long states = 0;
    long statesInWindow = 0;
    long redirects = 0;
    long errors = 0;
    std::vector<std::string> errorLines; ///< the first few
    Histogram lateness, halfRoundTrip, replacement;
    std::vector<int> heldSamples;
    bool stopping = false; ///< the run is over: connections close as we leave

    void error(std::string line)
    {
        ++errors;
        if (errorLines.size() < 20) {
            errorLines.push_back(std::move(line));
        }
    }
    [[nodiscard]] bool inWindow(double t) const { return t >= windowStart && t < windowEnd; }
};

/// One client of a pair: its connection, its seat and what it was sent.
struct Client {
    Tally& tally;
    std::string name; ///< for error lines: "pair 12 B"
    std::unique_ptr<WebSocketClient> link;
    std::vector<Connection> subscriptions;
    std::string room; ///< to join ("" to make one), then the room's code
    int character = 0;
    int side = -1;
    std::uint32_t sequence = 0;
    std::optional<M::State> state;
    std::uint32_t lastTick = 0;
    bool startSeen = false;
    double startedAt = 0;
    bool ended = false; ///< Ended came
    int winner = -1;
    std::string endReason;
    bool gone = false; ///< the connection ended without Ended: an error, said once
    std::optional<std::string> redirect;
    double nextPing = 0;
    std::uint32_t pingId = 0;
    std::deque<std::pair<std::uint32_t, double>> pings; ///< id, sent at
    /// Per State of a new frame in the window: its arrival against the room's schedule, seconds.
    std::vector<double> offsets;
    double earliest = std::numeric_limits<double>::infinity();

    Client(Tally& t, std::string n, int c) : tally(t), name(std::move(n)), character(c) {}

    void connect(const std::string& url)
    {
        subscriptions.clear();
        link = std::make_unique<WebSocketClient>(url, WebSocketClient::Options{.connectTimeoutSeconds = 10});
        subscriptions.push_back(link->opened.connect([this] {
            link->send(M::encode(M::Join{M::VERSION, room, 0, static_cast<std::uint16_t>(character)}));
        }));
        subscriptions.push_back(
            link->received.connect([this](std::span<const std::uint8_t> bytes) { received(bytes); }));
        subscriptions.push_back(link->closed.connect([this](const std::string& reason) {
            if (!ended && !redirect && !gone && !tally.stopping) {
                gone = true;
                tally.error(name + ": connection ended before the match did: " + reason);
            }
        }));
    }

    void received(std::span<const std::uint8_t> bytes)
    {
        const double at = now();
        auto message = M::decode(bytes);
        if (!message) {
            tally.error(name + ": a message that does not decode");
            return;
        }
        if (auto* s = std::get_if<M::State>(&*message)) {
            ++tally.states;
            if (tally.inWindow(at)) {
                ++tally.statesInWindow;
            }
            // A State of a frame already seen is the frozen match's (waiting): no schedule to keep.
            if (!state || s->tick > lastTick) {
                lastTick = s->tick;
                // Only the window's: a room made in the warm-up's rush may have lost frames to it.
                if (tally.inWindow(at)) {
                    const double offset = at - static_cast<double>(s->tick) / 60.0;
                    earliest = std::min(earliest, offset);
                    offsets.push_back(offset);
                }
            }
            state = std::move(*s);
        } else if (auto* j = std::get_if<M::Joined>(&*message)) {
            side = j->seat;
            room = j->room;
        } else if (std::get_if<M::Start>(&*message)) {
            if (!startSeen) {
                startSeen = true;
                startedAt = at;
            }
        } else if (auto* p = std::get_if<M::Pong>(&*message)) {
            while (!pings.empty() && pings.front().first != p->clientMs) {
                pings.pop_front(); // an older one whose Pong will not come
            }
            if (!pings.empty()) {
                if (tally.inWindow(at)) {
                    tally.halfRoundTrip.add((at - pings.front().second) / 2);
                }
                pings.pop_front();
            }
        } else if (auto* e = std::get_if<M::Ended>(&*message)) {
            ended = true;
            winner = e->winner;
            endReason = e->reason;
        } else if (auto* r = std::get_if<M::Redirect>(&*message)) {
            redirect = r->url;
        }
    }

    /// Follows a Redirect once its connection has gone: the same Join on the server named.
    void follow()
    {
        if (redirect && link->state() == WebSocketClient::State::Closed) {
            ++tally.redirects;
            const std::string url = *redirect;
            redirect.reset();
            connect(url);
        }
    }

    /// This frame's Input (60 a second, as a client sends its pad's every frame), a Ping a second.
    void steer(double at)
    {
        if (!link || link->state() != WebSocketClient::State::Open || side < 0 || ended) {
            return;
        }
        if (state) {
            if (const auto s = StatePilot::steer(*state, side)) {
                link->send(M::encode(M::Input{++sequence, s->x, s->y, true}));
            }
        }
        if (at >= nextPing) {
            nextPing = at + 1;
            pings.emplace_back(++pingId, at);
            link->send(M::encode(M::Ping{pingId}));
            while (pings.size() > 8) {
                pings.pop_front();
            }
        }
    }

    /// The connection's States into the lateness histogram, each against the earliest.
    void count()
    {
        for (const double offset : offsets) {
            tally.lateness.add(offset - earliest);
        }
        offsets.clear();
    }

    [[nodiscard]] bool done() const { return gone || (ended && !redirect); }
};

struct Pair {
    Client a, b;
    bool bMade = false;
    double replacing = -1; ///< when the pair this one replaces went
    Pair(Tally& tally, long index)
        : a(tally, "pair " + std::to_string(index) + " A", static_cast<int>(index % 8)),
          b(tally, "pair " + std::to_string(index) + " B", static_cast<int>((index + 3) % 8))
    {
    }
    [[nodiscard]] bool held() const { return a.startSeen && b.startSeen && !a.ended && !b.ended; }
};

std::optional<Settings> parse(int argc, char** argv)
{
    Settings s;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) {
            std::fprintf(stderr, "versus_load: %s needs a value\n", option.c_str());
            return std::nullopt;
        }
        const std::string value = argv[++i];
        char* end = nullptr;
        const double number = std::strtod(value.c_str(), &end);
        const bool numeric = end != value.c_str() && *end == '\0' && std::isfinite(number) && number >= 0;
        if (option == "--server") {
            s.server = value;
        } else if (option == "--join-server") {
            s.joinServer = value;
        } else if (option == "--out") {
            s.out = value;
        } else if (!numeric) {
            std::fprintf(stderr, "versus_load: unknown option or bad value: %s %s\n", option.c_str(),
                         value.c_str());
            return std::nullopt;
        } else if (option == "--pairs" && number >= 1 && number <= 2000) {
            s.pairs = static_cast<int>(number);
        } else if (option == "--warm-up" && number <= 3600) {
            s.warmUp = number;
        } else if (option == "--seconds" && number <= 36000) {
            s.seconds = number;
        } else if (option == "--matches" && number <= 1e6) {
            s.matches = static_cast<long>(number);
        } else {
            std::fprintf(stderr, "versus_load: unknown option or bad value: %s %s\n", option.c_str(),
                         value.c_str());
            return std::nullopt;
        }
    }
    if (s.server.empty()) {
        std::fprintf(stderr, "versus_load: --server URL is needed\n");
        return std::nullopt;
    }
    if (s.joinServer.empty()) {
        s.joinServer = s.server;
    }
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<Settings> parsed = parse(argc, argv);
    if (!parsed) {
        return 2;
    }
    const Settings& settings = *parsed;
    Log::setQuiet(true);
    Tally tally;
    tally.windowStart = now() + settings.warmUp;
    tally.windowEnd = tally.windowStart + settings.seconds;
    const double cpuBefore = processCpuSeconds();

    std::vector<std::unique_ptr<Pair>> pairs;
    const auto make = [&](double replacing) {
        auto pair = std::make_unique<Pair>(tally, tally.pairsMade++);
        pair->replacing = replacing;
        pair->a.nextPing = now() + static_cast<double>(tally.pairsMade % 60) / 60.0;
        pair->b.nextPing = pair->a.nextPing + 0.5;
        pair->a.connect(settings.server);
        pairs.push_back(std::move(pair));
    };
    const auto moreWanted = [&] { return settings.matches == 0 || tally.pairsMade < settings.matches; };
    for (int i = 0; i < settings.pairs && moreWanted(); ++i) {
        make(-1);
    }

    constexpr double FRAME = 1.0 / 60.0;
    double nextFrame = now();
    double nextSample = tally.windowStart;
    while (now() < tally.windowEnd && !pairs.empty()) {
        for (auto& pair : pairs) {
            pair->a.link->poll();
            if (pair->bMade) {
                pair->b.link->poll();
            }
        }
        const double at = now();
        for (std::size_t i = 0; i < pairs.size();) {
            Pair& pair = *pairs[i];
            pair.a.follow();
            if (pair.bMade) {
                pair.b.follow();
            } else if (pair.a.side >= 0 && !pair.a.room.empty() && !pair.a.done()) {
                pair.b.room = pair.a.room;
                pair.b.connect(settings.joinServer);
                pair.bMade = true;
            }
            if (pair.held() && pair.replacing >= 0) {
                tally.replacement.add(std::max(pair.a.startedAt, pair.b.startedAt) - pair.replacing);
                pair.replacing = -1;
            }
            // Over: both ended, or one lost its connection (its error is told).
            const bool over = pair.a.gone || pair.b.gone || (pair.a.done() && (!pair.bMade || pair.b.done()));
            if (!over) {
                ++i;
                continue;
            }
            const bool decided = !pair.a.gone && !pair.b.gone && pair.bMade && pair.a.ended && pair.b.ended &&
                                 pair.a.winner >= 0 && pair.a.winner == pair.b.winner;
            if (decided) {
                ++tally.finished;
                if (tally.inWindow(at)) {
                    ++tally.finishedInWindow;
                }
            } else {
                ++tally.failed;
                if (!pair.a.gone && !pair.b.gone) {
                    tally.error(pair.a.name + ": the match ended undecided: \"" + pair.a.endReason +
                                "\" / \"" + pair.b.endReason + "\"");
                }
            }
            pair.a.count();
            pair.b.count();
            pairs.erase(pairs.begin() + static_cast<std::ptrdiff_t>(i));
            if (moreWanted()) {
                make(at);
            }
        }
        if (at >= nextFrame) {
            nextFrame = std::max(nextFrame + FRAME, at);
            for (auto& pair : pairs) {
                pair->a.steer(at);
                if (pair->bMade) {
                    pair->b.steer(at);
                }
            }
        }
        if (at >= nextSample && tally.inWindow(at)) {
            nextSample += 0.1;
            tally.heldSamples.push_back(static_cast<int>(
                std::count_if(pairs.begin(), pairs.end(), [](const auto& p) { return p->held(); })));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(250));
    }
    // Leave: each room ends at once (given up), not after the drop's wait; the closes are ours.
    tally.stopping = true;
    for (auto& pair : pairs) {
        for (Client* c : {&pair->a, &pair->b}) {
            if (c->link && c->link->state() == WebSocketClient::State::Open) {
                c->link->send(M::encode(M::Leave{}));
            }
            c->count();
        }
    }
    const double leaveUntil = now() + 0.3;
    while (now() < leaveUntil) {
        for (auto& pair : pairs) {
            pair->a.link->poll();
            if (pair->bMade) {
                pair->b.link->poll();
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double cpu = processCpuSeconds() - cpuBefore;
    pairs.clear();

    int heldMin = 0;
    double heldMean = 0;
    if (!tally.heldSamples.empty()) {
        heldMin = *std::min_element(tally.heldSamples.begin(), tally.heldSamples.end());
        for (const int h : tally.heldSamples) {
            heldMean += h;
        }
        heldMean /= static_cast<double>(tally.heldSamples.size());
    }
    const Json report = {
        {"pairs", settings.pairs},
        {"windowSeconds", tally.windowEnd - tally.windowStart},
        {"held", {{"min", heldMin}, {"mean", heldMean}, {"samples", tally.heldSamples.size()}}},
        {"pairsMade", tally.pairsMade},
        {"finished", tally.finished},
        {"finishedInWindow", tally.finishedInWindow},
        {"failed", tally.failed},
        {"states", tally.states},
        {"statesInWindow", tally.statesInWindow},
        {"redirects", tally.redirects},
        {"errors", tally.errors},
        {"errorLines", tally.errorLines},
        {"lateness", tally.lateness.json()},
        {"halfRoundTrip", tally.halfRoundTrip.json()},
        {"replacement", tally.replacement.json()},
        {"clientCpuSeconds", cpu},
    };
    const std::string text = dumpJson(report) + "\n";
    if (settings.out.empty()) {
        std::fputs(text.c_str(), stdout);
    } else {
        std::ofstream file(settings.out);
        file << text;
        if (!file) {
            std::fprintf(stderr, "versus_load: cannot write %s\n", settings.out.c_str());
            return 1;
        }
    }
    return tally.errors == 0 ? 0 : 1;
}
