#include "support/LatencyProxy.h"

#include "support/Loopback.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <deque>
#include <list>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

/// One direction of a relayed connection: what was read and when each chunk is due at the far end.
struct Lane {
    struct Chunk {
        Clock::time_point due;
        std::vector<char> bytes;
        std::size_t sent = 0;
    };
    std::deque<Chunk> chunks;
    Clock::time_point lastDue;
    bool ended = false; ///< the near end closed: pass the end on once the chunks are out
    bool shut = false;  ///< passed on
};

struct Pair {
    int client = -1;
    int target = -1;
    Lane up;   ///< client to target
    Lane down; ///< target to client
    bool broken = false;
};

void closeSocket(int& socket)
{
    if (socket >= 0) {
        ::close(socket);
        socket = -1;
    }
}

void setNonBlocking(int socket)
{
    ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) | O_NONBLOCK);
    const int yes = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
}

} // namespace

LatencyProxy::LatencyProxy(int targetPort, Options options) : targetPort_(targetPort), options_(options)
{
    listener_ = Loopback::listen(512, port_);
    setNonBlocking(listener_);
    if (::pipe(wake_) != 0) {
        wake_[0] = wake_[1] = -1;
    } else {
        setNonBlocking(wake_[0]);
    }
    thread_ = std::thread([this] { run(); });
}

LatencyProxy::~LatencyProxy()
{
    stopping_ = true;
    if (wake_[1] >= 0) {
        (void)!::write(wake_[1], "x", 1);
    }
    thread_.join();
    closeSocket(listener_);
    closeSocket(wake_[0]);
    closeSocket(wake_[1]);
}

void LatencyProxy::cutAll()
{
    cut_ = true;
    if (wake_[1] >= 0) {
        (void)!::write(wake_[1], "x", 1);
    }
}

void LatencyProxy::hold(bool held)
{
    held_ = held;
    if (wake_[1] >= 0) {
        (void)!::write(wake_[1], "x", 1);
    }
}

void LatencyProxy::run()
{
    std::list<Pair> pairs;
    std::mt19937 random(options_.seed);
    std::uniform_int_distribution<int> jitter(0, std::max(options_.jitterMs, 0));
    const auto delay = std::chrono::milliseconds(std::max(options_.delayMs, 0));
    std::vector<char> buffer(64 * 1024);

    // Reads what `from` has into `lane`; false when the connection broke.
    auto read = [&](int from, Lane& lane) {
        for (;;) {
            const ssize_t got = ::recv(from, buffer.data(), buffer.size(), 0);
            if (got > 0) {
                const Clock::time_point now = Clock::now();
                // Order kept: a chunk is never due before the one read ahead of it.
                lane.lastDue =
                    std::max(lane.lastDue, now + delay + std::chrono::milliseconds(jitter(random)));
                lane.chunks.push_back(
                    {lane.lastDue, std::vector<char>(buffer.begin(), buffer.begin() + got), 0});
                continue;
            }
            if (got == 0) {
                lane.ended = true;
                return true;
            }
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        }
    };
    // Writes what is due from `lane` to `to`; false when the connection broke.
    auto deliver = [&](int to, Lane& lane, std::atomic<std::uint64_t>& counter) {
        const Clock::time_point now = Clock::now();
        while (!held_ && !lane.chunks.empty() && lane.chunks.front().due <= now) {
            Lane::Chunk& chunk = lane.chunks.front();
            const ssize_t put =
                ::send(to, chunk.bytes.data() + chunk.sent, chunk.bytes.size() - chunk.sent, MSG_NOSIGNAL);
            if (put < 0) {
                return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
            }
            chunk.sent += static_cast<std::size_t>(put);
            counter += static_cast<std::uint64_t>(put);
            if (chunk.sent < chunk.bytes.size()) {
                return true; // the far end's buffer is full: wait for it
            }
            lane.chunks.pop_front();
        }
        if (lane.ended && lane.chunks.empty() && !lane.shut) {
            ::shutdown(to, SHUT_WR);
            lane.shut = true;
        }
        return true;
    };

    while (!stopping_) {
        if (cut_.exchange(false)) {
            for (Pair& pair : pairs) {
                closeSocket(pair.client);
                closeSocket(pair.target);
            }
            pairs.clear();
        }
        // Accept new connections, each with its own to the target.
        for (;;) {
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) {
                break;
            }
            ++accepted_;
            const int target = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(static_cast<std::uint16_t>(targetPort_));
            if (::connect(target, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                ::close(target);
                ::close(client);
                continue;
            }
            setNonBlocking(client);
            setNonBlocking(target);
            Pair& pair = pairs.emplace_back();
            pair.client = client;
            pair.target = target;
        }
        // Relay, then drop the pairs that broke or ended both ways.
        for (Pair& pair : pairs) {
            if (!pair.up.ended && !read(pair.client, pair.up)) {
                pair.broken = true;
            }
            if (!pair.down.ended && !read(pair.target, pair.down)) {
                pair.broken = true;
            }
            if (!pair.broken &&
                (!deliver(pair.target, pair.up, bytesUp_) || !deliver(pair.client, pair.down, bytesDown_))) {
                pair.broken = true;
            }
        }
        for (auto it = pairs.begin(); it != pairs.end();) {
            if (it->broken || (it->up.shut && it->down.shut)) {
                closeSocket(it->client);
                closeSocket(it->target);
                it = pairs.erase(it);
            } else {
                ++it;
            }
        }
        // Sleep until a socket is ready, a chunk is due or a change wakes the thread, at most 50 ms.
        std::vector<pollfd> fds;
        fds.push_back({listener_, POLLIN, 0});
        if (wake_[0] >= 0) {
            fds.push_back({wake_[0], POLLIN, 0});
        }
        const std::size_t firstPair = fds.size();
        Clock::time_point next = Clock::now() + std::chrono::milliseconds(50);
        for (const Pair& pair : pairs) {
            const bool upWaits = !pair.up.chunks.empty();
            const bool downWaits = !pair.down.chunks.empty();
            fds.push_back({pair.client,
                           static_cast<short>((pair.up.ended ? 0 : POLLIN) | (downWaits ? POLLOUT : 0)), 0});
            fds.push_back({pair.target,
                           static_cast<short>((pair.down.ended ? 0 : POLLIN) | (upWaits ? POLLOUT : 0)), 0});
            if (!held_) {
                if (upWaits) {
                    next = std::min(next, pair.up.chunks.front().due);
                }
                if (downWaits) {
                    next = std::min(next, pair.down.chunks.front().due);
                }
            }
        }
        // POLLOUT wakes at once on an idle socket, so it is asked for only when a chunk is due now.
        const Clock::time_point now = Clock::now();
        if (next > now || held_) {
            for (std::size_t i = firstPair; i < fds.size(); ++i) {
                fds[i].events &= static_cast<short>(~POLLOUT);
            }
        }
        const auto waitMs =
            std::chrono::ceil<std::chrono::milliseconds>(std::max(next - now, Clock::duration::zero()));
        ::poll(fds.data(), fds.size(), static_cast<int>(waitMs.count()));
        if (wake_[0] >= 0) {
            char drained[64];
            while (::read(wake_[0], drained, sizeof drained) > 0) {
            }
        }
    }
    for (Pair& pair : pairs) {
        closeSocket(pair.client);
        closeSocket(pair.target);
    }
}
